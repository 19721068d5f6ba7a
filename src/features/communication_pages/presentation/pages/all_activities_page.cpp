/*
 * Shows the recent activity log with a search, an event filter and a period. Period and school
 * section go into the request made by loadAllActivities(); search and event are applied on the
 * client by applyFilter(), which hides or shows cards already built. Results come back through the
 * ActivitiesCubit's state, not as a return value: refresh() reads that state, picks the page and
 * rebuilds the cards when the list differs. m_event, m_period and m_search hold the current
 * choice, and the boxes on the page and in the dialog are kept in step with them.
 */
#include "features/communication_pages/presentation/pages/all_activities_page.h"

#include "features/communication/presentation/state/activities_cubit.h"

#include "features/schools/presentation/state/degree_school_cubit.h"

#include "core/navigation/dialogs.h"
#include "core/network/api_endpoints.h"
#include "core/state/change_follower.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/plain_label.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/search_bar.h"

#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Holds the replacement clock in a function-local static, created on first use. While it is empty,
// rebuildCards() uses the real time.
std::optional<QDateTime>& fixedNow() {
    static std::optional<QDateTime> now;
    return now;
}

// Pairs of shown label and value compared with ActivityModel::event. "Tous" is its own value and
// means no event filter. It has to stay first, because the dialog's reset selects index 0.
const QList<std::pair<QString, QString>>& eventChoices() {
    static const QList<std::pair<QString, QString>> values{{QStringLiteral("Tous"), QStringLiteral("Tous")},
                                                           {QStringLiteral("Créé"), QStringLiteral("created")},
                                                           {QStringLiteral("Modifié"), QStringLiteral("updated")},
                                                           {QStringLiteral("Supprimé"), QStringLiteral("deleted")},
                                                           {QStringLiteral("Restauré"), QStringLiteral("restored")}};
    return values;
}
// Lengths in days. 7 must stay in the list: the page and the reset look up its index (now 2) to
// select the default.
const QList<int>& periodChoices() {
    static const QList<int> values{1, 3, 7, 15, 30};
    return values;
}

// From 2 on the word takes an "s": 1 gives "Il y a 1 jour", 3 gives "Il y a 3 jours". Once %1 is
// filled, the second arg() call fills the remaining %2 and %3 together.
QString plural(qint64 n, const QString& word) {
    return QStringLiteral("Il y a %1 %2%3").arg(n).arg(word, n >= 2 ? "s" : "");
}

QString eventIcon(const QString& event) {
    if (event == QLatin1String("created")) return QStringLiteral("add");
    if (event == QLatin1String("updated")) return QStringLiteral("edit");
    if (event == QLatin1String("deleted")) return QStringLiteral("delete");
    if (event == QLatin1String("restored")) return QStringLiteral("restore");
    return QStringLiteral("info");
}

// Shared by the page and the dialog, so both pairs of boxes have the same entries in the same
// order. The dialog depends on this when it copies an index from its box to the page's. The item
// data carries the value used for filtering or loading, apart from the French label.
void fillBoxes(QComboBox* event, QComboBox* period) {
    for (const auto& [label, value] : eventChoices()) event->addItem(label, value);
    for (int days : periodChoices())
        period->addItem(QStringLiteral("%1 jour%2").arg(days).arg(days >= 2 ? "s" : ""), days);
}

}  // namespace

// Takes effect the next time cards are built; texts already on screen keep the time they were made
// with.
void AllActivitiesPage::setNowForTests(std::optional<QDateTime> now) { fixedNow() = std::move(now); }

// Picks the largest unit that fits and cuts the rest off: 7199 s gives 1 hour, 90000 s gives 1
// day. Below 60 s the text is "À l'instant", which also covers a creation time ahead of `now`,
// where the difference is negative.
QString AllActivitiesPage::timeAgo(const QDateTime& created, const QDateTime& now) {
    const qint64 seconds = created.secsTo(now);
    if (seconds >= 86400) return plural(seconds / 86400, QStringLiteral("jour"));
    if (seconds >= 3600) return plural(seconds / 3600, QStringLiteral("heure"));
    if (seconds >= 60) return plural(seconds / 60, QStringLiteral("minute"));
    return QStringLiteral("À l'instant");
}

