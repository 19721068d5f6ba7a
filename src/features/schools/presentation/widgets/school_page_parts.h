// Pieces shared by the school, section and set-up screens: the round icon badge, labels with a
// text role and the fade-in of entrance animations. The page's title bar, the responsive column
// and the tappable card are in core/widgets, included here for these screens.
#pragma once

#include "core/widgets/page_app_bar.h"
#include "core/widgets/responsive_column.h"
#include "core/widgets/tappable_card.h"

#include "core/utils/qt_fwd.h"
#include "core/utils/responsive_helper.h"
#include "platform/plugins.h"

#include <QFrame>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

namespace SchoolPageParts {

// A label with a text role of the theme ("titleLarge", "bodyMedium"…), plain text.
QLabel* label(const QString& text, const QString& role, QWidget* parent = nullptr, bool wrap = true);
// Muted (secondary) text.
QLabel* mutedLabel(const QString& text, const QString& role = QStringLiteral("bodyMedium"), QWidget* parent = nullptr);
// A filled circle of `diameter` in a tint of `tint`, holding the icon.
QLabel* iconBadge(const QString& iconName, int diameter, int iconSize, const QColor& tint, const QColor& iconColour,
                  QWidget* parent = nullptr);
// Holds `widget` to at most the width of its window class (none: no limit), followed on resize.
void limitWidth(QWidget* widget, ResponsiveColumn::Widths widths);
// The bottom bar `name` of a choice page: the full-width filled "Suivant" button `buttonName` (56
// high, capped at `widths`) between stretches, running `onNext`. The page shows it once a choice is held.
QWidget* nextBar(const QString& name, const QString& buttonName, ResponsiveColumn::Widths widths,
                 std::function<void()> onNext, QWidget* parent);
// After a choice is passed on: leaves `page`'s route a moment later, unless it is no longer shown.
void leaveAfterChoice(QWidget* page);
// Fades `widget` in over `durationMs` after `delayMs` (nothing when animations are off).
void fadeIn(QWidget* widget, int durationMs, int delayMs = 0);
// Shows a small spinner (18 px) in place of the button's label while busy, and the label again after.
void setButtonBusy(QWidget* button, bool busy);
bool isButtonBusy(const QWidget* button);
// Once the rights are known: the full-width filled action (56 high) `name`, running `onTap`, added
// to `slot` and faded in, only for a user who may create a school.
void addSchoolCreatorAction(QWidget* owner, QVBoxLayout* slot, const QString& text, const QString& name,
                            std::function<void()> onTap);
// The text button "Se déconnecter" `name` (logout icon) of a screen the school flow shows in place
// of the home with its menus: the user's one way out of a school that cannot be worked in yet.
// It asks the confirmation of every sign-out.
QWidget* signOutButton(QWidget* page, const QString& name);
// The top of an empty-state page (no school, no section): the centred column (at most 500 then 600
// wide) filling `page`, with the round icon badge in the primary tint and the centred title named
// `titleName` in it.
struct EmptyStateHeader {
    QVBoxLayout* column;
    QLabel* icon;
    QLabel* title;
};
EmptyStateHeader emptyStateHeader(QWidget* page, const QString& iconName, const QString& title,
                                  const QString& titleName);
// The centred muted explanation named `name` of an empty-state page, added to `column`.
QLabel* emptyStateText(QVBoxLayout* column, const QString& text, const QString& name, QWidget* page);
// A horizontal line in the divider colour.
QWidget* divider(QWidget* parent = nullptr);
// Adds to `layout` the caption `label` and under it `field`, named `name`, whose accessible name
// is the caption and which the caption's mnemonic focuses; addCaptioned gives `field` back.
void addCaptionedWidget(QVBoxLayout* layout, QWidget* field, const QString& name, const QString& label);
template <typename Field>
Field* addCaptioned(QVBoxLayout* layout, Field* field, const QString& name, const QString& label) {
    addCaptionedWidget(layout, field, name, label);
    return field;
}
// A block with `message` in the error colour and an outlined "Réessayer" button named `retryName`
// that runs `onRetry`; the label is handed back through `label` when asked.
QWidget* errorWithRetry(const QString& message, const QString& retryName, std::function<void()> onRetry,
                        QWidget* parent, QLabel** label = nullptr);
// A list screen's failed-load page `name`: the error icon (`iconSize`), `title`, the failure's text
// (plain, centred, in the error colour then `textStyle`, named `textName`) and the filled
// "Réessayer" button "retryButton" running `onRetry`.
struct LoadFailedPage {
    QWidget* page;
    QLabel* text;
};
LoadFailedPage loadFailedPage(const QString& name, int iconSize, const QString& title, const QString& textName,
                              const QString& textStyle, std::function<void()> onRetry);
// The image kinds a section logo may be picked from.
QList<FileFilter> logoFileFilters();

}  // namespace SchoolPageParts
