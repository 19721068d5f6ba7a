/*
 * Drops the leftover clicks of a user whose form or dialog has just closed. An event filter on the
 * application remembers the last press it let through; when the closing widget held that press, a
 * square around it is blocked for a limited time. Presses inside the square are swallowed along
 * with their releases, and a newly shown window lifts the block early.
 */
#include "core/navigation/click_shield.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <optional>

namespace {

class Shield : public QObject {
public:
    static Shield& instance() {
        static Shield* shield = [] {
            auto* s = new Shield;
            s->setParent(QCoreApplication::instance());  // goes with the application
            QCoreApplication::instance()->installEventFilter(s);
            return s;
        }();
        return *shield;
    }

    void shieldLastPressOn(const QWidget* closing) {
        // The press must have hit the closing widget or one of its descendants; otherwise, for
        // instance after a close by keyboard, no shield is set.
        if (!closing || !m_pressed || (m_pressed != closing && !closing->isAncestorOf(m_pressed))) return;
        // With a drag distance of 10 the radius is 20, giving a 40 by 40 square; 16 is the least
        // radius.
        const int radius = std::max(16, 2 * QApplication::startDragDistance());
        m_area = QRect(m_pressAt - QPoint(radius, radius), QSize(2 * radius, 2 * radius));
        m_since.start();
    }
    bool isActive() const { return m_since.isValid() && m_since.elapsed() < interval(); }
    int interval() const { return m_intervalMs ? *m_intervalMs : QApplication::doubleClickInterval(); }
    std::optional<int> m_intervalMs;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        // A window opened since (another dialog) is the user's next step: nothing to shield.
        if (type == QEvent::Show && m_since.isValid() && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            m_since.invalidate();
            return false;
        }
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
            type != QEvent::MouseButtonRelease)
            return false;
        if (!watched->isWidgetType()) return false;  // the widget's own copy follows the window's
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (type == QEvent::MouseButtonRelease) {
            // The release of a dropped press goes with it.
            if (!m_swallowing.testFlag(mouse->button())) return false;
            m_swallowing.setFlag(mouse->button(), false);
            return true;
        }
        const QPoint at = mouse->globalPosition().toPoint();
        if (isActive() && m_area.contains(at)) {
            m_swallowing.setFlag(mouse->button(), true);
            return true;
        }
        // Only presses that pass are recorded, so a swallowed one does not move the remembered
        // spot.
        m_pressed = static_cast<QWidget*>(watched);
        m_pressAt = at;
        return false;
    }

private:
    // Becomes null when the widget is destroyed, and shieldLastPressOn() then does nothing.
    QPointer<QWidget> m_pressed;
    QPoint m_pressAt;
    QRect m_area;
    QElapsedTimer m_since;
    Qt::MouseButtons m_swallowing;
};

}  // namespace

namespace ClickShield {

void watch() {
    if (QCoreApplication::instance()) Shield::instance();
}

void shieldLastPressOn(const QWidget* closing) {
    if (QCoreApplication::instance()) Shield::instance().shieldLastPressOn(closing);
}

bool isActive() { return QCoreApplication::instance() && Shield::instance().isActive(); }

void setIntervalForTests(int ms) { Shield::instance().m_intervalMs = ms; }

}  // namespace ClickShield
