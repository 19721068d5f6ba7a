// Small pieces the planning-aid views share: plain-text labels, tinted style-sheet colours and the
// header's title and buttons.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QColor>
#include <QString>

#include <functional>

namespace CheckViewParts {

// A label whose text is never read as markup (names and messages come from the server).
QLabel* plain(const QString& objectName, QWidget* parent, bool wrap = true);
QLabel* plain(const QString& text, const QString& objectName, QWidget* parent, bool wrap = true);

// `colour` at `alpha` (0..1) as a style-sheet rgba() value.
QString css(const QColor& colour, double alpha);

// A card's look: `fill` inside a one-pixel `border` (style-sheet colours), corners rounded by
// `radius`; set through the card's object name, so its children keep their own look.
void setCardLook(QWidget* card, const QString& fill, const QString& border, int radius);

// The header's "Rechercher" button: each press opens or closes the search row. Closing clears the
// field; opening focuses it once the row is shown. `open` and `field` are the view's own members,
// read at the press (the field may be made after the button).
QToolButton* searchToggle(const QString& objectName, QWidget* owner, bool* open, QLineEdit* const* field,
                          std::function<void()> refresh);

// The header's "Retour" button, calling `onBack` when there is one.
QToolButton* backButton(const QString& objectName, QWidget* owner, std::function<void()> onBack);

// A header button that shows or hides a part of the view (help, filters): each press flips `shown`,
// a member of the view, then refreshes.
QToolButton* shownToggle(const QString& objectName, const QString& icon, const QString& toolTip, QWidget* owner,
                         bool* shown, std::function<void()> refresh);

// A toggle's tip and accessible name for its state; the search and help toggles say it alike on
// every view.
void setToggleTip(QToolButton* button, bool on, const QString& onTip, const QString& offTip);
void setSearchTip(QToolButton* button, bool open);
void setHelpTip(QToolButton* button, bool shown);

// The view's title in the header: bold, in the primary colour, and narrowed with the window.
QLabel* headerTitle(const QString& objectName, QWidget* parent);

}  // namespace CheckViewParts
