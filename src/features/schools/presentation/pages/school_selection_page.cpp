/*
 * Builds a card for each school once, in the constructor, and from then on only restyles those
 * cards. A tap passes the school to the holder through chooseSchool; the holder's changed signal
 * then runs refresh, which reads the held school back and marks the matching card. The selection
 * thus lives in the holder, not in the page. The bottom bar shows once a school is held, and its
 * button hands that school to HomeSchoolFlowHandler before the page is left.
 */
#include "features/schools/presentation/pages/school_selection_page.h"

#include "shell/school_flow_rights.h"
#include "features/schools/presentation/flow/home_school_flow_handler.h"
#include "features/schools/presentation/pages/create_school_page.h"
#include "features/schools/presentation/state/school_cubit.h"
#include "features/schools/presentation/widgets/school_page_parts.h"

#include "core/navigation/navigator.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/log.h"
#include "core/widgets/widget_tones.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Both parameters are taken by value because the coroutine can outlive the tap that started it.
// The tap handler drops the returned task, so a failure has to be caught here; it is logged and
// the page stays as it is.
QCoro::Task<> chooseSchool(QPointer<SchoolCubit> holder, SchoolModel school) {
    if (!holder) co_return;
    try {
        co_await holder->selectSchool(school);
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("SchoolSelectionPage: choix non enregistré: ") + QString::fromUtf8(e.what()));
    }
}

}  // namespace

