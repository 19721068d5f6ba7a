// A page holding work the user has not saved says so; whoever is about to replace the page (the
// home shell changing its menu) asks the user first, and leaves only when told to.
#pragma once

#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QObject>

#include <functional>

class LeaveGuard : public QObject {
    Q_OBJECT
public:
    // `hasUnsavedWork` is asked each time a leave is requested; the guard is a child of `page`
    // and goes with it.
    static LeaveGuard* install(QWidget* page, std::function<bool()> hasUnsavedWork);

    // Whether a page under `scope` (or `scope` itself), shown or covered by an inner view, holds
    // unsaved work; without a scope, whether a page on view does.
    static bool hasUnsavedWork(const QWidget* scope);
    // True at once when nothing under `scope` holds unsaved work; else asks the user and is true
    // when he chose to leave without saving.
    static QCoro::Task<bool> confirmLeave(QWidget* scope);

    static inline const QString kTitle = QStringLiteral("Modifications non enregistrées");
    static inline const QString kText =
        QStringLiteral("Des modifications n'ont pas été enregistrées. Si vous quittez cette page, elles seront perdues.");
    static inline const QString kLeave = QStringLiteral("Quitter sans enregistrer");
    static inline const QString kStay = QStringLiteral("Rester");

private:
    LeaveGuard(QWidget* page, std::function<bool()> hasUnsavedWork);
    bool guards(const QWidget* scope) const;

    std::function<bool()> m_hasUnsavedWork;
};
