// What the school feature hands to the rest of the app at start-up: the school flow around the
// home content, the header block of the navigation, the role answers the school screens ask and
// the signed-in user the degree-school resolution reads.
#pragma once

namespace SchoolsFeature {
void registerAll();
}
