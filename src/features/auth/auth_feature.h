// What the sign-in feature hands to the rest of the app at start-up.
#pragma once

namespace AuthFeature {
void registerAll();
}
