/*
 * Runs an action once: immediately if the widget is already visible, otherwise at its next Show
 * event. The wait is an event filter owned by the widget, so if the widget is destroyed first, the
 * action is dropped with it.
 */
#include "core/widgets/first_show.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

class FirstShowFilter : public QObject {
public:
    FirstShowFilter(QWidget* widget, std::function<void()> action) : QObject(widget), m_action(std::move(action)) {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && m_action) {
            watched->removeEventFilter(this);
            // Emptied before the call, so a Show event raised by the action cannot run it again.
            const std::function<void()> action = std::move(m_action);
            m_action = nullptr;
            deleteLater();
            action();
        }
        return false;
    }

private:
    std::function<void()> m_action;
};

}  // namespace

void FirstShow::call(QWidget* widget, std::function<void()> action) {
    if (!widget || !action) return;
    if (widget->isVisible()) {
        action();
        return;
    }
    new FirstShowFilter(widget, std::move(action));
}
