/*
 * Shows weekly course hours as one card per teacher: every teacher, with totals, search and class
 * filter, for a user who may view them all, otherwise just the user's own. start() runs once after
 * the first show; it finds or creates the cubit, reads the permissions and calls load(), which
 * fills the cubit and then the study days, study hours and availabilities. Changes of the cubit
 * come back through refresh(), which picks the page and updates the cards and the courses tab.
 * Choosing a class reloads the hours for that class and opens its workspace. The network work runs
 * in coroutines that test a QPointer to the view before they touch it again after a wait.
 */
#include "features/timetable_checks/presentation/pages/teachers_weekly_hours_view.h"

#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/schools/presentation/utils/degree_school_context_ids.h"
#include "features/teacher_loads/presentation/state/teachers_weekly_hours_cubit.h"
#include "features/timetable_checks/domain/teacher_availability_lookup.h"
#include "features/timetable_checks/presentation/widgets/check_view_parts.h"
#include "features/timetable_checks/presentation/widgets/teacher_hours_card.h"
#include "features/timetable_rules/data/datasources/course_study_hours_remote_datasource.h"
#include "features/timetable_rules/data/datasources/study_days_remote_datasource.h"
#include "features/timetable_rules/data/datasources/study_hours_remote_datasource.h"
#include "features/timetable_rules/data/datasources/teacher_availabilities_remote_datasource.h"
#include "features/timetable_rules/data/models/course_study_hours_model.h"
#include "features/timetable_rules/data/models/degree_school_study_days_selection.h"
#include "features/timetable_rules/domain/course_study_hours_helper.h"
#include "shell/class_workspace_entry.h"
#include "shell/home_content_hooks.h"

#include "core/navigation/dialogs.h"
#include "core/navigation/snack_bar.h"
#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/storage/token_storage.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/api_context_ids.h"
#include "core/utils/json_parse.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/home_icon_button.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/load_state_pages.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/numeric_field.h"
#include "core/widgets/save_cancel_row.h"

#include <QBoxLayout>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

using CheckViewParts::css;
using CheckViewParts::plain;

// A missing field or one that yields no text gives an empty string, so callers need just one
// isEmpty() test.
QString userText(const JsonObject& user, const char* key) {
    return JsonParse::asText(JsonParse::field(user, key)).value_or(QString()).trimmed();
}

// Builds one totals card and hands its two labels back through the pointers. The caption is set
// here, while the value stays empty until refreshChrome() writes it. Both labels ignore their text
// width, so three cards can share a row equally and a long value cannot widen the view.
QWidget* statCard(const QString& label, QLabel** value, QLabel** caption, const QString& icon, const QColor& colour,
                  QWidget* parent) {
    const AppTheme& theme = AppTheme::current();
    auto* card = new QFrame(parent);
    card->setStyleSheet(QStringLiteral("QFrame { background: %1; border-radius: 10px; }").arg(css(theme.divider, 0.4)));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(8, 6, 8, 6);
    column->setSpacing(0);
    auto* iconLabel = new QLabel(card);
    iconLabel->setPixmap(AppIcons::pixmap(icon, 18, colour));
    column->addWidget(iconLabel);
    *value = plain(QStringLiteral("statValue"), card, false);
    (*value)->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
    (*value)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(*value);
    *caption = plain(QStringLiteral("statLabel"), card, false);
    (*caption)->setText(label);
    (*caption)->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(theme.secondaryText.name()));
    (*caption)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(*caption);
    return card;
}

}  // namespace

