/*
 * An event filter on the widget turns its show and hide events into the start and stop callbacks.
 * A widget already visible at construction starts only at its next show.
 */
#include "core/utils/while_shown.h"

#include "core/utils/animations.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

class ShowWatcher : public QObject {
public:
    ShowWatcher(std::function<void()> start, std::function<void()> stop)
        : m_start(std::move(start)), m_stop(std::move(stop)) {}

    bool eventFilter(QObject*, QEvent* event) override {
        // Hiding calls stop even when start was skipped, so stop must cope with an animation that
        // is not running.
        if (event->type() == QEvent::Show && Animations::enabled())
            m_start();
        else if (event->type() == QEvent::Hide)
            m_stop();
        return false;
    }

private:
    std::function<void()> m_start;
    std::function<void()> m_stop;
};

}  // namespace

WhileShown::WhileShown(QWidget* widget, std::function<void()> start, std::function<void()> stop)
    : m_watcher(std::make_unique<ShowWatcher>(std::move(start), std::move(stop))) {
    widget->installEventFilter(m_watcher.get());
}

WhileShown::~WhileShown() = default;
