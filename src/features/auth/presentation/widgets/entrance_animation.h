// The entrance of the account screens' blocks: the widget fades in while it slides to its place
// from a little above or below, with an ease-out curve, once it is first shown. Nothing happens
// while animations are off (tests).
#pragma once

class QWidget;

namespace EntranceAnimation {

enum class From { above, below };

struct Options {
    int durationMs = 600;
    int delayMs = 0;
    int distance = 20;  // pixels travelled
    From from = From::below;
};

void play(QWidget* widget, Options options);

}  // namespace EntranceAnimation
