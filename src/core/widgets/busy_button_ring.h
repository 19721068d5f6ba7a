// While a button's request runs: the button is disabled, keeps its size, and a small turning ring
// stands in place of its label (and icon); the label comes back when the request ends. Works on
// the app's CustomButton and on any other button (the app bar's tool buttons).
#pragma once

#include "core/utils/qt_fwd.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

class CircularSpinner;

class BusyButtonRing : public QObject {
    Q_OBJECT
public:
    explicit BusyButtonRing(QAbstractButton* button, int diameter = 22, double stroke = 2.2);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    CircularSpinner* ring() const { return m_ring; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QPointer<QAbstractButton> m_button;
    const QObject* m_watched;  // the button, never read through
    CircularSpinner* m_ring;
    QString m_label;
    QIcon m_icon;
    bool m_busy = false;
};
