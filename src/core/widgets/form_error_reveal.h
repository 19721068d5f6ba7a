// A refused save shows its first error where the user is looking: the scroll area around the
// form scrolls just enough to show it (nothing moves when it is already in view) and its field
// takes the focus.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QList>

namespace FormErrorReveal {

// Brings `error` (a message, or the row that carries it) into view in the nearest scroll area
// around it, once the layout has placed it, and focuses `field` when given.
void reveal(QWidget* error, QWidget* field = nullptr);

// A card or form just opened above a list the user had scrolled (the app bar's "+", a row's
// "Modifier"): the scroll areas around it scroll up until its top is in sight (a tall form shows
// from its beginning), `firstField` focused when given.
void revealOpened(QWidget* card, QWidget* firstField = nullptr);

// The one of `candidates` placed highest in `form` (then leftmost), among those visible; none
// when none is. For forms whose errors are spread over rows.
QWidget* topmost(QWidget* form, const QList<QWidget*>& candidates);

}  // namespace FormErrorReveal
