// Plugs the staff pages into the home shell.
#pragma once

namespace StaffFeature {
void registerAll();
}  // namespace StaffFeature