// Builds the whole widget tree without any network call. m_holder is still null here, so the
// closing refresh() shows the loading page and hides the totals. The days and hours given in the
// inputs are sorted and serve until loadAvailabilityContext() brings the section's own.
TeachersWeeklyHoursView::TeachersWeeklyHoursView(Inputs inputs, QWidget* parent)
    : QWidget(parent), m_inputs(std::move(inputs)) {
    setObjectName(QStringLiteral("teachersWeeklyHoursView"));
    const AppTheme& theme = AppTheme::current();
    m_days = m_inputs.studyDays;
    m_hours = m_inputs.studyHours;
    std::stable_sort(m_days.begin(), m_days.end(), StudyDayModel::compareByOrder);
    std::stable_sort(m_hours.begin(), m_hours.end(), StudyHourModel::compareByStartTime);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, 8, 12, 8);
    root->setSpacing(6);
    auto* header = new QHBoxLayout;
    header->addWidget(CheckViewParts::backButton(QStringLiteral("weeklyHoursBack"), this, m_inputs.onBack));
    m_title = CheckViewParts::headerTitle(QStringLiteral("weeklyHoursViewTitle"), this);
    header->addWidget(m_title, 1);
    m_priorities = HomeIconButton::create(
        QStringLiteral("weeklyHoursPriorities"), QStringLiteral("low_priority"), QStringLiteral("Priorités"),
        [this] {
            // refresh() shows this button to users who may both view all and manage. The press
            // tests the right to manage again, and does nothing when the host gave no
            // onOpenPriority.
            if (m_mayManage && m_inputs.onOpenPriority) m_inputs.onOpenPriority();
        },
        this, theme.primary);
    header->addWidget(m_priorities);
    // The field is passed by the address of its pointer because it is created further down; the
    // toggle must not read that pointer before the constructor has set it.
    m_searchToggle = CheckViewParts::searchToggle(QStringLiteral("weeklyHoursSearchToggle"), this, &m_searchOpen,
                                                  &m_searchField, [this] { refresh(); });
    header->addWidget(m_searchToggle);
    header->addWidget(HomeIconButton::create(
        QStringLiteral("weeklyHoursRefresh"), QStringLiteral("refresh"), QStringLiteral("Actualiser"),
        [this] { load(); }, this));
    root->addLayout(header);

    m_allOnly = new QWidget(this);
    auto* allColumn = new QVBoxLayout(m_allOnly);
    allColumn->setContentsMargins(0, 0, 0, 0);
    allColumn->setSpacing(4);
    m_searchRow = new QWidget(m_allOnly);
    auto* searchLine = new QHBoxLayout(m_searchRow);
    searchLine->setContentsMargins(0, 0, 0, 0);
    m_searchField = new QLineEdit(m_searchRow);
    m_searchField->setObjectName(QStringLiteral("weeklyHoursSearchField"));
    m_searchField->setPlaceholderText(QStringLiteral("Rechercher…"));
    m_searchField->setClearButtonEnabled(true);
    m_searchField->addAction(AppIcons::icon(QStringLiteral("search")), QLineEdit::LeadingPosition);
    // Typing filters the teachers already loaded, so a key press costs no request.
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_search = text;
        rebuildCards();
    });
    searchLine->addWidget(m_searchField);
    allColumn->addWidget(m_searchRow);

    m_chrome = new QWidget(m_allOnly);
    m_chrome->setObjectName(QStringLiteral("weeklyHoursChrome"));
    auto* chromeColumn = new QVBoxLayout(m_chrome);
    chromeColumn->setContentsMargins(0, 0, 0, 0);
    chromeColumn->setSpacing(4);
    m_progress = new QProgressBar(m_chrome);
    m_progress->setObjectName(QStringLiteral("weeklyHoursProgress"));
    // A range of 0 to 0 makes Qt draw a busy bar without a percentage, as the length of a load is
    // unknown.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(3);
    chromeColumn->addWidget(m_progress);
    auto* icons = new QHBoxLayout;
    icons->setSpacing(2);
    // The teachers, hours and grid icons share this toggle: pressing one of them opens or closes
    // the same totals row, so a row opened with one can be closed with another.
    const auto toggleTotals = [this] {
        m_totalsOpen = !m_totalsOpen;
        refreshChrome();
    };
    m_chromeTeachers = HomeIconButton::create(QStringLiteral("chromeTeachers"), QStringLiteral("groups"), QString(),
                                              toggleTotals, m_chrome);
    m_chromeHours = HomeIconButton::create(QStringLiteral("chromeHours"), QStringLiteral("schedule"), QString(),
                                           toggleTotals, m_chrome);
    m_chromeGrid = HomeIconButton::create(QStringLiteral("chromeGrid"), QStringLiteral("grid_on"), QString(),
                                          toggleTotals, m_chrome);
    m_chromeClasses = HomeIconButton::create(
        QStringLiteral("chromeClasses"), QStringLiteral("class"), QString(),
        [this] {
            m_classFilterOpen = !m_classFilterOpen;
            refreshChrome();
        },
        m_chrome);
    for (QToolButton* b : {m_chromeTeachers, m_chromeHours, m_chromeGrid, m_chromeClasses}) icons->addWidget(b);
    m_classesBadge = plain(QStringLiteral("chromeClassesBadge"), m_chrome, false);
    m_classesBadge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 0 5px; "
                                                 "font-size: 10px; font-weight: 700;")
                                      .arg(theme.error.name(), theme.onError.name()));
    icons->addWidget(m_classesBadge);
    icons->addStretch(1);
    chromeColumn->addLayout(icons);
    m_stats = new QWidget(m_chrome);
    m_stats->setObjectName(QStringLiteral("weeklyHoursStats"));
    auto* statsColumn = new QVBoxLayout(m_stats);
    statsColumn->setContentsMargins(0, 0, 0, 0);
    auto* statsRow = new QHBoxLayout;
    // The captions of the first two cards stay fixed, so their pointers are dropped here. The
    // third is kept in m_statGridLabel, because refreshChrome() writes the size of the grid into
    // it.
    QLabel* dummy = nullptr;
    statsRow->addWidget(statCard(QStringLiteral("Enseignants"), &m_statTeachers, &dummy, QStringLiteral("groups"),
                                 theme.primary, m_stats),
                        1);
    statsRow->addWidget(statCard(QStringLiteral("H. cours"), &m_statHours, &dummy, QStringLiteral("schedule"),
                                 QColor(0x00, 0x89, 0x7B), m_stats),
                        1);
    statsRow->addWidget(statCard(QStringLiteral("Grille"), &m_statGrid, &m_statGridLabel, QStringLiteral("grid_on"),
                                 QColor(0xE6, 0x4A, 0x19), m_stats),
                        1);
    statsColumn->addLayout(statsRow);
    m_overflow = plain(QStringLiteral("weeklyHoursOverflow"), m_stats);
    m_overflow->setStyleSheet(QStringLiteral("color: %1; font-weight: 700; font-size: 11px;").arg(theme.error.name()));
    statsColumn->addWidget(m_overflow);
    chromeColumn->addWidget(m_stats);
    m_classFilter = new QScrollArea(m_chrome);
    m_classFilter->setObjectName(QStringLiteral("weeklyHoursClassFilter"));
    m_classFilter->setWidgetResizable(true);
    m_classFilter->setFrameShape(QFrame::NoFrame);
    m_classFilter->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent because setWidget() below hands it to the scroll area, which then
    // owns it.
    m_classChips = new QWidget;
    new FlowLayout(m_classChips, 6);
    m_classChips->layout()->setContentsMargins(0, 0, 0, 0);
    m_classFilter->setWidget(m_classChips);
    chromeColumn->addWidget(m_classFilter);
    allColumn->addWidget(m_chrome);
    if (QWidget* strip = HomeContentHooks::createQuickShortcuts(HomeShortcutStrip::teacherHours, m_allOnly))
        allColumn->addWidget(strip);
    m_tabs = new QTabBar(m_allOnly);
    m_tabs->setObjectName(QStringLiteral("weeklyHoursTabs"));
    m_tabs->addTab(QStringLiteral("Enseignants"));
    m_tabs->addTab(QStringLiteral("Cours"));
    m_tabs->setExpanding(true);
    // The courses tab needs exactly one chosen class. The signal comes after the tab has changed,
    // so a refused change is put back to 0 with signals blocked; without the blocker this handler
    // would run a second time from inside itself. refresh() then runs for accepted and refused
    // changes alike.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index == 1 && m_chosenClassIds.size() != 1) {
            QSignalBlocker block(m_tabs);
            m_tabs->setCurrentIndex(0);
            SnackBar::show(this, QStringLiteral("Cochez une classe pour ouvrir l’onglet Cours."));
        }
        refresh();
    });
    allColumn->addWidget(m_tabs);
    root->addWidget(m_allOnly);

    // The order of adding fixes the page numbers that refresh() uses: 0 is loading, 1 the error
    // with its retry button, 2 the content. A page added in between would shift them.
    m_body = new QStackedWidget(this);
    auto* loading = new LoadingIndicator(m_body);
    loading->setObjectName(QStringLiteral("weeklyHoursLoading"));
    m_body->addWidget(loading);
    LoadStatePages::FailedLook failedLook;
    failedLook.icon = QStringLiteral("cloud_off");
    const LoadStatePages::Failed failed = LoadStatePages::failed(
        m_body, QStringLiteral("weeklyHoursError"), QStringLiteral("weeklyHoursRetry"), [this] { load(); }, failedLook);
    m_errorText = failed.message;
    failed.retry->setIcon(AppIcons::icon(QStringLiteral("refresh"), theme.onPrimary));
    m_body->addWidget(failed.widget);

    // Here too the order counts: page 0 holds the teachers and page 1 the courses, matching the
    // numbers of the tabs.
    m_tabPages = new QStackedWidget(m_body);
    auto* teachersPage = new QWidget(m_tabPages);
    auto* grid = new QGridLayout(teachersPage);
    grid->setContentsMargins(0, 0, 0, 0);
    m_list = new QScrollArea(teachersPage);
    m_list->setObjectName(QStringLiteral("weeklyHoursList"));
    m_list->setWidgetResizable(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listContent = new QWidget;
    m_listColumn = new QVBoxLayout(m_listContent);
    m_listColumn->setContentsMargins(0, 0, 0, 0);
    m_listColumn->setSpacing(6);
    m_empty = plain(QStringLiteral("weeklyHoursEmpty"), m_listContent);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText.name()));
    // The empty message and the stretch are added first, but ensureCards() inserts cards at index
    // m_cards.size(), which keeps both of them below the last card.
    m_listColumn->addWidget(m_empty);
    m_listColumn->addStretch(1);
    m_list->setWidget(m_listContent);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { ensureCards(); });
    grid->addWidget(m_list, 0, 0);
    // Shares grid cell 0,0 with the list and is added after it, so it lies on top. During a reload
    // the old cards stay visible through the half transparent ground instead of giving way to a
    // blank page.
    m_overlay = new QWidget(teachersPage);
    m_overlay->setObjectName(QStringLiteral("weeklyHoursOverlay"));
    m_overlay->setAttribute(Qt::WA_StyledBackground);
    m_overlay->setStyleSheet(QStringLiteral("#weeklyHoursOverlay { background: %1; }").arg(css(theme.surface, 0.55)));
    auto* overlayColumn = new QVBoxLayout(m_overlay);
    overlayColumn->addWidget(new LoadingIndicator(m_overlay), 0, Qt::AlignCenter);
    grid->addWidget(m_overlay, 0, 0);
    m_tabPages->addWidget(teachersPage);
    m_coursesTab = new QWidget(m_tabPages);
    m_coursesTab->setObjectName(QStringLiteral("weeklyHoursCoursesTab"));
    m_coursesColumn = new QVBoxLayout(m_coursesTab);
    m_coursesColumn->setContentsMargins(0, 0, 0, 0);
    m_tabPages->addWidget(m_coursesTab);
    m_body->addWidget(m_tabPages);
    root->addWidget(m_body, 1);

    refresh();
}

