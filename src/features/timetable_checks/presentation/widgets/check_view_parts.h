// Small pieces the planning-aid views share: plain-text labels, tinted style-sheet colours and the
// header's search button.
#pragma once

#include <QColor>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace CheckViewParts {

// A label whose text is never read as markup (names and messages come from the server).
QLabel* plain(const QString& objectName, QWidget* parent, bool wrap = true);
QLabel* plain(const QString& text, const QString& objectName, QWidget* parent, bool wrap = true);

// `colour` at `alpha` (0..1) as a style-sheet rgba() value.
QString css(const QColor& colour, double alpha);

// The header's "Rechercher" button: each press opens or closes the search row. Closing clears the
// field; opening focuses it once the row is shown. `open` and `field` are the view's own members,
// read at the press (the field may be made after the button).
QToolButton* searchToggle(const QString& objectName, QWidget* owner, bool* open, QLineEdit* const* field,
                          std::function<void()> refresh);

}  // namespace CheckViewParts