SchoolSelectionPage::SchoolSelectionPage(QList<SchoolModel> schools, SchoolCubit* holder, QWidget* parent)
    : QWidget(parent), m_schools(std::move(schools)), m_holder(holder) {
    setObjectName(QStringLiteral("schoolSelectionPage"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    m_appBar = new PageAppBar(QStringLiteral("Sélectionner une école"), true, this);
    page->addWidget(m_appBar);

    auto* body = new ResponsiveColumn({std::nullopt, 600, 800}, {16, 24, 32}, false, this);
    page->addWidget(body, 1);
    QVBoxLayout* column = body->column();
    QLabel* heading = SchoolPageParts::label(QStringLiteral("Vos écoles"), QStringLiteral("titleLarge"), this);
    heading->setObjectName(QStringLiteral("schoolSelectionHeading"));
    column->addWidget(heading);
    QLabel* hint =
        SchoolPageParts::mutedLabel(QStringLiteral("Sélectionnez l'école avec laquelle vous souhaitez travailler"),
                                    QStringLiteral("bodyMedium"), this);
    column->addWidget(hint);
    // The position names the card and staggers its fade: the last argument is 200 for the first
    // card, 300 for the second, 400 for the third.
    for (int i = 0; i < m_schools.size(); ++i) {
        QWidget* card = buildSchoolCard(m_schools[i], i);
        column->addWidget(card);
        SchoolPageParts::fadeIn(card, 600, 200 + 100 * i);
    }

    m_bottomBar = SchoolPageParts::nextBar(
        QStringLiteral("schoolSelectionBottomBar"), QStringLiteral("schoolSelectionNextButton"),
        {std::nullopt, 600, 800}, [this] { onNext(); }, this);
    page->addWidget(m_bottomBar);

    // Without a holder nothing is connected: no card gets marked and the bottom bar stays hidden.
    if (m_holder) connect(m_holder, &StateHolder::changed, this, &SchoolSelectionPage::refresh);

    // The add action exists only for users who may create schools.
    [](QPointer<SchoolSelectionPage> self) -> QCoro::Task<> {
        // The page comes in as a parameter, not a capture: the lambda object is a temporary, gone
        // while the coroutine still waits for the answer, whereas parameters live in the
        // coroutine's own frame.
        const bool allowed = co_await SchoolFlowRights::mayCreateSchool();
        if (!self || !allowed) co_return;
        QToolButton* add = self->m_appBar->addIconAction(QStringLiteral("createSchoolAction"), QStringLiteral("add"),
                                                         QStringLiteral("Créer une école"));
        // The raw pointer holds because the page is also the connection's context: Qt drops the
        // connection when the page is destroyed.
        connect(add, &QToolButton::clicked, self, [raw = self.data()] { raw->openCreateSchool(); });
    }(this);
    // The changed signal tells of later changes only, so the starting state is drawn here, once
    // the cards and the bottom bar exist.
    refresh();
}

QWidget* SchoolSelectionPage::buildSchoolCard(const SchoolModel& school, int index) {
    auto* card = new TappableCard(this);
    card->setObjectName(QStringLiteral("schoolCard_%1").arg(index));
    // refresh compares this id with the held school's, and finds the name and check labels by
    // their object names; renaming one here means renaming it there.
    card->setProperty("schoolId", school.id);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(14);
    const AppTheme& theme = AppTheme::current();
    row->addWidget(SchoolPageParts::iconBadge(QStringLiteral("school"), 44, 24,
                                              WidgetTones::withOpacity(theme.primary, 0.12), theme.primary, card));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel* name = SchoolPageParts::label(school.name, QStringLiteral("titleMedium"), card);
    name->setObjectName(QStringLiteral("schoolCardName"));
    texts->addWidget(name);
    if (!school.email.isEmpty()) {
        QLabel* email = SchoolPageParts::mutedLabel(school.email, QStringLiteral("bodySmall"), card);
        email->setObjectName(QStringLiteral("schoolCardEmail"));
        texts->addWidget(email);
    }
    if (school.phone && !school.phone->isEmpty()) {
        QLabel* phone = SchoolPageParts::mutedLabel(*school.phone, QStringLiteral("bodySmall"), card);
        phone->setObjectName(QStringLiteral("schoolCardPhone"));
        texts->addWidget(phone);
    }
    row->addLayout(texts, 1);
    auto* check = new QLabel(card);
    check->setObjectName(QStringLiteral("schoolCardCheck"));
    check->setPixmap(AppIcons::pixmap(QStringLiteral("check_circle"), 24, theme.primary));
    row->addWidget(check);
    // The school is copied into the handler, so a tap does not depend on the reference passed to
    // this method.
    connect(card, &TappableCard::tapped, this, [this, school] { chooseSchool(m_holder, school); });
    m_cards << card;
    return card;
}

void SchoolSelectionPage::refresh() {
    const std::optional<SchoolModel> held = m_holder ? m_holder->state() : std::nullopt;
    const AppTheme& theme = AppTheme::current();
    for (TappableCard* card : m_cards) {
        // With school 7 held, the card whose property is 7 is marked and the others are cleared;
        // with none held, all are cleared.
        const bool selected = held && held->id == card->property("schoolId").toLongLong();
        card->setSelected(selected);
        if (auto* check = card->findChild<QLabel*>(QStringLiteral("schoolCardCheck"))) check->setVisible(selected);
        if (auto* name = card->findChild<QLabel*>(QStringLiteral("schoolCardName")))
            name->setStyleSheet(selected ? QStringLiteral("color: %1;").arg(WidgetTones::css(theme.primary))
                                         : QString());
    }
    m_bottomBar->setVisible(held.has_value());
}

void SchoolSelectionPage::onNext() {
    if (m_holder && m_holder->state())
        HomeSchoolFlowHandler::schoolChosen(*m_holder->state());
    else
        HomeSchoolFlowHandler::refresh();
    // Shown as a route of its own (outside the flow): leave it.
    SchoolPageParts::leaveAfterChoice(this);
}

void SchoolSelectionPage::openCreateSchool() {
    Navigator* nav = Navigator::of(this);
    if (!nav) return;
    [](QPointer<SchoolSelectionPage> self, Navigator* navigator) -> QCoro::Task<> {
        const QVariant created = co_await navigator->pushForResult(new CreateSchoolPage);
        // Leaving the creation page without a result gives an invalid QVariant, which reads as
        // false. The refresh goes through the flow handler, so it does not need this page to be
        // alive still.
        if (created.toBool()) HomeSchoolFlowHandler::refresh();
        Q_UNUSED(self)
    }(this, nav);
}
