/*
 * Builds the course catalogue page and runs its loads, filters, form, detail view and deletions.
 * Choosing a level and then an option settles m_class, which starts loadCourses; the answer goes
 * through keepClassCourses, is drawn at once, and is drawn again when the study domains for
 * grouping arrive. The loads are coroutines that write their results into members, and the refresh
 * methods redraw widgets from those members. Since answers can arrive late or out of order, the
 * loads tied to a class or section compare a counter taken before the request with the current
 * one. Initialization is deferred to the event loop and has to set m_sections before anything
 * reads section().
 */
#include "features/evaluations/presentation/pages/all_courses_page.h"

#include "features/academic/data/datasources/levels_remote_datasource.h"
#include "features/academic/data/datasources/options_remote_datasource.h"
#include "features/academic/data/datasources/study_domains_remote_datasource.h"
#include "features/classes/presentation/state/section_cubit.h"
#include "features/courses/data/datasources/courses_remote_datasource.h"
#include "features/courses/domain/course_class_label.h"
#include "features/courses/domain/course_table_grouping.h"
#include "features/courses/presentation/widgets/create_course_form.h"
#include "features/evaluations/presentation/widgets/course_max_detail_content.h"
#include "features/schools/data/datasources/degrees_remote_datasource.h"
#include "features/teacher_loads/data/datasources/academic_structure_remote_datasource.h"

#include "core/navigation/page_on_screen.h"
#include "core/network/api_endpoints.h"
#include "core/network/user_facing_error.h"
#include "core/state/change_follower.h"
#include "core/state/scope.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/theme/font_scale.h"
#include "core/utils/log.h"
#include "core/utils/mobile_layout_watch.h"
#include "core/utils/responsive_helper.h"
#include "core/widgets/cache_refresh_banner.h"
#include "core/widgets/catalogue_page_parts.h"
#include "core/widgets/confirmed_deletion.h"
#include "core/widgets/layout_clearing.h"
#include "core/widgets/list_page_parts.h"
#include "core/widgets/loading_indicator.h"
#include "core/widgets/mobile_list_card.h"
#include "core/widgets/refresh_scroll_area.h"
#include "core/widgets/tailwind_data_table.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

using namespace CataloguePageParts;

namespace {

// Indices into m_list.stack, so their order must stay that of the pages which listStates puts
// there.
enum StackIndex { kLoading, kError, kEmpty, kList };

// One line of the desktop table. It holds copies rather than pointers into m_courses, so the
// table's records stay valid when a reload replaces that list.
struct NumberedCourse {
    qint64 id = 0;
    int number = 0;
    QString title;
    QString classLabel;
    // Decides whether the row offers the delete action.
    bool catalogue = true;
};

// Identifier sent to the server for a level, an option or a section: the API uuid when the record
// has one, otherwise its route id.
template <typename Record>
QString apiIdOf(const Record& r) {
    return r.apiUuid().value_or(r.routeId());
}

// A record can name its section by number, by text or by an embedded degree, and one match is
// enough. A degreeId of 0 counts as not set, so it cannot match a section whose id is also 0.
template <typename Record>
bool inSection(const Record& r, qint64 degreeId, const std::optional<QString>& degreeText, const DegreeModel& s) {
    const QString route = s.routeId();
    return (degreeId != 0 && degreeId == s.id) || (degreeText && *degreeText == route) ||
           (r.degree && r.degree->routeId() == route);
}

// A course belongs to the catalogue when it is not flagged as a school course and its
// degreeSchoolId is absent or blank; a value of three spaces counts as blank after trimming.
bool isCatalogueCourse(const CourseModel& c) {
    return c.degreeSchoolId.value_or(QString()).trimmed().isEmpty() && !c.isSchoolCourse;
}

// Gives "Sciences (SC)" for the title "Sciences" with the abbreviation "SC", and the bare title
// when the abbreviation is absent or empty.
QString withAbbreviation(const QString& title, const std::optional<QString>& abbreviation) {
    const QString a = abbreviation.value_or(QString());
    return a.isEmpty() ? title : title + QStringLiteral(" (") + a + QStringLiteral(")");
}

}  // namespace

