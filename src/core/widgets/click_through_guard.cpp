/*
 * Swallows the tail of a double click: arm() starts a clock at the press, and shield() turns what
 * remains of the interval into a short-lived application-wide event filter over one area.
 */
#include "core/widgets/click_through_guard.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

// Drops the mouse presses, double clicks and releases aimed inside `area` until it is deleted.
class ClickSwallower : public QObject {
public:
    ClickSwallower(QWidget* area, int ms) : QObject(area), m_area(area) {
        qApp->installEventFilter(this);
        QTimer::singleShot(ms, this, [this] { deleteLater(); });
    }
    ~ClickSwallower() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
            type != QEvent::MouseButtonRelease)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        // Returning true ends delivery of the event; targets that are not widgets pass through.
        return widget && m_area && (widget == m_area || m_area->isAncestorOf(widget));
    }

private:
    QPointer<QWidget> m_area;
};

}  // namespace

void ClickThroughGuard::arm() { m_pressed.start(); }

void ClickThroughGuard::shield(QWidget* area) {
    if (!area || !m_pressed.isValid()) return;
    const qint64 left = QApplication::doubleClickInterval() - m_pressed.elapsed();
    // One press gives one shield. With a 400 ms interval and a form closed after 150 ms, the
    // filter lives 250 ms.
    m_pressed.invalidate();
    if (left <= 0) return;
    new ClickSwallower(area, int(left));
}
