/*
 * Shows one card per degree school and keeps their look in step with the value held by
 * DegreeSchoolCubit. A tap changes no card directly: choose() hands the model to the cubit, the
 * cubit's changed signal calls refresh(), and refresh() restyles the cards and shows the bottom
 * bar once a value is held. The bar's button then passes the held value to HomeSchoolFlowHandler
 * and leaves the page. A section created from the app bar is not added as a card here; the home's
 * flow is refreshed instead.
 */
#include "features/schools/presentation/pages/degree_selection_page.h"

#include "features/schools/presentation/flow/home_school_flow_handler.h"
#include "features/schools/presentation/pages/create_degree_school_page.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/utils/degree_school_degree_key.h"
#include "features/schools/presentation/widgets/school_page_parts.h"

#include "core/navigation/navigator.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/log.h"
#include "core/widgets/widget_tones.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Takes its arguments by value, so the coroutine keeps its own cubit pointer and model while
// suspended, whatever happens to the card that was tapped. The caller drops the returned task, so
// a failure has to be caught here; it goes to the log and the user sees no message.
QCoro::Task<> choose(QPointer<DegreeSchoolCubit> cubit, DegreeSchoolModel degreeSchool) {
    if (!cubit) co_return;
    try {
        co_await cubit->selectDegreeSchool(degreeSchool);
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("DegreeSelectionPage: choix non enregistré: ") + QString::fromUtf8(e.what()));
    }
}

}  // namespace

// The cards must exist before the closing refresh(), which gives them their selected or unselected
// look.
DegreeSelectionPage::DegreeSelectionPage(QList<DegreeSchoolModel> degreeSchools, QString schoolRef, SchoolModel school,
                                         QWidget* parent)
    : QWidget(parent),
      m_degreeSchools(std::move(degreeSchools)),
      m_schoolRef(std::move(schoolRef)),
      m_school(std::move(school)) {
    setObjectName(QStringLiteral("degreeSelectionPage"));
    // The look-up starts at the parent when there is one. It may yield null, so each later use of
    // m_cubit tests it first; without a cubit the cards stay unselected and the bar hidden.
    m_cubit = Scope::of<DegreeSchoolCubit>(parent ? parent : this);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    auto* appBar = new PageAppBar(QStringLiteral("Sélectionner une Section"), true, this);
    QToolButton* add = appBar->addIconAction(QStringLiteral("createDegreeSchoolAction"), QStringLiteral("add"),
                                             QStringLiteral("Créer une Section Scolaire Organisée"));
    connect(add, &QToolButton::clicked, this, &DegreeSelectionPage::openCreate);
    page->addWidget(appBar);

    auto* body = new ResponsiveColumn({std::nullopt, 600, 700}, {24, 32, 32}, true, this);
    page->addWidget(body, 1);
    QVBoxLayout* column = body->column();
    const AppTheme& theme = AppTheme::current();
    QLabel* icon = SchoolPageParts::iconBadge(QStringLiteral("school"), 96, 48,
                                              WidgetTones::withOpacity(theme.primary, 0.10), theme.primary, this);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    QLabel* title =
        SchoolPageParts::label(QStringLiteral("Sélectionnez votre Section"), QStringLiteral("headlineSmall"), this);
    title->setObjectName(QStringLiteral("degreeSelectionTitle"));
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel* hint = SchoolPageParts::mutedLabel(
        QStringLiteral("Choisissez la Section Organisée sur laquelle vous souhaitez travailler"),
        QStringLiteral("bodyMedium"), this);
    hint->setAlignment(Qt::AlignCenter);
    column->addWidget(hint);
    SchoolPageParts::fadeIn(icon, 800);
    SchoolPageParts::fadeIn(title, 800, 200);
    SchoolPageParts::fadeIn(hint, 800, 300);
    // The index names the card and staggers its fade behind the hint's 300: the first card gets
    // 400, the fourth 400 + 100 * 3 = 700.
    for (int i = 0; i < m_degreeSchools.size(); ++i) {
        QWidget* card = buildCard(m_degreeSchools[i], i);
        column->addWidget(card);
        SchoolPageParts::fadeIn(card, 800, 400 + 100 * i);
    }

    // Needed before refresh() runs, since that method uses m_bottomBar without a null test.
    m_bottomBar = SchoolPageParts::nextBar(
        QStringLiteral("degreeSelectionBottomBar"), QStringLiteral("degreeSelectionNextButton"),
        {std::nullopt, 600, 700}, [this] { onNext(); }, this);
    page->addWidget(m_bottomBar);

    // The signal covers later changes; the direct call covers a degree school that was already
    // held when the page opened.
    if (m_cubit) connect(m_cubit, &StateHolder::changed, this, &DegreeSelectionPage::refresh);
    refresh();
}

// Matches on the lower-cased title and the first hit wins, so a title holding both "maternelle"
// and "primaire" gets child_care. A degree school without nested degree yields an empty title,
// matches nothing and ends on menu_book.
QString DegreeSelectionPage::iconFor(const DegreeSchoolModel& degreeSchool) {
    const QString title = degreeSchool.degree ? degreeSchool.degree->title.toLower() : QString();
    if (title.contains(QLatin1String("maternelle"))) return QStringLiteral("child_care");
    if (title.contains(QLatin1String("primaire"))) return QStringLiteral("menu_book");
    if (title.contains(QLatin1String("secondaire"))) return QStringLiteral("school");
    if (title.contains(QLatin1String("licence")) || title.contains(QLatin1String("master")))
        return QStringLiteral("school");
    return QStringLiteral("menu_book");
}