TeachersWeeklyHoursView::~TeachersWeeklyHoursView() = default;

void TeachersWeeklyHoursView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // After the first frame: the holders are found once the view sits in its page.
    if (!m_started) QTimer::singleShot(0, this, [this] { start(); });
    // Runs after the pending layout work of the show, when the viewport height used by
    // ensureCards() is closer to the real one.
    QTimer::singleShot(0, this, [this] { ensureCards(); });
}

// A view hidden and shown again before the timer fires queues two calls; the m_started test lets
// one of them do the work, so the signals are not connected twice.
void TeachersWeeklyHoursView::start() {
    if (m_started) return;
    m_started = true;
    m_holder = Scope::of<TeachersWeeklyHoursCubit>(this);
    // Uses the cubit of a surrounding scope when there is one, so its state is shared. Otherwise
    // the view creates its own, as its child, and provides it in its own scope.
    if (!m_holder) {
        auto* own = new TeachersWeeklyHoursCubit(this);
        Scope::provide<TeachersWeeklyHoursCubit>(this, own);
        m_holder = own;
    }
    connect(m_holder, &StateHolder::changed, this, [this] { refresh(); });
    m_degreeSchools = Scope::of<DegreeSchoolCubit>(this);
    // Another section shows other loads: they are read again, so an edit never mixes the two.
    if (m_degreeSchools)
        connect(m_degreeSchools, &StateHolder::changed, this, [this] {
            // The refresh shows the new section's title at once; load() then takes longer to bring
            // its hours.
            refresh();
            load();
        });
    // Must come before load(): loadAvailabilityContext() chooses between the records of all
    // teachers and the user's own from m_mayViewAll and m_userId, which are set here.
    loadPermissions();
    load();
}

// Permissions and user given in the inputs win over the stored ones. m_userIds keeps both
// identifiers, because a teacher record may match either, while m_userId is the single one sent to
// the server, the uuid first. With uuid "ab" and id "7", the set holds both and m_userId is "ab";
// without a uuid, m_userId is "7". With no user both stay empty, and nobody counts as the current
// user.
void TeachersWeeklyHoursView::loadPermissions() {
    const AgentPermissions permissions = m_inputs.permissions ? *m_inputs.permissions : AgentPermissions::load();
    const std::optional<JsonObject> user = m_inputs.user ? m_inputs.user : TokenStorage::getUserData();
    m_mayViewAll = permissions.canViewAllTeacherWeeklyHours();
    m_mayManage = permissions.canManageTeacherWeeklyHours();
    m_userIds.clear();
    m_userId.reset();
    if (user) {
        const QString uuid = userText(*user, "uuid");
        const QString id = userText(*user, "id");
        for (const QString& v : {uuid, id})
            if (!v.isEmpty()) m_userIds.insert(v);
        if (!uuid.isEmpty())
            m_userId = uuid;
        else if (!id.isEmpty())
            m_userId = id;
    }
    refresh();
    rebuildCards();
}

// A user who sees just their own hours gets a fixed title, whatever the section. For the others a
// section title that is blank after trimming falls back to the general heading.
QString TeachersWeeklyHoursView::title() const {
    if (!m_mayViewAll) return QStringLiteral("Votre charge horaire");
    if (m_degreeSchools && m_degreeSchools->state() && !m_degreeSchools->state()->title.trimmed().isEmpty())
        return m_degreeSchools->state()->title;
    return QStringLiteral("Charge hebdomadaire des enseignants");
}

// The counter works as a signal: a reload happens when the value changes to something above zero.
// Going from 0 to 1 reloads, setting 1 again does not, and going back to 0 is stored silently, so
// that a later 1 reloads once more. Only the hours are read again, not the days or availabilities.
void TeachersWeeklyHoursView::setReloadCounter(int counter) {
    const int previous = m_reloadCounter;
    m_reloadCounter = counter;
    // Before its start the view has no holder yet: its first load reads the loads anyway.
    if (counter != previous && counter > 0 && m_holder) reloadHours();
}

