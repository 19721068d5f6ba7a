/*
 * Lays out the empty state of one school in a single column: header, badge with the school's name,
 * explanation, a slot for the set-up button and a sign-out button.
 * SchoolPageParts::addSchoolCreatorAction receives the slot and the action; the action calls
 * openSetup(), which pushes SetupDegreeSchoolsPage with the reference and model this page keeps.
 */
#include "features/schools/presentation/pages/no_degree_page.h"

#include "shell/school_flow_rights.h"
#include "features/schools/presentation/pages/setup_degree_schools_page.h"
#include "features/schools/presentation/widgets/school_page_parts.h"

#include "core/navigation/navigator.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/widget_tones.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

NoDegreePage::NoDegreePage(QString schoolRef, SchoolModel school, QWidget* parent)
    : QWidget(parent), m_schoolRef(std::move(schoolRef)), m_school(std::move(school)) {
    setObjectName(QStringLiteral("noDegreePage"));
    const auto [column, icon, title] =
        SchoolPageParts::emptyStateHeader(this, QStringLiteral("menu_book_outlined"),
                                          QStringLiteral("Aucune Section Scolaire"), QStringLiteral("noDegreeTitle"));

    const AppTheme& theme = AppTheme::current();
    auto* badge = new QFrame(this);
    badge->setObjectName(QStringLiteral("noDegreeSchoolBadge"));
    // The id selector limits the background and rounded corners to the badge; a bare rule would
    // also reach the labels inside it.
    badge->setStyleSheet(QStringLiteral("#noDegreeSchoolBadge { background: %1; border-radius: 12px; }")
                             .arg(WidgetTones::css(WidgetTones::withOpacity(theme.primary, 0.10))));
    auto* badgeRow = new QHBoxLayout(badge);
    badgeRow->setContentsMargins(14, 8, 14, 8);
    auto* schoolIcon = new QLabel(badge);
    schoolIcon->setPixmap(AppIcons::pixmap(QStringLiteral("school"), 20, theme.primary));
    // The icon stays at the top however tall the name becomes, and the name takes the remaining
    // width through its stretch of 1.
    badgeRow->addWidget(schoolIcon, 0, Qt::AlignTop);
    QLabel* name = SchoolPageParts::label(m_school.name, QStringLiteral("titleSmall"), badge);
    name->setObjectName(QStringLiteral("noDegreeSchoolName"));
    name->setAlignment(Qt::AlignCenter);
    name->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(WidgetTones::css(theme.primary)));
    badgeRow->addWidget(name, 1);
    column->addWidget(badge);

    QLabel* text = SchoolPageParts::emptyStateText(
        column,
        QStringLiteral("Votre école n'a aucune section organisée.\n"
                       "Sélectionnez les sections que vous organisez pour commencer."),
        QStringLiteral("noDegreeText"), this);
    // Holds the button's place between the text and the sign-out button. The layout is in the
    // column before the latter is added, so whatever enters the slot later still appears above it.
    m_buttonSlot = new QVBoxLayout;
    column->addLayout(m_buttonSlot);

    SchoolPageParts::fadeIn(icon, 800);
    SchoolPageParts::fadeIn(title, 800, 200);
    SchoolPageParts::fadeIn(badge, 800, 300);
    SchoolPageParts::fadeIn(text, 800, 400);

    SchoolPageParts::addSchoolCreatorAction(this, m_buttonSlot, QStringLiteral("Configurer les sections"),
                                            QStringLiteral("noDegreeSetupButton"), [this] { openSetup(); });
    // This screen stands in place of the home and its menus.
    column->addWidget(SchoolPageParts::signOutButton(this, QStringLiteral("noDegreeSignOutButton")), 0,
                      Qt::AlignHCenter);
}

// No result is awaited, so this page does nothing when the set-up closes. Without a navigator the
// press has no effect, and the set-up page is not even built.
void NoDegreePage::openSetup() {
    // The set-up page refreshes the school flow itself after its bulk creation.
    if (Navigator* nav = Navigator::of(this)) nav->push(new SetupDegreeSchoolsPage(m_schoolRef, m_school));
}