// Widgets are built first and drawn once from the empty state; the data loads start later, in
// initialize(). The banner, form slot, filters and list share m_column, whose width resizeEvent
// limits.
AllCoursesPage::AllCoursesPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("allCoursesPage"));
    // showAddForm is static and reaches the page through this pointer.
    pageOnScreen<AllCoursesPage>() = this;
    m_pages = ListPageParts::fillWithStack(this);

    auto* content = new QWidget;
    auto* centre = new QHBoxLayout(content);
    centre->setContentsMargins(0, 0, 0, 0);
    m_column = new QWidget(content);
    centre->addWidget(m_column);
    auto* column = new QVBoxLayout(m_column);

    m_banner = new CacheRefreshBanner(QStringLiteral("Mise à jour des sections…"), m_column);
    m_banner->setObjectName(QStringLiteral("coursesSectionsBanner"));
    column->addWidget(m_banner);
    m_formHost = new QVBoxLayout;
    m_formHost->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_formHost);

    m_filters = new QFrame(m_column);
    m_filters->setObjectName(QStringLiteral("coursesFilters"));
    static_cast<QFrame*>(m_filters)->setFrameShape(QFrame::StyledPanel);
    m_filtersLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_filters);
    auto filterField = [this](const QString& label, const QString& icon, const QString& name) {
        auto* box = new QWidget(m_filters);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        auto* captionRow = new QHBoxLayout;
        auto* image = new QLabel(box);
        image->setPixmap(AppIcons::pixmap(icon, 18));
        captionRow->addWidget(image);
        captionRow->addWidget(new QLabel(label, box), 1);
        v->addLayout(captionRow);
        auto* combo = new QComboBox(box);
        combo->setObjectName(name);
        // Sizes the combo box from the minimum length set below rather than from its longest
        // title, so long titles cannot widen the filter row.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(6);
        combo->setPlaceholderText(label);
        v->addWidget(combo);
        m_filtersLayout->addWidget(box, 1);
        return combo;
    };
    m_levelFilter = filterField(QStringLiteral("Niveau *"), QStringLiteral("school"), QStringLiteral("coursesLevelFilter"));
    m_optionFilter =
        filterField(QStringLiteral("Option *"), QStringLiteral("category"), QStringLiteral("coursesOptionFilter"));
    column->addWidget(m_filters);
    // activated is emitted for a choice by the user and not for changes made in code.
    // refreshFilters clears and refills both boxes, so with currentIndexChanged each refill would
    // call back into chooseLevel or chooseOption.
    connect(m_levelFilter, &QComboBox::activated, this,
            [this](int i) { chooseLevel(m_levelFilter->itemData(i).toLongLong()); });
    connect(m_optionFilter, &QComboBox::activated, this,
            [this](int i) { chooseOption(m_optionFilter->itemData(i).toLongLong()); });
    column->addSpacing(16);

    m_list = listStates(
        QStringLiteral("courses"), QStringLiteral("menu_book"), [this] { loadCourses(); }, m_column);
    column->addWidget(m_list.stack);
    column->addStretch(1);

    auto* scroll = new RefreshScrollArea(
        content, [this]() -> QCoro::Task<> { co_await loadCourses(); }, 2.5, m_pages);
    scroll->setObjectName(QStringLiteral("coursesScroll"));
    // A change to the courses reloads the list of the class chosen now; with no class chosen,
    // loadCourses just leaves the list empty.
    new ChangeFollower(scroll, {ApiEndpoints::courses()}, [this] { loadCourses(); });
    // The levels, options and their combinations the filters and the form offer.
    new ChangeFollower(this, {ApiEndpoints::levels(), ApiEndpoints::options(), ApiEndpoints::classCombinations()},
                       [this] {
                           loadLevels();
                           loadOptions();
                           loadClassCombinations();
                       });
    // Closing a detail goes back to index 0, so the list has to be added before any detail page.
    m_pages->addWidget(scroll);

    // Only the direction of the filters and the list depend on the layout here; the form and its
    // contents are left alone.
    watchMobileLayout(this, m_mobile, [this] {
        m_filtersLayout->setDirection(m_mobile ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        refreshList();
    });
    m_filtersLayout->setDirection(m_mobile ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    refresh();
    // A delay of 0 runs the loads once control is back in the event loop, after construction has
    // finished. Passing this as context cancels the call if the page is destroyed first.
    QTimer::singleShot(0, this, [this] { initialize(); });
}

AllCoursesPage::~AllCoursesPage() = default;

// Does nothing when no page is registered as being on screen.
void AllCoursesPage::showAddForm() {
    if (AllCoursesPage* page = pageOnScreen<AllCoursesPage>()) page->toggleAddForm();
}

// m_sections has to be set before loadClassCombinations, which reads the section before its first
// suspension. Each load runs until it first suspends and then hands control back, so the four
// requests overlap and may finish in any order.
void AllCoursesPage::initialize() {
    m_sections = Scope::of<SectionCubit>(this);
    loadDegrees();
    loadLevels();
    loadOptions();
    loadClassCombinations();
    if (m_sections) connect(m_sections, &SectionCubit::changed, this, [this] { onSectionChanged(); });
}

void AllCoursesPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int width = int(ResponsiveHelper::windowWidth(this));
    // The limit follows the window's width, not the page's: at 1300 the column may grow to 1500,
    // at 1000 to 900, and below 800 it has no limit.
    m_column->setMaximumWidth(width >= 1200 ? 1500 : width >= 800 ? 900 : QWIDGETSIZE_MAX);
}