// Full load, in an order that matters: section and school year first, then the hours for them,
// then the availability context, which needs the section. Does nothing before start() has set a
// holder.
QCoro::Task<> TeachersWeeklyHoursView::load() {
    QPointer self(this);
    if (!m_holder) co_return;
    // Each full load takes a new number. loadAvailabilityContext() notes the number when it begins
    // and drops its answers if another load has raised it in the meantime.
    const int generation = ++m_loadGeneration;
    // Tells the cards that availabilities are still on their way. Each way out that leaves the
    // view alive has to clear it, or the cards would stay in that state; with a section,
    // loadAvailabilityContext() does so.
    m_availabilityLoading = true;
    updateCards();
    try {
        const std::optional<QString> section = co_await DegreeSchoolContextIds::degreeSchoolUuidFromContext(this);
        if (!self) co_return;
        const std::optional<QString> year = co_await ApiContextIds::currentSchoolYearUuid();
        if (!self || !m_holder) co_return;
        // Kept as members because later actions rely on them: reloadHours() and
        // ensureAvailabilityFor() reuse the section, and editAssignment() saves with both.
        m_sectionId = section;
        m_schoolYearId = year;
        QPointer<TeachersWeeklyHoursCubit> holder = m_holder;
        const QStringList classIds(m_chosenClassIds.begin(), m_chosenClassIds.end());
        co_await holder->load(section, year, classIds);
        if (!self) co_return;
        // Without a section there is no context to read, so the waiting state ends here, unless a
        // newer load has started and now owns that flag.
        if (section) {
            const QString id = *section;
            co_await loadAvailabilityContext(id);
        } else if (generation == m_loadGeneration) {
            m_availabilityLoading = false;
            updateCards();
        }
    } catch (...) {
        if (!self) co_return;
        m_availabilityLoading = false;
        updateCards();
        SnackBar::show(this, UserFacingError::message(std::current_exception()));
    }
}

// Makes three independent reads, each with its own catch, so a failure of one does not stop the
// others. The results gather in local variables and reach the members together at the end, so the
// cards never see new days beside old availabilities. Errors stay silent, since the hours can be
// shown without this context.
QCoro::Task<> TeachersWeeklyHoursView::loadAvailabilityContext(QString sectionId) {
    QPointer self(this);
    const int generation = m_loadGeneration;
    QList<StudyDayModel> days = m_days;
    QList<StudyHourModel> hours = m_hours;
    // Starts empty, unlike the days and hours, which start from the current values. If the
    // availability read fails, the old records are therefore cleared rather than left beside
    // teachers of another section.
    QHash<QString, TeacherAvailabilityModel> map;
    // The right and the user id are copied before the first wait, so the whole run works with one
    // consistent choice.
    const bool viewAll = m_mayViewAll;
    const std::optional<QString> userId = m_userId;
    try {
        const StudyDaysRemoteDataSource remote{ApiClient()};
        const DegreeSchoolStudyDaysSelection selection = co_await remote.getDegreeSchoolStudyDays(sectionId);
        days = selection.studyDays;
        std::stable_sort(days.begin(), days.end(), StudyDayModel::compareByOrder);
    } catch (...) {
    }
    try {
        const StudyHoursRemoteDataSource remote{ApiClient()};
        QList<StudyHourModel> answer = co_await remote.getStudyHoursByDegreeSchool(sectionId);
        // An empty answer keeps the hours known so far. The days above differ: there, an answer
        // replaces the old list even when it is empty.
        if (!answer.isEmpty()) {
            std::stable_sort(answer.begin(), answer.end(), StudyHourModel::compareByStartTime);
            hours = answer;
        }
    } catch (...) {
    }
    try {
        const TeacherAvailabilitiesRemoteDataSource remote{ApiClient()};
        if (viewAll) {
            const QList<TeacherAvailabilityModel> records = co_await remote.getByDegreeSchool(sectionId);
            for (const TeacherAvailabilityModel& r : records)
                if (!r.userId.trimmed().isEmpty()) map.insert(r.userId.trimmed(), r);
        } else if (userId && !userId->isEmpty()) {
            const QString user = *userId;
            const TeacherAvailabilityModel record = co_await remote.getForTeacher(sectionId, user);
            if (!record.userId.trimmed().isEmpty()) map.insert(record.userId.trimmed(), record);
        }
    } catch (...) {
    }
    if (!self) co_return;
    // A newer full load (another section) sets the context of its own.
    if (generation != m_loadGeneration) co_return;
    m_days = days;
    m_hours = hours;
    m_availabilities = map;
    m_availabilityLoading = false;
    // Cards hold their own copy of the availability, so replacing the map does not reach them. A
    // teacher missing from the new map gets an empty value, which clears what the card had.
    for (TeacherHoursCard* card : std::as_const(m_cards)) {
        const TeacherAvailabilityModel* a = availabilityFor(card->teacher().id);
        card->setAvailability(a ? std::optional(*a) : std::nullopt);
    }
    updateCards();
}

// The light reload, for a changed class, a raised counter or a change in the class workspace. It
// reads the hours again and leaves days, study hours and availabilities alone. The section of the
// last full load is reused if known, so the hours stay in the section on screen; the school year
// is asked for again.
QCoro::Task<> TeachersWeeklyHoursView::reloadHours() {
    QPointer self(this);
    if (!m_holder) co_return;
    try {
        std::optional<QString> section = m_sectionId;
        if (!section) section = co_await DegreeSchoolContextIds::degreeSchoolUuidFromContext(this);
        if (!self) co_return;
        const std::optional<QString> year = co_await ApiContextIds::currentSchoolYearUuid();
        if (!self || !m_holder) co_return;
        QPointer<TeachersWeeklyHoursCubit> holder = m_holder;
        const QStringList classIds(m_chosenClassIds.begin(), m_chosenClassIds.end());
        co_await holder->load(section, year, classIds);
    } catch (...) {
        if (self) SnackBar::show(this, UserFacingError::message(std::current_exception()));
    }
}

// An empty or blank id means all classes. The former choice is always cleared first, so the set
// never holds more than one id. m_classSwitching keeps the overlay and the progress bar visible
// from the press until the reload has ended, even if the reload fails, as reloadHours() reports
// its own errors.
QCoro::Task<> TeachersWeeklyHoursView::selectClass(std::optional<QString> classId) {
    QPointer self(this);
    m_classSwitching = true;
    m_chosenClassIds.clear();
    m_chosenClass.clear();
    if (!classId || classId->trimmed().isEmpty()) {
        if (m_tabs->currentIndex() != 0) m_tabs->setCurrentIndex(0);
    } else {
        // The id and the class record must both be set before the tab changes below: the tab
        // handler refuses the courses tab unless one class is chosen, and its refresh() builds the
        // workspace from m_chosenClass.
        m_chosenClassIds.insert(*classId);
        JsonObject record;
        record["id"] = JsonParse::modelId(Json(JsonValue::fromQString(*classId)));
        record["uuid"] = JsonValue::fromQString(*classId);
        // Just the identifiers and the section are filled in; code and title stay empty because
        // this view passes on no more than the id it was given.
        record["code"] = "";
        record["title"] = "";
        record["degree_school_id"] = JsonValue::fromQString(m_sectionId.value_or(QString()));
        m_chosenClass = JsonText::toBytes(Json(record));
        if (m_tabs->currentIndex() != 1) m_tabs->setCurrentIndex(1);
    }
    refresh();
    refreshCoursesTab();
    co_await reloadHours();
    if (!self) co_return;
    m_classSwitching = false;
    refresh();
}

