/*
 * Builds the labels and header buttons shared by several views and keeps no state of its own. The
 * toggles write straight into flags owned by the view, through the pointers they are given, and
 * then run the view's refresh, so those pointers must stay valid as long as the button can be
 * pressed. The press itself leaves the button's tip alone; the tip setters change it in a separate
 * call.
 */
#include "features/timetable_checks/presentation/widgets/check_view_parts.h"

#include "core/theme/app_theme.h"
#include "core/widgets/home_icon_button.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

namespace CheckViewParts {

QLabel* plain(const QString& objectName, QWidget* parent, bool wrap) {
    return plain(QString(), objectName, parent, wrap);
}

QLabel* plain(const QString& text, const QString& objectName, QWidget* parent, bool wrap) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    return label;
}

// Red at 0.2 gives "rgba(255,0,0,0.2)".
QString css(const QColor& c, double alpha) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}

// The object name is read here, once, so it must be set before this call for the selector to match
// the card.
void setCardLook(QWidget* card, const QString& fill, const QString& border, int radius) {
    card->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: %4px; }")
                            .arg(card->objectName(), fill, border)
                            .arg(radius));
}

QToolButton* searchToggle(const QString& objectName, QWidget* owner, bool* open, QLineEdit* const* field,
                          std::function<void()> refresh) {
    return HomeIconButton::create(
        objectName, QStringLiteral("search"), QStringLiteral("Rechercher"),
        [open, field, refresh = std::move(refresh)] {
            *open = !*open;
            // Cleared before the refresh, so that the refresh already sees an empty search.
            if (!*open) (*field)->clear();
            refresh();
            // Focus waits for the next turn of the event loop, after the refresh has had its
            // chance to show the row. The field is also the timer's context, so the call is
            // dropped if the field is deleted first.
            if (*open) QTimer::singleShot(0, *field, [f = *field] { f->setFocus(); });
        },
        owner);
}

QToolButton* backButton(const QString& objectName, QWidget* owner, std::function<void()> onBack) {
    return HomeIconButton::create(
        objectName, QStringLiteral("arrow_back"), QStringLiteral("Retour"),
        [onBack = std::move(onBack)] {
            if (onBack) onBack();
        },
        owner);
}

QToolButton* shownToggle(const QString& objectName, const QString& icon, const QString& toolTip, QWidget* owner,
                         bool* shown, std::function<void()> refresh) {
    return HomeIconButton::create(
        objectName, icon, toolTip,
        [shown, refresh = std::move(refresh)] {
            *shown = !*shown;
            refresh();
        },
        owner);
}

void setToggleTip(QToolButton* button, bool on, const QString& onTip, const QString& offTip) {
    const QString tip = on ? onTip : offTip;
    button->setToolTip(tip);
    button->setAccessibleName(tip);
}

void setSearchTip(QToolButton* button, bool open) {
    setToggleTip(button, open, QStringLiteral("Fermer la recherche"), QStringLiteral("Rechercher"));
}

void setHelpTip(QToolButton* button, bool shown) {
    setToggleTip(button, shown, QStringLiteral("Masquer l’aide"), QStringLiteral("Afficher l’aide"));
}

QLabel* headerTitle(const QString& objectName, QWidget* parent) {
    QLabel* title = plain(objectName, parent, false);
    title->setStyleSheet(
        QStringLiteral("color: %1; font-weight: 700; font-size: 16px;").arg(AppTheme::current().primary.name()));
    // The ignored width hint keeps a long title from forcing a minimum width on the header.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return title;
}

}  // namespace CheckViewParts
