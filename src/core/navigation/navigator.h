// A stack of routes (pages) over a QStackedWidget: push, pop, replace, replace-all.
#pragma once

#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

class Navigator : public QObject {
    Q_OBJECT
public:
    explicit Navigator(QStackedWidget* stack, QObject* parent = nullptr);
    ~Navigator() override;

    // The root navigator of the main window; nullptr before the app has built it.
    static Navigator* root();
    static void setRoot(Navigator* navigator);
    // The navigator whose stack holds `widget`, else the root one.
    static Navigator* of(const QWidget* widget);

    QStackedWidget* stack() const { return m_stack; }

    // The navigator takes ownership of every route it is given.
    void push(QWidget* route);
    // Pushes and completes with the value the route is popped with (invalid when removed otherwise).
    QCoro::Task<QVariant> pushForResult(QWidget* route);
    bool pop(QVariant result = {});
    // Pops `route` if it is the top route (a page closing itself).
    bool popRoute(QWidget* route, QVariant result = {});
    void replace(QWidget* route);
    void replaceAll(QWidget* route);
    bool canPop() const;
    QWidget* top() const;
    int depth() const;

signals:
    void changed();
    void routeRemoved(QWidget* route, const QVariant& result);

private:
    void removeRoute(QWidget* route, const QVariant& result);
    void prune();
    QStackedWidget* m_stack;
    QList<QPointer<QWidget>> m_routes;
};
