// A widget's animation runs only while the widget is on screen, and never while animations are off
// (see Animations): it starts on each show and stops on each hide.
#pragma once

#include "core/utils/qt_fwd.h"

#include <functional>
#include <memory>

class QObject;

// A member of the animated widget: `start` runs when the widget is shown (only while animations are
// on), `stop` when it is hidden. Nothing runs once the member is gone, so a widget destroyed while
// on screen is never called back half destroyed.
class WhileShown {
public:
    WhileShown(QWidget* widget, std::function<void()> start, std::function<void()> stop);
    ~WhileShown();
    WhileShown(const WhileShown&) = delete;
    WhileShown& operator=(const WhileShown&) = delete;

private:
    std::unique_ptr<QObject> m_watcher;
};