// The colour of the icon and the chip, and the base of their pale background. An event without a
// colour of its own takes the theme's primary one.
QColor AllActivitiesPage::eventColor(const QString& event) {
    if (event == QLatin1String("created")) return QColor(0x2E, 0x7D, 0x32);
    if (event == QLatin1String("updated")) return QColor(0x15, 0x65, 0xC0);
    if (event == QLatin1String("deleted")) return QColor(0xC6, 0x28, 0x28);
    if (event == QLatin1String("restored")) return QColor(0xEF, 0x6C, 0x00);
    return AppTheme::current().primary;
}

// Reads eventChoices() backwards, from value to label: "updated" gives "Modifié". A value not in
// the table is shown as it came.
QString AllActivitiesPage::eventLabel(const QString& event) {
    for (const auto& [label, value] : eventChoices())
        if (value == event && value != QLatin1String("Tous")) return label;
    return event;
}

// Keeps the order of the input. An entry must match the event and, when a search is given, contain
// it in at least one of three texts: description, subject or author. Case is ignored by lowering
// both sides; the search is not trimmed, so its blanks count. applyFilter() writes the same search
// rule out for the cards, so the two need to change together.
QList<ActivityModel> AllActivitiesPage::filter(const QList<ActivityModel>& all, const QString& event,
                                               const QString& search) {
    QList<ActivityModel> out;
    const QString needle = search.toLower();
    for (const ActivityModel& a : all) {
        // Both an empty event and "Tous" let every entry through to the search test.
        if (!event.isEmpty() && event != QLatin1String("Tous") && a.event != event) continue;
        if (!needle.isEmpty() && !a.activityDescription().toLower().contains(needle) &&
            !a.subjectName().toLower().contains(needle) && !a.causerName().toLower().contains(needle))
            continue;
        out << a;
    }
    return out;
}