// Applies the right to view first, so a user without it gets no record but their own. The search
// comes last and counts only for those who see everyone. It ignores case and outer spaces, and
// looks in name and e-mail together: " DUPONT " finds a teacher with "Dupont" in either one.
QList<TeacherWeeklyHoursModel> TeachersWeeklyHoursView::filtered() const {
    if (!m_holder) return {};
    QList<TeacherWeeklyHoursModel> out;
    for (const TeacherWeeklyHoursModel& t : m_holder->state().teachers)
        if (m_mayViewAll || isCurrentUser(t.id)) out << t;
    out = TeacherWeeklyHoursModel::sortedForDisplay(out);
    const QString q = m_search.trimmed().toLower();
    if (m_mayViewAll && !q.isEmpty()) {
        QList<TeacherWeeklyHoursModel> matched;
        for (const TeacherWeeklyHoursModel& t : std::as_const(out))
            if ((t.name + u' ' + t.email.value_or(QString())).toLower().contains(q)) matched << t;
        out = matched;
    }
    return out;
}

// Tries the exact id first, then compares without regard to case, so "AB-1" and "ab-1" are the
// same user. An empty id on either side never matches; otherwise a teacher without an id could
// pass for the user.
bool TeachersWeeklyHoursView::isCurrentUser(const QString& teacherId) const {
    const QString id = teacherId.trimmed();
    if (id.isEmpty() || m_userIds.isEmpty()) return false;
    if (m_userIds.contains(id)) return true;
    return std::any_of(m_userIds.begin(), m_userIds.end(),
                       [&](const QString& u) { return u.compare(id, Qt::CaseInsensitive) == 0; });
}

// Returns null when nothing is known for the teacher. Callers copy the record at once; the pointer
// must not be kept across a wait, because a finished load replaces m_availabilities.
const TeacherAvailabilityModel* TeachersWeeklyHoursView::availabilityFor(const QString& teacherId) const {
    return TeacherAvailabilityLookup::find(m_availabilities, teacherId);
}

// Serves a card that asks for its own teacher's availability. The right is tested before the map
// is consulted, so even a known record is withheld from a user who may not see it. No section, a
// blank id or a failed request gives an empty result instead of an error. The id is taken by
// value, since it must survive the wait.
QCoro::Task<std::optional<TeacherAvailabilityModel>> TeachersWeeklyHoursView::ensureAvailabilityFor(QString teacherId) {
    if (!m_mayViewAll && !isCurrentUser(teacherId)) co_return std::nullopt;
    if (const TeacherAvailabilityModel* known = availabilityFor(teacherId)) co_return *known;
    if (!m_sectionId || teacherId.trimmed().isEmpty()) co_return std::nullopt;
    QPointer self(this);
    const QString section = *m_sectionId;
    try {
        const TeacherAvailabilitiesRemoteDataSource remote{ApiClient()};
        const TeacherAvailabilityModel record = co_await remote.getForTeacher(section, teacherId);
        if (self) {
            const QString key = record.userId.trimmed();
            if (!key.isEmpty()) m_availabilities.insert(key, record);
            // The server may name the teacher by another identifier than the one asked for.
            // Storing the record under both spares a second request when the same card asks again.
            if (key != teacherId.trimmed()) m_availabilities.insert(teacherId.trimmed(), record);
        }
        co_return record;
    } catch (...) {
        co_return std::nullopt;
    }
}