// Empty both when no SectionCubit was found and when the cubit holds no section; callers treat the
// two alike.
std::optional<DegreeModel> AllCoursesPage::section() const {
    return m_sections ? m_sections->state() : std::nullopt;
}

void AllCoursesPage::onSectionChanged() {
    // The user picks the level and the option anew; an open form stays as it is.
    m_levelId.reset();
    // Level, option and class are reset together, because a class left over from the old section
    // would let a later loadCourses fetch its courses again.
    m_optionId.reset();
    m_class.reset();
    m_courses.clear();
    m_studyDomains.clear();
    // The old section's combinations must not restrict the new section's levels. Until the new
    // ones arrive, levelsForFilter falls back to the section's levels in their own order.
    m_classCombinations.reset();
    m_error.reset();
    m_loading = false;
    ++m_loadGeneration;  // an answer for the previous section is not shown
    refresh();
    loadClassCombinations();
}

// ---- loads ----------------------------------------------------------------------------------

QCoro::Task<> AllCoursesPage::loadDegrees() {
    // The page can be destroyed while a request is pending. The QPointer then turns null, and it
    // is tested after each suspension before a member is touched; the other loads follow the same
    // pattern.
    QPointer self(this);
    m_refreshingSections = false;
    try {
        const std::optional<QList<DegreeModel>> cached = co_await DegreesRemoteDataSource::readCachedDegreesList();
        if (!self) co_return;
        // The banner announces an update of sections that are already known, so it appears only
        // when a cached list exists. It goes away when the request ends, whether it succeeded or
        // failed.
        if (cached) {
            m_refreshingSections = true;
            refresh();
        }
        const DegreesRemoteDataSource remote;
        co_await remote.getDegrees();
    } catch (...) {
        // This may run after the page is gone, which is why it uses no member; the test of self
        // follows.
        Log::info(QStringLiteral("Erreur lors du chargement des sections: ") +
                  UserFacingError::message(std::current_exception()));
    }
    if (!self) co_return;
    m_refreshingSections = false;
    refresh();
}

QCoro::Task<> AllCoursesPage::loadLevels() {
    QPointer self(this);
    try {
        const LevelsRemoteDataSource remote;
        const std::optional<QString> relations = QStringLiteral("degree");
        QList<LevelModel> levels = co_await remote.getLevels(std::nullopt, relations);
        if (!self) co_return;
        // Replaced only on success, so a failed reload keeps the levels loaded before.
        m_levels = std::move(levels);
    } catch (...) {
        Log::info(QStringLiteral("Erreur lors du chargement des niveaux: ") +
                  UserFacingError::message(std::current_exception()));
        if (!self) co_return;
    }
    // Also set after a failure: the flag says that the first attempt has ended, not that there are
    // levels.
    m_levelsLoaded = true;
    refreshFilters();
}

QCoro::Task<> AllCoursesPage::loadOptions() {
    QPointer self(this);
    try {
        const OptionsRemoteDataSource remote;
        const std::optional<QString> relations = QStringLiteral("degree");
        QList<OptionModel> options = co_await remote.getOptions(std::nullopt, relations);
        if (!self) co_return;
        m_options = std::move(options);
    } catch (...) {
        Log::info(QStringLiteral("Erreur lors du chargement des options: ") +
                  UserFacingError::message(std::current_exception()));
        if (!self) co_return;
    }
    // As for the levels, true once an attempt has ended, even a failed one, and the earlier
    // options are then kept.
    m_optionsLoaded = true;
    refreshFilters();
}

QCoro::Task<> AllCoursesPage::loadClassCombinations() {
    QPointer self(this);
    // Taken before the section is tested, so that clearing the section also outdates a request
    // still on its way. With requests 1 and 2 pending, m_combinationLoads is 2 and the answer to 1
    // is dropped, whichever arrives first.
    const int request = ++m_combinationLoads;
    const std::optional<DegreeModel> s = section();
    if (!s) {
        m_classCombinations.reset();
        refreshFilters();
        co_return;
    }
    try {
        const AcademicStructureRemoteDataSource remote;
        const QString degreeId = apiIdOf(*s);
        const FiltersContextModel context = co_await remote.getClassCombinations(degreeId);
        if (!self || request != m_combinationLoads) co_return;
        m_classCombinations = context.classCombinations;
    } catch (...) {
        Log::info(QStringLiteral("Erreur combinaisons classe: ") + UserFacingError::message(std::current_exception()));
        if (!self || request != m_combinationLoads) co_return;
        // Without combinations the filters fall back to the section's own levels, so a failure
        // here does not block the choice of a class.
        m_classCombinations.reset();
    }
    refreshFilters();
}

