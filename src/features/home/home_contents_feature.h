// What the home contents (dashboard, student and teacher homes) hand to the rest of the app at
// start-up.
#pragma once

namespace HomeContentsFeature {
void registerAll();
}
