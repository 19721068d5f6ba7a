// What the school feature hands to the rest of the app at start-up: the school flow around the
// home content, the super admin's section flow, the header blocks of the navigation and the
// role answers the school screens ask.
#pragma once

namespace SchoolsFeature {
void registerAll();
}
