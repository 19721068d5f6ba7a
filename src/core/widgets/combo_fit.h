// A drop-down never grows with a long item (a class named in 300 characters): once an item is
// wider than kMaxTextWidth the closed box asks for that width only, and it draws its current text
// cut with an ellipsis, the whole text in its tooltip. Its open list is no wider than the window,
// its items cut with an ellipsis (where Qt's list puts it, in the middle) and whole in their
// tooltip. Short lists keep their natural size. One rule for the whole app, installed at start.
#pragma once

#include "core/widgets/text_fit.h"

class QComboBox;

namespace ComboFit {

// The widest text a closed box asks room for.
constexpr int kMaxTextWidth = TextFit::kMaxTextWidth;
// The narrowest a bounded box may be made by its layout (its size hint is kept whole otherwise).
constexpr int kMinWidth = 96;

// Installs the rule on the application (idempotent): every combo box is bounded when it is
// polished and whenever its items change; its paint, tooltip and list follow.
void install();
bool isInstalled();

// The rule on one box now (install() does it on polish).
void apply(QComboBox* box);

// Whether the box's current text is wider than its field (drawn cut, with an ellipsis once the
// rule is installed).
bool isCurrentTextCut(const QComboBox* box);

}  // namespace ComboFit