QList<CourseModel> AllCoursesPage::keepClassCourses(const QList<CourseModel>& courses,
                                                    const CourseClassFilterOption& klass,
                                                    const std::optional<DegreeModel>& section,
                                                    const QList<LevelModel>& levels,
                                                    const QList<OptionModel>& options) {
    // The tables point into the levels and options passed in. Both lists are const and outlive the
    // call, so the pointers hold until it returns.
    QHash<QString, const LevelModel*> levelByKey;
    QHash<qint64, const LevelModel*> levelById;
    for (const LevelModel& l : levels) {
        // Keyed by uuid, or by the id as text when there is none: a level with id 7 and no uuid is
        // found under "7".
        levelByKey.insert(l.uuid.value_or(QString::number(l.id)), &l);
        levelById.insert(l.id, &l);
    }
    QHash<QString, const OptionModel*> optionByKey;
    QHash<qint64, const OptionModel*> optionById;
    for (const OptionModel& o : options) {
        optionByKey.insert(o.uuid.value_or(QString::number(o.id)), &o);
        optionById.insert(o.id, &o);
    }
    const QString levelRoute = klass.level.routeId();
    const QString optionRoute = klass.option.routeId();
    QList<CourseModel> out;
    for (const CourseModel& c : courses) {
        // Courses may name their level by id, by reference or by an embedded level, and any one of
        // them suffices; the option works the same way. Both the level and the option must match.
        const bool levelMatch = c.levelId == klass.level.id || (c.levelRef && *c.levelRef == levelRoute) ||
                                (c.level && c.level->routeId() == levelRoute);
        const bool optionMatch = c.optionId == klass.option.id || (c.optionRef && *c.optionRef == optionRoute) ||
                                 (c.option && c.option->routeId() == optionRoute);
        if (!levelMatch || !optionMatch) continue;
        if (section) {
            // Looks for the most direct source first: the embedded level, then the reference, then
            // the id. A reference not found among the known levels falls back to the id, and the
            // result is null when that fails too.
            const LevelModel* level = c.level ? &*c.level
                                      : c.levelRef ? levelByKey.value(*c.levelRef, levelById.value(c.levelId))
                                                   : levelById.value(c.levelId);
            const OptionModel* option = c.option ? &*c.option
                                        : c.optionRef ? optionByKey.value(*c.optionRef, optionById.value(c.optionId))
                                                      : optionById.value(c.optionId);
            // With neither level nor option known, the section cannot be confirmed and the course
            // is left out.
            if (!level && !option) continue;
            // One side in the section is enough, so a course whose option carries no degree still
            // passes through its level.
            const bool ok = (level && inSection(*level, level->degreeId, level->degreeRef, *section)) ||
                            (option && inSection(*option, option->degreeId, option->degreeIdText, *section));
            if (!ok) continue;
        }
        out << c;
    }
    // The comparison goes by character code, so "Zoologie" comes before "algèbre". Equal titles
    // keep the server's order.
    std::stable_sort(out.begin(), out.end(), [](const CourseModel& a, const CourseModel& b) {
        return QString::compare(a.title, b.title, Qt::CaseSensitive) < 0;
    });
    return out;
}

QCoro::Task<> AllCoursesPage::loadCourses() {
    QPointer self(this);
    // A copy, since m_class can change while the request is pending and the answer must be
    // filtered for the class that was asked for.
    const std::optional<CourseClassFilterOption> klass = m_class;
    if (!klass) {
        m_courses.clear();
        m_error.reset();
        m_loading = false;
        refresh();
        co_return;
    }
    // If class A takes 1 and class B then takes 2, A's answer finds m_loadGeneration at 2 and is
    // dropped. chooseLevel and onSectionChanged raise the counter too, which outdates a pending
    // load without starting another.
    const int generation = ++m_loadGeneration;
    m_loading = true;
    m_error.reset();
    // Shows the loading state only when there are no courses yet; on a reload the current rows
    // stay visible until the answer comes.
    refreshList();
    const std::optional<DegreeModel> s = section();
    try {
        const CoursesRemoteDataSource remote;
        CoursesQuery query;
        query.levelId = apiIdOf(klass->level);
        query.optionId = apiIdOf(klass->option);
        // The embedded degrees of level and option let keepClassCourses check the section even
        // when the course's level or option is not in the loaded lists.
        query.withRelations = QStringLiteral("level.degree,option.degree,studyDomain,studySubDomain.studyDomain");
        const QList<CourseModel> answer = co_await remote.getCourses(query);
        if (!self || generation != m_loadGeneration) co_return;
        m_courses = keepClassCourses(answer, *klass, s, m_levels, m_options);
        m_loading = false;
        // The courses are shown before their study domains are requested, so a slow or failed
        // domain request does not hold them back.
        refreshList();
        co_await loadStudyDomainsForGrouping();
        co_return;
    } catch (...) {
        if (!self || generation != m_loadGeneration) co_return;
        // refreshList shows this message only when the list is empty, so a failed reload leaves
        // the earlier courses on screen.
        m_error = UserFacingError::message(std::current_exception());
    }
    m_loading = false;
    refreshList();
}