// Asks for new weekly hours of a course, saves them as an override and loads the hours again. Both
// records are taken by value, because the card that passed them may get a new record or be deleted
// while the dialog is open.
QCoro::Task<> TeachersWeeklyHoursView::editAssignment(TeacherWeeklyHoursAssignmentModel assignment,
                                                      TeacherWeeklyHoursModel teacher) {
    if (!m_mayManage) co_return;
    const QString level = assignment.levelId.value_or(QString()).trimmed();
    const QString option = assignment.optionId.value_or(QString()).trimmed();
    // The override is saved for a level and an option, so without both there is nothing to attach
    // it to; the user is told before any dialog opens.
    if (level.isEmpty() || option.isEmpty()) {
        SnackBar::show(this, QStringLiteral("Impossible d’éditer : niveau ou option manquant pour ce cours."));
        co_return;
    }
    QPointer self(this);
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("courseHoursDialog"));
    dialog->setWindowTitle(QStringLiteral("Modifier les heures du cours"));
    auto* column = new QVBoxLayout(dialog);
    auto* heading = plain(QStringLiteral("dialogTitle"), dialog);
    heading->setText(dialog->windowTitle());
    heading->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 16px;"));
    column->addWidget(heading);
    auto* course = plain(QStringLiteral("courseHoursCourse"), dialog);
    course->setText(assignment.courseTitle.isEmpty() ? QStringLiteral("Cours") : assignment.courseTitle);
    course->setStyleSheet(QStringLiteral("font-weight: 700;"));
    column->addWidget(course);
    const QString classTitle = assignment.classTitleDisplay().value_or(QString());
    if (!classTitle.trimmed().isEmpty()) {
        auto* klass = plain(QStringLiteral("courseHoursClass"), dialog);
        klass->setText(classTitle);
        klass->setStyleSheet(
            QStringLiteral("color: %1; font-size: 11px;").arg(AppTheme::current().secondaryText.name()));
        column->addWidget(klass);
    }
    auto* fieldLabel = plain(QStringLiteral("courseHoursFieldLabel"), dialog);
    fieldLabel->setText(QStringLiteral("Heures / semaine du cours"));
    column->addWidget(fieldLabel);
    auto* fieldRow = new QHBoxLayout;
    auto* field = new QLineEdit(CourseStudyHoursHelper::formatHours(assignment.studyHours), dialog);
    field->setObjectName(QStringLiteral("courseHoursField"));
    // Hours of a week: 0 to 100, two decimals.
    NumericField::attach(field, NumericSpec::decimal(0, 100, 2));
    fieldRow->addWidget(field, 1);
    fieldRow->addWidget(new QLabel(QStringLiteral("h"), dialog));
    column->addLayout(fieldRow);
    auto* note = plain(QStringLiteral("courseHoursNote"), dialog);
    note->setText(
        QStringLiteral("Ces heures appartiennent au cours (même niveau / option), pas à l’enseignant. Elles "
                       "s’appliquent à toutes les classes concernées, par exemple 7e A et 7e B."));
    note->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(AppTheme::current().secondaryText.name()));
    column->addWidget(note);
    auto* refused = plain(QStringLiteral("courseHoursError"), dialog);
    refused->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::current().error.name()));
    refused->hide();
    column->addWidget(refused);
    addRejectAcceptRow(
        column, dialog,
        {QStringLiteral("cancelButton"), QStringLiteral("confirmButton"), QStringLiteral("Enregistrer"), false});
    // The dialog stays open with what was typed while it does not read as hours; Enter confirms
    // only what reads.
    if (auto* confirm = dialog->findChild<QPushButton*>(QStringLiteral("confirmButton"))) {
        confirm->setDefault(true);
        // Keeps the confirm button and the error line in step with the field: confirming is
        // possible only while the text reads as a number within the limits.
        const auto follow = [field, confirm, refused] {
            const NumberRead read = NumericField::read(field);
            confirm->setEnabled(read.ok());
            refused->setText(read.error);
            refused->setVisible(!read.error.isEmpty());
        };
        connect(field, &QLineEdit::textChanged, dialog, follow);
        // The dialog's own line says it: no second line under the field.
        NumericField::showMessagesWith(field, [](const QString&) {});
        // Run once by hand, because the text given to the field's constructor came before the
        // connection and sent no signal.
        follow();
    }
    dialog->setMinimumWidth(320);
    // Waits for the event loop, so that the dialog is open when the field takes the focus.
    // Selecting the text lets the first key replace the old hours.
    QTimer::singleShot(0, field, [field] {
        field->setFocus();
        field->selectAll();
    });
    const int answer = co_await Dialogs::open(dialog);
    const QString typed = field ? field->text() : QString();
    if (!self || answer != QDialog::Accepted) co_return;
    QString text = typed.trimmed();
    text.replace(u',', u'.');
    bool ok2 = false;
    const double hours = text.toDouble(&ok2);
    if (!ok2 || hours < 0) {
        SnackBar::show(this, QStringLiteral("Veuillez saisir un nombre valide."));
        co_return;
    }
    // Marks this one course of this teacher as being saved, which the cards learn through their
    // context. The key is removed after the try block, so success and failure both end the mark.
    const QString key = TeacherHoursCard::saveKey(teacher.id, assignment);
    m_savingKeys.insert(key);
    updateCards();
    // The loads shown are this section's: the override goes there, whatever is selected now.
    const std::optional<QString> section = m_sectionId;
    const std::optional<QString> year = m_schoolYearId;
    QPointer<TeachersWeeklyHoursCubit> holder = m_holder;
    const QStringList classIds(m_chosenClassIds.begin(), m_chosenClassIds.end());
    try {
        // Thrown inside the try so that a missing section or year takes the same way out as a
        // refused save: an error message, then the removal of the key.
        if (!section || !year) throw ApiException(QStringLiteral("Contexte scolaire incomplet."));
        const CourseStudyHoursRemoteDataSource remote{ApiClient()};
        const CourseStudyHoursModel item = CourseStudyHoursModel::forCourse(
            JsonParse::modelId(Json(JsonValue::fromQString(assignment.courseId))), assignment.courseId, hours);
        const QString sectionId = *section;
        const QString yearId = *year;
        const QList<CourseStudyHoursModel> items{item};
        co_await remote.saveOverrides(sectionId, items, level, option, yearId);
        if (!self) co_return;
        // The hours belong to the course, so other teachers' cards and the totals can change too;
        // loading again is what brings them up to date.
        if (holder) co_await holder->load(section, year, classIds);
        if (self)
            SnackBar::success(this, QStringLiteral("Heures du cours mises à jour : ") +
                                        CourseStudyHoursHelper::formatHours(hours) + QStringLiteral(" h / sem."));
    } catch (...) {
        if (self) SnackBar::error(this, UserFacingError::message(std::current_exception()));
    }
    if (!self) co_return;
    m_savingKeys.remove(key);
    updateCards();
}

// Brings the whole view in line with the members and the cubit's state. It may be called at any
// time, even before start(), when it stops at the loading page.
void TeachersWeeklyHoursView::refresh() {
    const AppTheme& theme = AppTheme::current();
    m_title->setText(title());
    m_priorities->setVisible(m_mayViewAll && m_mayManage);
    m_allOnly->setVisible(m_mayViewAll);
    m_searchToggle->setVisible(m_mayViewAll);
    CheckViewParts::setSearchTip(m_searchToggle, m_searchOpen);
    m_searchRow->setVisible(m_searchOpen);
    QColor coursesColour = theme.bodyText;
    // The courses tab looks disabled without a single chosen class, but stays clickable, so that
    // pressing it can show the hint to tick a class.
    if (m_chosenClassIds.size() != 1) coursesColour.setAlphaF(0.38);
    m_tabs->setTabTextColor(1, coursesColour);
    refreshChrome();
    if (!m_holder) {
        m_body->setCurrentIndex(0);
        return;
    }
    const auto& state = m_holder->state();
    // The loading and error pages appear only while there is nothing to show. If a reload fails
    // with 12 teachers on screen, the content page stays with those 12, and a running reload shows
    // the overlay instead of the loading page.
    const bool nothing = state.teachers.isEmpty() && state.courses.isEmpty();
    if (state.isLoading && nothing) {
        m_body->setCurrentIndex(0);
    } else if (state.errorMessage && nothing) {
        m_errorText->setText(*state.errorMessage);
        m_body->setCurrentIndex(1);
    } else {
        m_body->setCurrentIndex(2);
        // A user who may not view all always gets the teachers page, whatever tab is set, since
        // the tabs are hidden for them.
        m_tabPages->setCurrentIndex(m_mayViewAll && m_tabs->currentIndex() == 1 ? 1 : 0);
    }
    m_overlay->setVisible(m_classSwitching || state.isLoading);
    rebuildCards();
    refreshCoursesTab();
}