// Returns the card with an empty trailing icon and adds it to m_cards, through which refresh()
// later finds it. A card built after the constructor's refresh() would stay without its icon until
// the next one.
QWidget* DegreeSelectionPage::buildCard(const DegreeSchoolModel& degreeSchool, int index) {
    auto* card = new TappableCard(this);
    card->setObjectName(QStringLiteral("degreeSchoolCard_%1").arg(index));
    // refresh() reads this id back with toLongLong() to tell which card is held, so the property
    // name and its integer type must match there.
    card->setProperty("degreeSchoolId", degreeSchool.id);
    card->setProperty("iconName", iconFor(degreeSchool));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(14);
    const AppTheme& theme = AppTheme::current();
    auto* tile = new QLabel(card);
    tile->setFixedSize(44, 44);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(AppIcons::pixmap(iconFor(degreeSchool), 24, theme.primary));
    tile->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px;")
                            .arg(WidgetTones::css(WidgetTones::withOpacity(theme.primary, 0.12))));
    row->addWidget(tile);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QString label = degreeSectionDisplayLabel(degreeSchool);
    QLabel* first = SchoolPageParts::label(label, QStringLiteral("titleMedium"), card);
    first->setObjectName(QStringLiteral("degreeSchoolCardLabel"));
    texts->addWidget(first);
    // The school's own title gets a second line only when it adds something: with the label
    // "Primaire", a title of " Primaire " is equal after trimming and is left out.
    if (!degreeSchool.title.trimmed().isEmpty() && degreeSchool.title.trimmed() != label) {
        QLabel* second = SchoolPageParts::label(degreeSchool.title, QStringLiteral("bodySmall"), card);
        second->setObjectName(QStringLiteral("degreeSchoolCardTitle"));
        texts->addWidget(second);
    }
    if (degreeSchool.addresses && !degreeSchool.addresses->isEmpty()) {
        const AddressModel& address = degreeSchool.addresses->first();
        QLabel* third = SchoolPageParts::mutedLabel(address.commune + QStringLiteral(", ") + address.avenue,
                                                    QStringLiteral("bodySmall"), card);
        third->setObjectName(QStringLiteral("degreeSchoolCardAddress"));
        // With wrapping off and an Ignored width, a long address no longer widens the card; it is
        // cut at the available width, and the tooltip carries the full text.
        third->setWordWrap(false);
        third->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        third->setToolTip(third->text());
        texts->addWidget(third);
    }
    row->addLayout(texts, 1);
    auto* trailing = new QLabel(card);
    trailing->setObjectName(QStringLiteral("degreeSchoolCardTrailing"));
    row->addWidget(trailing);
    // The model is captured by value because the parameter is a reference that may not outlive
    // this call. m_cubit is read at the time of the tap.
    connect(card, &TappableCard::tapped, this, [this, degreeSchool] { choose(m_cubit, degreeSchool); });
    m_cards << card;
    return card;
}

void DegreeSelectionPage::refresh() {
    // A missing cubit is treated like an empty state: nothing is selected and the bar is hidden.
    const std::optional<DegreeSchoolModel> held = m_cubit ? m_cubit->state() : std::nullopt;
    const AppTheme& theme = AppTheme::current();
    for (TappableCard* card : m_cards) {
        // Compares ids, not whole models, so a held copy whose other fields differ still marks its
        // card.
        const bool selected = held && held->id == card->property("degreeSchoolId").toLongLong();
        card->setSelected(selected);
        if (auto* trailing = card->findChild<QLabel*>(QStringLiteral("degreeSchoolCardTrailing"))) {
            trailing->setPixmap(selected
                                    ? AppIcons::pixmap(QStringLiteral("check_circle"), 24, theme.primary)
                                    : AppIcons::pixmap(QStringLiteral("arrow_forward_ios"), 14, theme.secondaryText));
            // Mirrors the choice as a property, since the pixmap alone does not tell which of the
            // two icons is shown.
            trailing->setProperty("selected", selected);
        }
        if (auto* label = card->findChild<QLabel*>(QStringLiteral("degreeSchoolCardLabel")))
            label->setStyleSheet(
                selected ? QStringLiteral("color: %1; font-weight: 600;").arg(WidgetTones::css(theme.primary))
                         : QStringLiteral("font-weight: 600;"));
    }
    m_bottomBar->setVisible(held.has_value());
}

void DegreeSelectionPage::onNext() {
    // The bar is hidden while nothing is held, but the state is tested again because the next line
    // dereferences it.
    if (!m_cubit || !m_cubit->state()) return;
    HomeSchoolFlowHandler::degreeSchoolChosen(*m_cubit->state());
    SchoolPageParts::leaveAfterChoice(this);
}

void DegreeSelectionPage::openCreate() {
    Navigator* nav = Navigator::of(this);
    if (!nav) return;
    // Built after the navigator test, so no parentless form is left behind when there is no
    // navigator. The existing degree schools go along with the school.
    auto* form = new CreateDegreeSchoolPage(m_schoolRef, m_school, m_degreeSchools, std::nullopt);
    // The lambda captures nothing on purpose: it is a temporary that is gone after this statement,
    // while the coroutine is still waiting. Parameters are copied into the coroutine frame and
    // stay valid. The page itself is not used after the wait.
    [](Navigator* navigator, QWidget* route) -> QCoro::Task<> {
        const QVariant saved = co_await navigator->pushForResult(route);
        // Leaving the form without a saved model gives a value that does not convert, and the flow
        // is left as it is.
        if (saved.canConvert<DegreeSchoolModel>()) HomeSchoolFlowHandler::refresh();
    }(nav, form);
}