QCoro::Task<> AllCoursesPage::loadStudyDomainsForGrouping() {
    QPointer self(this);
    // Counted separately from m_loadGeneration because this request starts after the courses have
    // been accepted; raising it even without a class outdates a pending answer.
    const int request = ++m_domainLoads;
    const std::optional<CourseClassFilterOption> klass = m_class;
    if (!klass) {
        m_studyDomains.clear();
        refreshList();
        co_return;
    }
    try {
        const StudyDomainsRemoteDataSource remote;
        const QString levelId = apiIdOf(klass->level);
        const QString optionId = apiIdOf(klass->option);
        QList<StudyDomainModel> domains = co_await remote.getStudyDomainsByLevelAndOption(levelId, optionId);
        // Domains of a class the user has since left would group the wrong courses.
        if (!self || request != m_domainLoads) co_return;
        m_studyDomains = std::move(domains);
    } catch (...) {
        Log::info(QStringLiteral("Erreur lors du chargement des domaines d'étude: ") +
                  UserFacingError::message(std::current_exception()));
        if (!self || request != m_domainLoads) co_return;
        // The courses stay listed; the rows are merely rebuilt without study domains.
        m_studyDomains.clear();
    }
    refreshList();
}

// ---- filters --------------------------------------------------------------------------------

QList<LevelModel> AllCoursesPage::filteredLevels() const {
    // Without a section every loaded level is offered; filteredOptions does the same for options.
    const std::optional<DegreeModel> s = section();
    if (!s) return m_levels;
    QList<LevelModel> out;
    for (const LevelModel& l : m_levels)
        if (inSection(l, l.degreeId, l.degreeRef, *s)) out << l;
    return out;
}

QList<OptionModel> AllCoursesPage::filteredOptions() const {
    const std::optional<DegreeModel> s = section();
    if (!s) return m_options;
    QList<OptionModel> out;
    for (const OptionModel& o : m_options)
        if (inSection(o, o.degreeId, o.degreeIdText, *s)) out << o;
    return out;
}

QList<LevelModel> AllCoursesPage::levelsForFilter() const {
    QList<LevelModel> levels = filteredLevels();
    // An empty list of combinations is treated like one not yet loaded: all the section's levels
    // are offered, sorted by compareByOrder, rather than none.
    if (m_classCombinations && !m_classCombinations->isEmpty())
        return CourseClassFilterOptions::levelsWithCombinations(*m_classCombinations, levels);
    std::stable_sort(levels.begin(), levels.end(),
                     [](const LevelModel& a, const LevelModel& b) { return LevelModel::compareByOrder(a, b) < 0; });
    return levels;
}

QList<OptionModel> AllCoursesPage::optionsForSelectedLevel() const {
    // Gives no options while no level is chosen or when its id is not among the loaded levels. The
    // combinations may still be absent and are passed on as an optional.
    const auto level = CourseClassFilterOptions::findLevelById(m_levelId, m_levels);
    if (!level) return {};
    return CourseClassFilterOptions::optionsForLevel(m_classCombinations, *level, filteredOptions());
}

void AllCoursesPage::chooseLevel(std::optional<qint64> levelId) {
    m_levelId = levelId;
    // An option belongs to the level it was chosen under, so a new level drops the option, the
    // class and the courses, even when the same level is picked again.
    m_optionId.reset();
    m_class.reset();
    m_courses.clear();
    m_studyDomains.clear();
    m_error.reset();
    m_loading = false;
    // Drops the answer of a load still running for the previous class, which would otherwise fill
    // the list just cleared.
    ++m_loadGeneration;
    refresh();
}

void AllCoursesPage::chooseOption(std::optional<qint64> optionId) {
    m_optionId = optionId;
    m_courses.clear();
    m_studyDomains.clear();
    m_error.reset();
    if (!optionId) {
        m_class.reset();
        m_loading = false;
    } else {
        syncSelectedClassFromFilters();
        // Set before refresh() so that the loading state appears at once; otherwise the empty list
        // would briefly say that the class has no courses. It stays false when no class could be
        // formed, as no load follows then.
        m_loading = m_class.has_value();
    }
    refresh();
    if (optionId && m_class) loadCourses();
}

