// What the home stats grids show in place of their cards: the loading ring while the counts load,
// and the failed load ("Erreur: …" above a "Réessayer" button). A grid rebuilds its body on each
// change; these fill the new body.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QString>

#include <functional>

namespace StatsGridStates {

// Takes `body` out of `layout` and of the widget tree at once, deletes it once its events are
// done, and sets it to null. Nothing when it is already null.
void discard(QVBoxLayout* layout, QWidget*& body);

// `body` (laid out by `column`) named `<prefix>Loading`, with the ring in its middle.
void showLoading(QWidget* body, QVBoxLayout* column, const QString& prefix);

// `body` named `<prefix>Error`: the message `<prefix>ErrorText` and the button `<prefix>Retry`,
// which calls `retry`.
void showError(QWidget* body, QVBoxLayout* column, const QString& prefix, const QString& error,
               std::function<void()> retry);

}  // namespace StatsGridStates