// Builds the whole page without data, then leaves the first request to the event loop.
AllActivitiesPage::AllActivitiesPage(std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), m_onBack(std::move(onBack)) {
    setObjectName(QStringLiteral("allActivitiesPage"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 16, 16, 0);
    auto* header = new QHBoxLayout;
    auto* back = new QToolButton(this);
    back->setObjectName(QStringLiteral("activitiesBack"));
    back->setIcon(AppIcons::icon(QStringLiteral("arrow_back")));
    back->setToolTip(QStringLiteral("Retour"));
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, [this] {
        if (m_onBack) m_onBack();
    });
    header->addWidget(back);
    auto* title = PlainLabel::create(QStringLiteral("Toutes les activités"), this, QStringLiteral("activitiesTitle"));
    QFont font = AppTheme::current().font(AppTheme::TextRole::titleLarge);
    font.setBold(true);
    title->setFont(font);
    header->addWidget(title, 1);
    root->addLayout(header);

    // Typing filters the loaded list at once and sends no request; the filter button opens the
    // dialog.
    m_searchBar = new CustomSearchBar(
        QStringLiteral("Rechercher une activité..."),
        [this](const QString& text) {
            m_search = text;
            applyFilter();
        },
        [this] { showFilterDialog(); }, this);
    m_searchBar->setObjectName(QStringLiteral("activitiesSearch"));
    if (m_searchBar->filterButton()) m_searchBar->filterButton()->setToolTip(QStringLiteral("Filtres"));
    root->addWidget(m_searchBar);
    auto* boxes = new QHBoxLayout;
    auto* eventColumn = new QVBoxLayout;
    eventColumn->addWidget(PlainLabel::create(QStringLiteral("Type d'événement"), this));
    m_eventBox = new QComboBox(this);
    m_eventBox->setObjectName(QStringLiteral("activitiesEvent"));
    auto* periodColumn = new QVBoxLayout;
    periodColumn->addWidget(PlainLabel::create(QStringLiteral("Période"), this));
    m_periodBox = new QComboBox(this);
    m_periodBox->setObjectName(QStringLiteral("activitiesPeriod"));
    fillBoxes(m_eventBox, m_periodBox);
    // Selecting from code does not emit `activated`, which is reserved for the user's choice, so
    // setting the default starts no load here.
    m_periodBox->setCurrentIndex(int(periodChoices().indexOf(7)));
    eventColumn->addWidget(m_eventBox);
    periodColumn->addWidget(m_periodBox);
    boxes->addLayout(eventColumn, 1);
    boxes->addLayout(periodColumn, 1);
    root->addLayout(boxes);
    // The event is a client-side filter, so the loaded cards are enough.
    connect(m_eventBox, &QComboBox::activated, this, [this] {
        m_event = m_eventBox->currentData().toString();
        applyFilter();
    });
    // A longer period may need entries that were not loaded, so this choice asks for the list
    // again.
    connect(m_periodBox, &QComboBox::activated, this, [this] {
        m_period = m_periodBox->currentData().toInt();
        loadAllActivities();
    });

    // refresh() addresses these pages by number: loading 0, error 1, content 2, in the order they
    // are added.
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(LoadStatePages::loading(m_stack, QStringLiteral("activitiesLoading")));
    const LoadStatePages::Failed failed = LoadStatePages::failed(
        m_stack, QStringLiteral("activitiesErrorText"), QStringLiteral("activitiesRetry"),
        [this] { loadAllActivities(); }, {.pageName = QStringLiteral("activitiesError"), .retryIcon = true});
    m_errorText = failed.message;
    m_errorText->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().error.name()));
    m_stack->addWidget(failed.widget);

    // The empty notice and the list share one scrollable page, so pulling to reload works even
    // when there is nothing to show.
    auto* content = new QWidget;
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 16, 0, 16);
    auto* empty = new QWidget(content);
    empty->setObjectName(QStringLiteral("activitiesEmpty"));
    auto* emptyColumn = new QVBoxLayout(empty);
    auto* history = new QLabel(empty);
    QColor half = AppTheme::current().primary;
    half.setAlphaF(0.5);
    history->setPixmap(AppIcons::pixmap(QStringLiteral("history"), 64, half));
    history->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(history);
    m_emptyText = PlainLabel::create(QString(), empty, QStringLiteral("activitiesEmptyText"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(m_emptyText);
    contentColumn->addWidget(empty);
    m_list = new QWidget(content);
    m_list->setObjectName(QStringLiteral("activitiesList"));
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(8);
    contentColumn->addWidget(m_list);
    contentColumn->addStretch(1);
    m_stack->addWidget(new RefreshScrollArea(content, [self = QPointer(this)]() -> QCoro::Task<> {
        if (self) co_await self->loadAllActivities();
    }));
    // What was just done anywhere is in the log.
    new ChangeFollower(m_stack, {ApiEndpoints::activities()}, [this] { loadAllActivities(); });
    root->addWidget(m_stack, 1);

    refresh();
    // The shell's factory creates the page without a parent, so a lookup from inside the
    // constructor would have no ancestors to search. By the next event loop turn the caller has
    // had the chance to place the page. The signal is connected before the load, so state changes
    // made during it reach refresh().
    QTimer::singleShot(0, this, [this] {
        m_cubit = Scope::of<ActivitiesCubit>(this);
        if (m_cubit) connect(m_cubit, &ActivitiesCubit::changed, this, &AllActivitiesPage::refresh);
        loadAllActivities();
    });
}

// Two sources count: the page's own flag, set around its request, and the cubit's state, which
// also covers a load started elsewhere.
bool AllActivitiesPage::isLoading() const { return m_loadingFlag || (m_cubit && m_cubit->state().isLoading); }

// Does nothing until the deferred start has found a cubit. The outcome, list or error, is left in
// the cubit's state and picked up by the refresh() at the end.
QCoro::Task<> AllActivitiesPage::loadAllActivities() {
    if (!m_cubit) co_return;
    QPointer self(this);
    QPointer<ActivitiesCubit> cubit(m_cubit);
    // Set before refresh(), so the loading page appears at once rather than when the cubit first
    // reports.
    m_loadingFlag = true;
    refresh();
    // Narrows the log to the current school section: its API id when it has one, else its route
    // id. Without a section the value stays empty and the request is made with no such limit.
    std::optional<QString> degreeSchoolId;
    if (auto* degreeSchools = Scope::of<DegreeSchoolCubit>(this); degreeSchools && degreeSchools->state())
        degreeSchoolId = degreeSchools->state()->apiUuid().value_or(degreeSchools->state()->routeId());
    const int days = m_period;
    co_await cubit->loadRecentActivities(days, degreeSchoolId);
    // The page may have been closed during the request; from here on members are used again.
    if (!self) co_return;
    m_loadingFlag = false;
    refresh();
}

// Checks run in order of priority: loading hides everything, then an error hides any older list,
// and last comes the content. Called on every cubit change as well as around a load, so it has to
// be cheap when nothing is new.
void AllActivitiesPage::refresh() {
    if (isLoading()) {
        m_stack->setCurrentIndex(0);
        return;
    }
    if (m_cubit && m_cubit->state().error) {
        m_errorText->setText(QStringLiteral("Erreur: ") + *m_cubit->state().error);
        m_stack->setCurrentIndex(1);
        return;
    }
    const QList<ActivityModel> all = m_cubit ? m_cubit->state().activities : QList<ActivityModel>();
    // Cards are rebuilt when the list differs or the number of cards does not fit it. Otherwise
    // the existing widgets stay and the filter is simply applied again.
    if (!(all == m_shownList) || m_cards.size() != all.size()) {
        m_shownList = all;
        rebuildCards();
    }
    applyFilter();
    m_stack->setCurrentIndex(2);
}

// Creates the cards in list order, so that m_cards[i] shows m_shownList[i]; applyFilter() depends
// on this pairing. The old cards are deleted by the event loop, not on the spot, so a rebuild does
// not destroy a widget whose event is still being handled.
void AllActivitiesPage::rebuildCards() {
    for (QWidget* card : m_cards) card->deleteLater();
    m_cards.clear();
    // Read once for the whole list, so two entries of the same moment cannot get different ages.
    const QDateTime now = fixedNow().value_or(QDateTime::currentDateTime());
    const AppTheme& theme = AppTheme::current();
    for (const ActivityModel& a : m_shownList) {
        const QColor colour = eventColor(a.event);
        // The event's colour at a tenth of its opacity, used behind both the icon and the chip.
        QColor faint = colour;
        faint.setAlphaF(0.1);
        auto* card = new QFrame(m_list);
        card->setObjectName(QStringLiteral("activityCard"));
        card->setStyleSheet(
            QStringLiteral("#activityCard { border: 1px solid %1; border-radius: 10px; background: %2; }")
                .arg(theme.divider.name(), theme.cardColour.name()));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(12, 8, 12, 8);
        auto* badge = new QLabel(card);
        badge->setFixedSize(36, 36);
        badge->setAlignment(Qt::AlignCenter);
        badge->setPixmap(AppIcons::pixmap(eventIcon(a.event), 20, colour));
        // A radius of 18 is half the 36 px side, which turns the square label into a disc.
        badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 18px;").arg(faint.name(QColor::HexArgb)));
        row->addWidget(badge, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = PlainLabel::create(a.activityDescription(), card, QStringLiteral("activityTitle"));
        QFont medium = title->font();
        medium.setWeight(QFont::Medium);
        title->setFont(medium);
        texts->addWidget(title);
        texts->addWidget(PlainLabel::create(a.subjectName(), card, QStringLiteral("activitySubject")));
        auto* by = PlainLabel::create(
            QStringLiteral("Par ") + a.causerName() + QStringLiteral(" • ") + timeAgo(a.createdAt, now), card,
            QStringLiteral("activityBy"));
        QFont small = by->font();
        // Whole-number arithmetic: 33 / 4 gives 8, plus 1 makes 9 points.
        small.setPointSize(11 * 3 / 4 + 1);
        by->setFont(small);
        by->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText.name()));
        texts->addWidget(by);
        row->addLayout(texts, 1);
        auto* chip = PlainLabel::create(eventLabel(a.event), card, QStringLiteral("activityChip"), false);
        chip->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 2px 8px;")
                                .arg(faint.name(QColor::HexArgb), colour.name()));
        row->addWidget(chip, 0, Qt::AlignTop);
        // Taken before the card is appended, so the first card gets 0 and the number equals its
        // position in m_shownList.
        card->setProperty("activityIndex", int(m_cards.size()));
        m_listLayout->addWidget(card);
        m_cards << card;
    }
}

