/*
 * Shows the empty state of an account without school and leads to CreateSchoolPage. The button's
 * slot is handed to SchoolPageParts::addSchoolCreatorAction with openCreateSchool() as its action;
 * that method waits for the pushed page's result and refreshes the home's school flow when it is
 * true.
 */
#include "features/schools/presentation/pages/no_school_page.h"

#include "shell/school_flow_rights.h"
#include "features/schools/presentation/flow/home_school_flow_handler.h"
#include "features/schools/presentation/pages/create_school_page.h"
#include "features/schools/presentation/widgets/school_page_parts.h"

#include "core/navigation/navigator.h"
#include "core/widgets/custom_button.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

NoSchoolPage::NoSchoolPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("noSchoolPage"));
    const auto [column, icon, title] = SchoolPageParts::emptyStateHeader(
        this, QStringLiteral("school_outlined"), QStringLiteral("Aucune école"), QStringLiteral("noSchoolTitle"));
    QLabel* text = SchoolPageParts::emptyStateText(column,
                                                   QStringLiteral("Vous n'avez aucune école associée à votre compte.\n"
                                                                  "Créez votre première école pour commencer."),
                                                   QStringLiteral("noSchoolText"), this);
    // Joined to the column before the sign-out button, so a button put in the slot later still
    // lands above it.
    m_buttonSlot = new QVBoxLayout;
    column->addLayout(m_buttonSlot);

    SchoolPageParts::fadeIn(icon, 800);
    SchoolPageParts::fadeIn(title, 800, 200);
    SchoolPageParts::fadeIn(text, 800, 400);

    SchoolPageParts::addSchoolCreatorAction(this, m_buttonSlot, QStringLiteral("Créer une école"),
                                            QStringLiteral("noSchoolCreateButton"), [this] { openCreateSchool(); });
    // This screen stands in place of the home and its menus.
    column->addWidget(SchoolPageParts::signOutButton(this, QStringLiteral("noSchoolSignOutButton")), 0,
                      Qt::AlignHCenter);
}

void NoSchoolPage::openCreateSchool() {
    Navigator* nav = Navigator::of(this);
    if (!nav) return;
    // The navigator is a parameter, not a capture: the closure ends with this statement, but the
    // coroutine goes on until the pushed page closes.
    [](Navigator* navigator) -> QCoro::Task<> {
        const QVariant created = co_await navigator->pushForResult(new CreateSchoolPage);
        // A page closed without a result gives an invalid variant, which reads as false, so
        // backing out refreshes nothing.
        if (created.toBool()) HomeSchoolFlowHandler::refresh();
    }(nav);
}
