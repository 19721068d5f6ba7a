#include "features/schools/presentation/pages/no_school_page.h"

#include "shell/school_flow_rights.h"
#include "features/schools/presentation/flow/home_school_flow_handler.h"
#include "features/schools/presentation/pages/create_school_page.h"
#include "features/schools/presentation/widgets/school_page_parts.h"

#include "core/navigation/navigator.h"
#include "core/theme/app_theme.h"
#include "core/widgets/custom_button.h"
#include "core/widgets/widget_tones.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

NoSchoolPage::NoSchoolPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("noSchoolPage"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    auto* body = new ResponsiveColumn({std::nullopt, 500, 600}, {24, 32, 32}, true, this);
    page->addWidget(body);
    QVBoxLayout* column = body->column();
    column->setSpacing(20);

    const AppTheme& theme = AppTheme::current();
    QLabel* icon = SchoolPageParts::iconBadge(QStringLiteral("school_outlined"), 120, 64,
                                              WidgetTones::withOpacity(theme.primary, 0.10), theme.primary, this);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel* title = SchoolPageParts::label(QStringLiteral("Aucune école"), QStringLiteral("headlineSmall"), this);
    title->setObjectName(QStringLiteral("noSchoolTitle"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel* text = SchoolPageParts::mutedLabel(QStringLiteral("Vous n'avez aucune école associée à votre compte.\n"
                                                              "Créez votre première école pour commencer."),
                                               QStringLiteral("bodyMedium"), this);
    text->setObjectName(QStringLiteral("noSchoolText"));
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    m_buttonSlot = new QVBoxLayout;
    column->addLayout(m_buttonSlot);

    SchoolPageParts::fadeIn(icon, 800);
    SchoolPageParts::fadeIn(title, 800, 200);
    SchoolPageParts::fadeIn(text, 800, 400);

    SchoolPageParts::addSchoolCreatorAction(this, m_buttonSlot, QStringLiteral("Créer une école"),
                                            QStringLiteral("noSchoolCreateButton"), [this] { openCreateSchool(); });
}

void NoSchoolPage::openCreateSchool() {
    Navigator* nav = Navigator::of(this);
    if (!nav) return;
    [](Navigator* navigator) -> QCoro::Task<> {
        const QVariant created = co_await navigator->pushForResult(new CreateSchoolPage);
        if (created.toBool()) HomeSchoolFlowHandler::refresh();
    }(nav);
}