void AllActivitiesPage::applyFilter() {
    // Filtering shows and hides the cards built for the list: no request, nothing rebuilt.
    const QString needle = m_search.toLower();
    int shown = 0;
    // Bounded by both lists, so a difference in length cannot lead to an index out of range.
    for (int i = 0; i < m_cards.size() && i < m_shownList.size(); ++i) {
        const ActivityModel& a = m_shownList[i];
        const bool eventOk = m_event == QLatin1String("Tous") || a.event == m_event;
        const bool searchOk = needle.isEmpty() || a.activityDescription().toLower().contains(needle) ||
                              a.subjectName().toLower().contains(needle) || a.causerName().toLower().contains(needle);
        m_cards[i]->setVisible(eventOk && searchOk);
        shown += eventOk && searchOk ? 1 : 0;
    }
    // The parent is the box holding icon and text, so both appear or vanish together.
    m_emptyText->parentWidget()->setVisible(shown == 0);
    // Tells apart a log with no entries from one whose entries are all hidden by the filters.
    m_emptyText->setText(m_shownList.isEmpty() ? QStringLiteral("Aucune activité récente")
                                               : QStringLiteral("Aucune activité ne correspond à vos filtres"));
}

// Offers the same two choices as the page in a dialog. An event change filters the cards behind
// the dialog straight away, while a period change is stored and waits for an accepted dialog to be
// loaded.
QCoro::Task<> AllActivitiesPage::showFilterDialog() {
    QPointer self(this);
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("activitiesFilterDialog"));
    dialog->setWindowTitle(QStringLiteral("Filtres"));
    auto* column = new QVBoxLayout(dialog);
    auto* heading = PlainLabel::create(QStringLiteral("Filtres"), dialog, QStringLiteral("activitiesFilterTitle"));
    heading->setFont(AppTheme::current().font(AppTheme::TextRole::titleLarge));
    column->addWidget(heading);
    column->addWidget(PlainLabel::create(QStringLiteral("Type d'événement"), dialog));
    auto* event = new QComboBox(dialog);
    event->setObjectName(QStringLiteral("activitiesFilterEvent"));
    column->addWidget(event);
    column->addWidget(PlainLabel::create(QStringLiteral("Période"), dialog));
    auto* period = new QComboBox(dialog);
    period->setObjectName(QStringLiteral("activitiesFilterPeriod"));
    column->addWidget(period);
    fillBoxes(event, period);
    // findData() gives -1 for a value that is not in the box; the lower bound of 0 then selects
    // the first entry instead of none.
    event->setCurrentIndex(std::max(0, event->findData(m_event)));
    period->setCurrentIndex(std::max(0, period->findData(m_period)));
    connect(event, &QComboBox::activated, this, [this, event] {
        m_event = event->currentData().toString();
        // Keeps the page's box in step. This does not emit `activated`, so the page's own handler
        // does not run a second time.
        m_eventBox->setCurrentIndex(event->currentIndex());
        applyFilter();
    });
    connect(period, &QComboBox::activated, this, [this, period] {
        m_period = period->currentData().toInt();
        m_periodBox->setCurrentIndex(period->currentIndex());
    });
    auto* buttons = new QHBoxLayout;
    auto* reset = new QPushButton(QStringLiteral("Réinitialiser"), dialog);
    reset->setObjectName(QStringLiteral("activitiesFilterReset"));
    auto* apply = new QPushButton(QStringLiteral("Appliquer"), dialog);
    apply->setObjectName(QStringLiteral("activitiesFilterApply"));
    buttons->addWidget(reset);
    buttons->addStretch(1);
    buttons->addWidget(apply);
    column->addLayout(buttons);
    // Restores "Tous" and 7 days in the state and in the page's boxes, then accepts, so a reset
    // takes the same path as "Appliquer" and loads again. The dialog's own boxes are left alone
    // because it closes here.
    connect(reset, &QPushButton::clicked, dialog, [this, dialog] {
        m_event = QStringLiteral("Tous");
        m_period = 7;
        m_eventBox->setCurrentIndex(0);
        m_periodBox->setCurrentIndex(int(periodChoices().indexOf(7)));
        dialog->accept();
    });
    connect(apply, &QPushButton::clicked, dialog, &QDialog::accept);
    const int result = co_await Dialogs::open(dialog);
    // The page can go away while the dialog is open, so `self` is tested before members are used.
    // A dialog closed without being accepted starts no request.
    if (!self || result != QDialog::Accepted) co_return;
    // Applied before the load, so the filter also holds when loadAllActivities() returns early for
    // want of a cubit.
    applyFilter();
    co_await loadAllActivities();
}
