#pragma once

namespace TimetablePageFeature {
// The "Horaires" page of the school side, the app bar's generation spinner and the request of the
// "Charge horaire" shortcuts.
void registerAll();
}  // namespace TimetablePageFeature