// Updates the icons, totals and class filter from the cubit's summary. The strip is hidden without
// a holder, and after a failure that left neither teachers nor classes; otherwise it stays, so its
// figures remain readable during a reload.
void TeachersWeeklyHoursView::refreshChrome() {
    if (!m_holder) {
        m_chrome->setVisible(false);
        return;
    }
    const AppTheme& theme = AppTheme::current();
    const auto& state = m_holder->state();
    const bool hidden = state.errorMessage && state.teachers.isEmpty() && state.classFilters.isEmpty();
    m_chrome->setVisible(!hidden);
    m_progress->setVisible(m_classSwitching || state.isLoading);
    const TeachersWeeklyHoursSummary& s = state.summary;
    const auto paint = [&](QToolButton* b, const QString& icon, const QString& tip, bool open, bool alert) {
        // An alert outranks the open state: an overflowing grid stays in the error colour whether
        // or not its totals are unfolded.
        const QColor colour = alert ? theme.error : open ? theme.primary : theme.secondaryText;
        b->setIcon(AppIcons::icon(icon, colour));
        b->setToolTip(tip);
        b->setAccessibleName(tip);
    };
    paint(m_chromeTeachers, QStringLiteral("groups"), QString::number(s.teacherCount) + QStringLiteral(" enseignants"),
          m_totalsOpen, false);
    paint(m_chromeHours, QStringLiteral("schedule"),
          formatHebdo(s.teacherHours) + u'/' + formatHebdo(s.assignedCourseHours) + QStringLiteral(" h. cours"),
          m_totalsOpen, false);
    // The count decides both text and plural: 0 gives "Grille horaire", 1 gives "1 classe en
    // dépassement" and 3 gives "3 classes en dépassement".
    const QString gridTip = s.overflowCount < 1 ? QStringLiteral("Grille horaire")
                                                : QString::number(s.overflowCount) + QStringLiteral(" classe") +
                                                      (s.overflowCount >= 2 ? QStringLiteral("s") : QString()) +
                                                      QStringLiteral(" en dépassement");
    paint(m_chromeGrid, QStringLiteral("grid_on"), gridTip, m_totalsOpen, s.overflowCount > 0);
    int over = 0;
    for (const WeeklyHoursClassFilter& f : state.classFilters) over += f.exceedsCapacity ? 1 : 0;
    m_chromeClasses->setVisible(!state.classFilters.isEmpty());
    const QString classesTip = over == 0 ? QStringLiteral("Classes")
                                         : QString::number(over) + QStringLiteral(" classe") +
                                               (over >= 2 ? QStringLiteral("s") : QString()) +
                                               QStringLiteral(" en dépassement");
    // The icon also counts as active while a class is chosen, so that a folded filter still shows
    // that the list is narrowed.
    paint(m_chromeClasses, QStringLiteral("class"), classesTip, m_classFilterOpen || !m_chosenClassIds.isEmpty(),
          over > 0);
    m_classesBadge->setVisible(!state.classFilters.isEmpty() && over >= 1);
    m_classesBadge->setText(QString::number(over));
    m_stats->setVisible(m_totalsOpen);
    m_statTeachers->setText(QString::number(s.teacherCount));
    m_statHours->setText(formatHebdo(s.teacherHours) + u'/' + formatHebdo(s.assignedCourseHours));
    // Without a capacity the caption has no dimensions and the value is a dash. With 5 days and 6
    // hours the caption reads "Grille 5j×6h"; the number below it comes from the summary and is
    // not multiplied here.
    m_statGridLabel->setText(s.capacity < 1
                                 ? QStringLiteral("Grille")
                                 : QStringLiteral("Grille ") + QString::number(s.studyDaysCount) +
                                       QStringLiteral("j×") + QString::number(s.studyHoursCount) + QStringLiteral("h"));
    m_statGrid->setText(s.capacity < 1 ? QStringLiteral("—") : QString::number(s.capacity));
    m_statGrid->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px; color: %1;")
                                  .arg(s.overflowCount < 1 ? QColor(0xE6, 0x4A, 0x19).name() : theme.error.name()));
    const QString overflow = s.overflowMessage.value_or(QString());
    m_overflow->setVisible(!overflow.trimmed().isEmpty());
    m_overflow->setText(overflow);
    const bool showFilter = m_classFilterOpen && !state.classFilters.isEmpty();
    m_classFilter->setVisible(showFilter);
    // The chips are rebuilt only while the filter is visible, so a folded one costs nothing.
    // Opening it passes through here and builds them afresh.
    if (showFilter) refreshClassFilter();
}

// Replaces all the chips with ones for the current classes and choice. Needs a holder;
// refreshChrome() has tested for it before the call.
void TeachersWeeklyHoursView::refreshClassFilter() {
    const AppTheme& theme = AppTheme::current();
    // Limits the height to 96 on mobile and 140 elsewhere; with more rows of chips the area
    // scrolls instead of pushing the teachers down.
    m_classFilter->setMaximumHeight(ResponsiveHelper::isMobile(this) ? 96 : 140);
    auto* flow = m_classChips->layout();
    // The old chips are deleted later, not at once: a press on a chip leads through selectClass()
    // and refresh() to this line while that chip is still sending its clicked signal.
    LayoutClearing::hideAndDeleteLater(flow);
    const auto chip = [&](const QString& name, const QString& text, bool selected, bool alert,
                          std::optional<QString> target) {
        auto* b = new QPushButton(text, m_classChips);
        b->setObjectName(name);
        b->setCheckable(true);
        b->setChecked(selected);
        const QColor border = alert ? theme.error : selected ? theme.primary : theme.divider;
        const QString ground =
            selected ? (alert ? css(theme.error, 0.15) : css(theme.primary, 0.15)) : css(theme.divider, 0.25);
        const QColor fg = alert && !selected ? theme.error : theme.bodyText;
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; "
                                        "border-radius: 14px; padding: 3px 10px; }")
                             .arg(ground, fg.name(), border.name()));
        connect(b, &QPushButton::clicked, this, [this, target] { selectClass(target); });
        flow->addWidget(b);
        return b;
    };
    chip(QStringLiteral("classChip_all"), QStringLiteral("Toutes"), m_chosenClassIds.isEmpty(), false, std::nullopt);
    for (const WeeklyHoursClassFilter& f : m_holder->state().classFilters) {
        const bool selected = m_chosenClassIds.contains(f.id);
        // The margin of 0.01 absorbs rounding of decimal hours. With 20 hours planned, 20.005
        // assigned raises no alert by this test, while 20.02 does.
        const bool alert = f.exceedsCapacity || f.assignedHours > f.hours + 0.01;
        // A chosen chip carries an empty target, so pressing it again goes back to all classes;
        // the others carry their own id.
        QPushButton* b =
            chip(QStringLiteral("classChip_") + f.id,
                 f.label + QStringLiteral("  ") + formatHebdo(f.assignedHours) + u'/' + formatHebdo(f.hours), selected,
                 alert, selected ? std::nullopt : std::optional(f.id));
        b->setToolTip(
            QStringLiteral("Cours avec titulaire / heures prévues (cours enseignés uniquement, un cours = une "
                           "fois)"));
        b->setProperty("alert", alert);
    }
}