// m_class holds both a level and an option or nothing. It stores copies of the records, so a later
// reload of the lists does not alter a class already chosen.
void AllCoursesPage::syncSelectedClassFromFilters() {
    const auto level = CourseClassFilterOptions::findLevelById(m_levelId, m_levels);
    const auto option = CourseClassFilterOptions::findOptionById(m_optionId, m_options);
    if (level && option)
        m_class = CourseClassFilterOption{*level, *option};
    else
        m_class.reset();
}

// ---- form, detail and deletion --------------------------------------------------------------

void AllCoursesPage::toggleAddForm() {
    // Closes whichever form is open, an edit form included. Clearing m_edited makes the next
    // opening start with an empty form.
    m_formShown = !m_formShown;
    m_edited.reset();
    refreshForm();
}

void AllCoursesPage::startEdit(const CourseModel& course) {
    // Must be set before refreshForm, which derives the form's key from it and so replaces a form
    // open for another course.
    m_edited = course;
    m_formShown = true;
    refreshForm();
}

void AllCoursesPage::cancelEdit() {
    m_formShown = false;
    m_edited.reset();
    refreshForm();
}

void AllCoursesPage::afterSave() {
    cancelEdit();
    loadCourses();
}

void AllCoursesPage::openDetail(const CourseModel& course) {
    // A course whose deletion is in progress cannot be opened.
    if (m_deleting.contains(course.id)) return;
    if (m_detail) m_detail->deleteLater();
    m_detail = new CourseMaxDetailContent(course, [this] {
        // Back to the list as it was, without a reload.
        m_pages->setCurrentIndex(0);
        if (m_detail) {
            // The callback is handed to the detail itself, so the widget is hidden at once but
            // deleted later, when none of its own code is still running.
            m_detail->hide();
            m_detail->deleteLater();
            m_detail = nullptr;
        }
    }, m_pages);
    m_pages->addWidget(m_detail);
    m_pages->setCurrentWidget(m_detail);
}

// The pointer is into m_courses and is valid only until that list changes; it is null for an id no
// longer listed.
const CourseModel* AllCoursesPage::courseById(qint64 id) const {
    for (const CourseModel& c : m_courses)
        if (c.id == id) return &c;
    return nullptr;
}

// Takes the course by value, because the reload after the deletion replaces m_courses, where the
// caller's course lives.
QCoro::Task<> AllCoursesPage::deleteCourse(CourseModel course) {
    ConfirmedDeletion deletion{
        course.id, QStringLiteral("Supprimer le cours"),
        QStringLiteral("Êtes-vous sûr de vouloir supprimer le cours \"") + course.title + QStringLiteral("\" ?"),
        QStringLiteral("Cours \"") + course.title + QStringLiteral("\" supprimé avec succès")};
    // Uses the API uuid, then the plain uuid, then the number as text, so there is an identifier
    // in every case.
    const QString id = course.apiUuid().value_or(course.uuid.value_or(QString::number(course.id)));
    // Whatever the reload gives, the row gets its actions back.
    return deleteAfterConfirmation(
        this, &m_deleting, std::move(deletion),
        [id]() -> QCoro::Task<> {
            const CoursesRemoteDataSource remote;
            co_await remote.deleteCourse(id);
        },
        [this] { return loadCourses(); }, [this] { refreshList(); });
}

// ---- screen ---------------------------------------------------------------------------------

void AllCoursesPage::refresh() {
    m_banner->setVisible(m_refreshingSections);
    refreshForm();
    refreshFilters();
    refreshList();
}

void AllCoursesPage::refreshForm() {
    // Names what the form should be showing, such as "edit:42" or "new". A form whose key still
    // fits is kept, so a refresh caused by a load does not discard what the user has typed.
    const QString wanted = m_edited ? QStringLiteral("edit:%1").arg(m_edited->id) : QStringLiteral("new");
    if (m_form && (!m_formShown || m_form->property("formKey").toString() != wanted)) {
        // Deletion waits for the event loop, so without hiding it the old form would still be
        // visible beside its replacement.
        m_form->hide();
        m_form->deleteLater();
        m_form = nullptr;
    }
    if (!m_formShown || m_form) return;
    CreateCourseFormConfig config;
    config.course = m_edited;
    // The form receives the levels, options and combinations known when it opens; a form that is
    // kept is not given newer ones here.
    config.levels = m_levels;
    config.options = m_options;
    config.classCombinations = m_classCombinations;
    config.allowBulkCreate = true;
    config.onSaved = [this] { afterSave(); };
    config.onCancel = [this] { cancelEdit(); };
    m_form = new CreateCourseForm(std::move(config), m_column);
    m_form->setProperty("formKey", wanted);
    m_formHost->addWidget(m_form);
    m_formHost->addSpacing(0);
}

