// While a button's request runs: the button is disabled and a small turning ring (22 px) stands
// in place of its label; the label comes back when the request ends.
#pragma once

#include <QObject>

class CircularSpinner;
class CustomButton;

class BusyButtonRing : public QObject {
    Q_OBJECT
public:
    explicit BusyButtonRing(CustomButton* button, int diameter = 22);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    CircularSpinner* ring() const { return m_ring; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    CustomButton* m_button;
    CircularSpinner* m_ring;
    QString m_label;
    bool m_busy = false;
};