// Called for each state change and each typed letter, so it keeps the cards whenever it can and
// rebuilds them only when the teachers or their order differ.
void TeachersWeeklyHoursView::rebuildCards() {
    const QList<TeacherWeeklyHoursModel> shown = filtered();
    // The same teachers in the same order keep their cards (unfolded ones stay unfolded), each
    // given its new record: equal totals never keep another section's courses on a card.
    bool same = m_holder && !m_cards.isEmpty() && shown.size() == m_shown.size();
    for (int i = 0; same && i < shown.size(); ++i) same = shown[i].id == m_shown[i].id;
    if (same) {
        m_shown = shown;
        // Runs over the cards, not over the teachers: with 80 teachers shown, perhaps 15 have a
        // card so far. ensureCards() gives the rest their record from m_shown when it creates
        // them.
        for (int i = 0; i < m_cards.size(); ++i) m_cards[i]->setTeacher(m_shown[i]);
        updateCards();
        return;
    }
    m_shown = shown;
    for (TeacherHoursCard* card : std::as_const(m_cards)) {
        m_listColumn->removeWidget(card);
        LayoutClearing::discard(card);
    }
    m_cards.clear();
    // Tells the two empty cases apart: no teachers loaded at all, worded for the user's right to
    // view, or teachers loaded but none left after filtering, which quotes the search.
    const bool any = m_holder && !m_holder->state().teachers.isEmpty();
    m_empty->setVisible(m_shown.isEmpty());
    m_empty->setText(!any ? (m_mayViewAll ? QStringLiteral("Aucun enseignant avec des cours assignés.")
                                          : QStringLiteral("Aucune charge horaire assignée pour vous."))
                          : QStringLiteral("Aucun résultat pour « ") + m_search + QStringLiteral(" »."));
    ensureCards();
}

// Creates cards only as far as the scroll position needs, so a long list opens quickly. With a
// viewport of 600 scrolled to 1000, cards are added until their estimated bottom passes 1600 plus
// kPrefetchScreens times 600. The minimum of 400 covers calls made before the viewport has its
// real height. Calling it again is cheap: it goes on after the last card and stops once every
// teacher has one.
void TeachersWeeklyHoursView::ensureCards() {
    const int viewport = std::max(m_list->viewport()->height(), 400);
    const int limit = m_list->verticalScrollBar()->value() + int(viewport * (1.0 + kPrefetchScreens));
    const auto bottom = [this] {
        if (m_cards.isEmpty()) return 0;
        QWidget* last = m_cards.last();
        // A card just inserted may not be laid out yet, so the larger of its height and its size
        // hint is taken.
        return last->y() + std::max(last->height(), last->sizeHint().height());
    };
    int estimated = bottom();
    while (m_cards.size() < m_shown.size() && estimated < limit) {
        const TeacherWeeklyHoursModel teacher = m_shown[m_cards.size()];
        TeacherHoursCard::AgentAction openAgent;
        // The actions are fixed when the card is created; without the right, or without a handler
        // from the host, the card receives an empty one.
        if (m_mayViewAll && m_inputs.onOpenAgent)
            openAgent = [this](const TeacherWeeklyHoursModel& t) { m_inputs.onOpenAgent(t); };
        TeacherHoursCard::EditAction edit;
        if (m_mayManage)
            edit = [this](const TeacherWeeklyHoursAssignmentModel& a, const TeacherWeeklyHoursModel& t) {
                editAssignment(a, t);
            };
        auto* card = new TeacherHoursCard(teacher, {}, openAgent, edit, m_listContent);
        // The teacher is read from the card at the time of the call, not captured here, because
        // rebuildCards() can give the same card a newer record.
        card->setLoadAction([this, card]() { return ensureAvailabilityFor(card->teacher().id); });
        card->setObjectName(QStringLiteral("teacherHoursCard_") + QString::number(m_cards.size()));
        card->setContext({m_savingKeys, m_days, m_hours, m_availabilityLoading});
        const TeacherAvailabilityModel* a = availabilityFor(teacher.id);
        if (a) card->setAvailability(*a);
        m_listColumn->insertWidget(int(m_cards.size()), card);
        m_cards << card;
        // Positions do not change until the layout runs, so the loop adds up size hints; asking
        // for the bottom again here could return a stale position and create too many cards.
        estimated += card->sizeHint().height() + m_listColumn->spacing();
    }
}

// Must follow each change of the saving keys, days, study hours or loading flag, because the cards
// get them as a value. Cards created later receive the same context in ensureCards().
void TeachersWeeklyHoursView::updateCards() {
    const TeacherHoursCard::Context context{m_savingKeys, m_days, m_hours, m_availabilityLoading};
    for (TeacherHoursCard* card : std::as_const(m_cards)) card->setContext(context);
}

// Shows the workspace of the one chosen class, or a message in its place. refresh() calls it on
// each state change, hence the early return: the workspace records its class in "classKey" and is
// kept while that class stays chosen, so a reload of the hours does not throw away what is open in
// it.
void TeachersWeeklyHoursView::refreshCoursesTab() {
    const bool one = m_chosenClassIds.size() == 1;
    const QString key = one ? *m_chosenClassIds.begin() : QString();
    if (m_workspace && m_workspace->property("classKey").toString() == key && one) return;
    LayoutClearing::hideAndDeleteLater(m_coursesColumn);
    // The former workspace is only marked for deletion, so the pointer is cleared now; otherwise
    // the next call could take the outgoing widget for a current one.
    m_workspace = nullptr;
    const AppTheme& theme = AppTheme::current();
    QWidget* content = nullptr;
    if (one && !m_chosenClass.isEmpty()) {
        ClassWorkspaceRequest request;
        request.classRoom = m_chosenClass;
        request.coursesOnly = true;
        // The callbacks hold a guarded pointer, so one that fires after the view is gone does
        // nothing.
        request.onBack = [self = QPointer(this)] {
            if (self) self->m_tabs->setCurrentIndex(0);
        };
        request.onReload = [self = QPointer(this)] {
            if (self) self->reloadHours();
        };
        content = ClassWorkspaceEntry::create(request, m_coursesTab);
        if (content) {
            content->setProperty("classKey", key);
            m_workspace = content;
        }
    }
    // Reached without a single chosen class, or when no workspace could be created. The first case
    // gives a neutral hint, the second an error. Since m_workspace stays null, the next refresh
    // tries to create the workspace again.
    if (!content) {
        auto* label = plain(QStringLiteral("weeklyHoursCoursesMessage"), m_coursesTab);
        label->setAlignment(Qt::AlignCenter);
        if (one) {
            label->setText(QStringLiteral("Impossible de charger cette classe."));
            label->setStyleSheet(QStringLiteral("color: %1;").arg(theme.error.name()));
        } else {
            label->setText(QStringLiteral("Cochez une classe pour voir et affecter les cours."));
            label->setStyleSheet(QStringLiteral("color: %1;").arg(theme.secondaryText.name()));
        }
        content = label;
    }
    m_coursesColumn->addWidget(content);
}