void AllCoursesPage::refreshFilters() {
    const QList<LevelModel> levels = levelsForFilter();
    // With no level to offer, the whole filter panel is hidden.
    m_filters->setVisible(!levels.isEmpty());
    m_levelFilter->clear();
    for (const LevelModel& l : levels) m_levelFilter->addItem(l.title, l.id);
    // The boxes were refilled, so the choice is restored by id rather than by position. When no
    // level is chosen, or its id is not offered, the index is -1 and the placeholder shows.
    m_levelFilter->setCurrentIndex(m_levelId ? m_levelFilter->findData(*m_levelId) : -1);
    const QList<OptionModel> options = optionsForSelectedLevel();
    m_optionFilter->clear();
    for (const OptionModel& o : options) m_optionFilter->addItem(o.title, o.id);
    m_optionFilter->setCurrentIndex(m_optionId ? m_optionFilter->findData(*m_optionId) : -1);
    // Locked until a level is chosen and has at least one option.
    m_optionFilter->setEnabled(m_levelId.has_value() && !options.isEmpty());
}

void AllCoursesPage::refreshList() {
    // The order of these tests matters: loading comes before error, and error before empty. All
    // three apply only to an empty list, so courses already present stay visible during a reload
    // or after a failed one.
    if (m_loading && m_courses.isEmpty()) {
        m_list.stack->setCurrentIndex(kLoading);
        return;
    }
    if (m_error && m_courses.isEmpty()) {
        m_list.errorLabel->setText(*m_error);
        m_list.stack->setCurrentIndex(kError);
        return;
    }
    if (m_courses.isEmpty()) {
        // The message names the next step: choose a level, choose an option, or, with both chosen,
        // learn that the class has no courses.
        m_list.emptyLabel->setText(
            !m_levelId    ? QStringLiteral("Sélectionnez un niveau puis une option pour afficher les cours")
            : !m_optionId ? QStringLiteral("Sélectionnez une option pour afficher les cours")
                          : QStringLiteral("Aucun cours pour cette classe"));
        m_list.stack->setCurrentIndex(kEmpty);
        return;
    }
    m_list.count->setText(QString::number(m_courses.size()) + QStringLiteral(" cours"));
    m_list.stack->setCurrentIndex(kList);
    // The rows mix domain headings, sub-domain headings and courses, and the course numbers come
    // from here. The table and the cards are both built from them, so a course has the same number
    // in each.
    const QList<CourseTableRow> rows = CourseTableGrouping::buildRows(
        m_courses, m_studyDomains,
        [](const CourseModel& a, const CourseModel& b) { return QString::compare(a.title, b.title) < 0; });
    // The actions keep the course's id and look it up when used, because m_courses may have been
    // replaced since the row was drawn. If the course is gone, nothing happens.
    auto view = [this](qint64 id) {
        if (const CourseModel* c = courseById(id)) openDetail(*c);
    };
    auto edit = [this](qint64 id) {
        if (const CourseModel* c = courseById(id)) startEdit(*c);
    };
    auto remove = [this](qint64 id) {
        if (const CourseModel* c = courseById(id)) deleteCourse(*c);
    };
    QList<NumberedCourse> numbered;
    // The table has no heading rows: headings are dropped here, while the order and numbers they
    // gave to the courses remain.
    for (const CourseTableRow& r : rows)
        if (r.kind == CourseTableRowKind::course && r.course)
            numbered.append({r.course->id, r.number.value_or(0), r.course->title,
                             CourseClassLabel::fromCourse(*r.course, m_levels, m_options), isCatalogueCourse(*r.course)});
    if (!m_mobile) {
        const QColor red = AppTheme::current().error;
        const QList<TailwindColumn<NumberedCourse>> columns{
            {.label = QStringLiteral("N°"), .text = [](const NumberedCourse& r) { return QString::number(r.number); }},
            {.label = QStringLiteral("TITRE"), .text = [](const NumberedCourse& r) { return r.title; }},
            {.label = QStringLiteral("CLASSE"), .text = [](const NumberedCourse& r) { return r.classLabel; }},
            {.label = QStringLiteral("ACTIONS"),
             .widget = [this](const NumberedCourse& r) -> QWidget* {
                 // While the course is being deleted the cell holds a spinner; otherwise it has no
                 // widget and shows the actions below, which are empty in the opposite case.
                 if (!m_deleting.contains(r.id)) return nullptr;
                 auto* spinner = new CircularSpinner(18, 2);
                 spinner->setObjectName(QStringLiteral("courseDeleting"));
                 return spinner;
             },
             .alignment = Qt::AlignRight | Qt::AlignVCenter,
             .actions =
                 [this, red, view, edit, remove](const NumberedCourse& r) {
                     QList<TailwindCellAction> actions;
                     if (m_deleting.contains(r.id)) return actions;
                     actions.append({QStringLiteral("view"), QStringLiteral("visibility"),
                                     QStringLiteral("Voir les détails"), {}, [view, id = r.id] { view(id); }});
                     actions.append({QStringLiteral("edit"), QStringLiteral("edit"), QStringLiteral("Modifier"), {},
                                     [edit, id = r.id] { edit(id); }});
                     // School courses can be viewed and edited here but not deleted.
                     if (r.catalogue)
                         actions.append({QStringLiteral("delete"), QStringLiteral("delete"), QStringLiteral("Supprimer"),
                                         red, [remove, id = r.id] { remove(id); }});
                     return actions;
                 }},
        };
        m_list.table->setRecords<NumberedCourse>(numbered, columns, [this, view](const NumberedCourse& r) {
            if (!m_deleting.contains(r.id)) view(r.id);
        });
        m_list.listStack->setCurrentWidget(m_list.table);
        return;
    }
    // The cards are rebuilt from scratch, so the old ones must go first or each refresh would add
    // a second set.
    LayoutClearing::deleteNow(m_list.cardsLayout);
    // Numbers domain and sub-domain headings in one sequence: a domain followed by two sub-domains
    // gives courseGroup_1, courseGroup_2 and courseGroup_3.
    int groups = 0;
    for (const CourseTableRow& r : rows) {
        if (r.kind != CourseTableRowKind::course) {
            const bool domain = r.kind == CourseTableRowKind::domainHeader;
            QString text;
            if (domain)
                text = r.domain ? withAbbreviation(r.domain->title, r.domain->abbreviation) : QStringLiteral("Domaine");
            else
                text = r.subDomain ? withAbbreviation(r.subDomain->title, r.subDomain->abbreviation)
                                   : QStringLiteral("Sous-domaine");
            auto* header = plainLabel(QStringLiteral("courseGroup_%1").arg(++groups), m_list.cards);
            header->setText(text);
            QFont f = header->font();
            f.setBold(true);
            // A sub-domain heading is set apart from its domain by a smaller font, an indent and
            // the dimmed look of a disabled label.
            if (!domain) {
                FontScale::scale(f, 0.92);
                header->setContentsMargins(12, 0, 0, 0);
                header->setEnabled(false);
            }
            header->setFont(f);
            m_list.cardsLayout->addWidget(header);
            continue;
        }
        if (!r.course) continue;
        const CourseModel& c = *r.course;
        const qint64 id = c.id;
        const QString position = QString::number(r.number.value_or(0));
        QWidget* trailing;
        // Here the spinner takes the place of the menu, so no second action can be started on the
        // course.
        if (m_deleting.contains(id)) {
            auto* spinner = new CircularSpinner(18, 2);
            spinner->setObjectName(QStringLiteral("courseMenu_%1Deleting").arg(position));
            trailing = spinner;
        } else {
            auto* button = new QToolButton;
            button->setObjectName(QStringLiteral("courseMenu_%1").arg(position));
            button->setIcon(AppIcons::icon(QStringLiteral("more_vert")));
            button->setToolTip(QStringLiteral("Actions"));
            button->setAutoRaise(true);
            button->setPopupMode(QToolButton::InstantPopup);
            // The button does not take ownership of a menu given to setMenu, so the menu is made
            // its child and goes away with it.
            auto* menu = new QMenu(button);
            QAction* open = menu->addAction(QStringLiteral("Voir"));
            open->setObjectName(QStringLiteral("cardOpen"));
            QAction* change = menu->addAction(QStringLiteral("Modifier"));
            change->setObjectName(QStringLiteral("cardEdit"));
            connect(open, &QAction::triggered, this, [view, id] { view(id); });
            connect(change, &QAction::triggered, this, [edit, id] { edit(id); });
            // Same rule as in the table: the delete entry is offered for catalogue courses alone.
            if (isCatalogueCourse(c)) {
                QAction* del = menu->addAction(AppIcons::icon(QStringLiteral("delete"), AppTheme::current().error),
                                               QStringLiteral("Supprimer"));
                del->setObjectName(QStringLiteral("cardDelete"));
                connect(del, &QAction::triggered, this, [remove, id] { remove(id); });
            }
            button->setMenu(menu);
            trailing = button;
        }
        MobileListCardOptions options{.index = position, .trailing = trailing};
        // Without onTap, a card whose course is being deleted does not open the detail.
        if (!m_deleting.contains(id)) options.onTap = [view, id] { view(id); };
        m_list.cardsLayout->addWidget(new MobileListCard(
            c.title, {{QStringLiteral("Classe"), CourseClassLabel::fromCourse(c, m_levels, m_options)}}, options));
    }
    m_list.listStack->setCurrentWidget(m_list.cards);
}
