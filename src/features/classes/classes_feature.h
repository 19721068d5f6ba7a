// What the classes feature hands to the rest of the app at start-up: the super admin's section
// flow around the home content and its section selector in the navigation header.
#pragma once

namespace ClassesFeature {
void registerAll();
}
