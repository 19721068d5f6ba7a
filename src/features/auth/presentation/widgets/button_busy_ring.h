// A small progress ring in place of a button's label (and icon) while the button's request runs;
// the button is disabled meanwhile and keeps its size.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class CircularSpinner;
class QAbstractButton;

class ButtonBusyRing : public QObject {
public:
    ButtonBusyRing(QAbstractButton* button, int diameter, double stroke = 2.0);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    CircularSpinner* ring() const { return m_ring; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();
    QPointer<QAbstractButton> m_button;
    CircularSpinner* m_ring;
    bool m_busy = false;
};
