/*
 * Holds the grid of course maxima for one level and option, and carries the user's edits back to
 * the server. After start has loaded the year, levels and options, a change of selection leads to
 * loadData, which takes a snapshot from the cache or the server, applies it, then reads the course
 * holders and the teaching flags of the classes in scope. Edits gather in m_data.pendingChanges
 * until savePendingChanges has them confirmed, sends them and reloads. The coroutines share
 * m_data, so after a suspension they check a QPointer to the object and, where a newer load can
 * overtake them, a generation counter before they write to it.
 */
#include "features/max_courses/presentation/state/max_courses_grid_state.h"

#include "features/academic/data/datasources/current_school_year_remote_datasource.h"
#include "features/academic/data/datasources/levels_remote_datasource.h"
#include "features/academic/data/datasources/options_remote_datasource.h"
#include "features/classes/data/datasources/class_rooms_remote_datasource.h"
#include "features/classes/presentation/state/section_cubit.h"
#include "features/courses/data/datasources/course_holders_remote_datasource.h"
#include "features/courses/domain/course_uuid_source.h"
#include "features/evaluations/data/datasources/max_exams_remote_datasource.h"
#include "features/evaluations/data/datasources/max_periods_remote_datasource.h"
#include "features/max_courses/presentation/state/lowered_maxima.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/teacher_loads/data/datasources/academic_structure_remote_datasource.h"

#include "shell/agent_permissions.h"
#include "shell/menu_helper.h"
#include "shell/menu_id.h"

#include "core/network/user_facing_error.h"
#include "core/utils/course_api_id.h"
#include "core/utils/file_names.h"
#include "core/utils/log.h"
#include "core/utils/uuid_helper.h"

#include <algorithm>
#include <vector>

namespace {

enum Kind { kInfo = 0, kSuccess = 1, kWarning = 2, kError = 3 };

// Gives the API UUID where the record has one and its route id otherwise. Requests and comparisons
// both use this form, so the two sides of a comparison have to go through it.
template <typename Record>
QString apiRef(const Record& r) {
    return r.apiUuid().value_or(r.routeId());
}

// The result is also the key of the per-class flag hashes in m_data; a lookup with another form of
// the class's identity would find nothing.
QString classRef(const ClassRoomModel& c) { return c.apiUuid().value_or(c.routeId()); }

// Absent and blank text both come out as an empty string, so callers need just one isEmpty test.
QString nonEmpty(const std::optional<QString>& text) { return text.value_or(QString()).trimmed(); }

QString errorText(const std::exception_ptr& error) { return UserFacingError::message(error); }

// Whether a flag list entry names the course: its UUID, its uuid, or its id as text.
bool namesCourse(const QString& entry, const CourseModel& course, const QString& resolvedUuid) {
    // UUIDs are compared without regard to case, the numeric id as exact text: " 12 " names course
    // 12, "012" does not. An empty resolvedUuid is skipped, so a course whose UUID could not be
    // found is still matched by its own uuid or id.
    const QString e = entry.trimmed();
    if (e.isEmpty()) return false;
    if (!resolvedUuid.isEmpty() && e.compare(resolvedUuid, Qt::CaseInsensitive) == 0) return true;
    if (course.uuid && e.compare(*course.uuid, Qt::CaseInsensitive) == 0) return true;
    return e == QString::number(course.id);
}

// Compares ids first, then every textual form the entity gives for its degree with every form of
// the degree itself. One common form is enough, since one side can hold a UUID where the other
// holds a route id.
template <typename Entity>
bool belongsToDegree(const Entity& e, qint64 numericDegreeId, const std::optional<QString>& rawDegreeId,
                     const DegreeModel& d) {
    // The id has to be above 0, otherwise two records without an id would pass as the same degree.
    if (d.id > 0 && numericDegreeId == d.id) return true;
    QSet<QString> wanted{d.routeId(), apiRef(d)};
    if (d.uuid && !d.uuid->isEmpty()) wanted.insert(*d.uuid);
    QStringList candidates;
    if (rawDegreeId) candidates << *rawDegreeId;
    if (e.degree) {
        candidates << e.degree->routeId() << apiRef(*e.degree);
        if (e.degree->uuid) candidates << *e.degree->uuid;
    }
    // An empty text is no reference. Without this test it would match an empty form that had found
    // its way into `wanted`.
    for (const QString& c : candidates)
        if (!c.isEmpty() && wanted.contains(c)) return true;
    return false;
}

// The records of `degree`, all of them where the grid works in a degree school's context.
template <typename Record, typename DegreeRef>
QList<Record> ofDegree(const QList<Record>& records, DegreeRef Record::*degreeRef, bool degreeSchoolContext,
                       const std::optional<DegreeModel>& degree) {
    if (degreeSchoolContext) return records;
    // An unknown degree gives an empty list, not an unfiltered one, so no levels or options of
    // other degrees are offered while no section is chosen.
    if (!degree) return {};
    QList<Record> out;
    for (const Record& r : records)
        if (belongsToDegree(r, r.degreeId, r.*degreeRef, *degree)) out << r;
    return out;
}

// Tells whether a class belongs to one side of a pair, its level or its option. Id, raw reference
// and nested record are tried in turn and one match is enough; a class that carries none of the
// three matches nothing, and an id of 0 counts as none.
template <typename Nested, typename Record>
bool classMatchesSide(qint64 classId, const std::optional<QString>& rawId, const Nested& nested,
                      const Record& pairSide) {
    if (classId != 0 && classId == pairSide.id) return true;
    if (rawId && (*rawId == apiRef(pairSide) || *rawId == pairSide.routeId())) return true;
    return nested && apiRef(*nested) == apiRef(pairSide);
}

}  // namespace

MaxCoursesGridState::MaxCoursesGridState(MaxCoursesConfig config, QObject* parent)
    : QObject(parent), m_config(std::move(config)) {
    // Reads m_config and not the parameter, which has already been moved from at this point.
    if (m_config.option) m_data.selectedOptionId = m_config.option->id;
}

MaxCoursesGridState::~MaxCoursesGridState() = default;

// The degree school source is kept in every context, because maxContextDegreeSchoolId and
// resolveDegreeSchoolId read it. The section source is connected only where the configuration
// fixes neither degree, option nor degree school; otherwise a change of section would wipe a grid
// that does not depend on it.
void MaxCoursesGridState::attach(SectionCubit* sections, DegreeSchoolCubit* degreeSchools) {
    m_degreeSchools = degreeSchools;
    if (usesFixedContext() || !sections) return;
    m_sections = sections;
    connect(sections, &SectionCubit::changed, this, [this] { onSectionChanged(); });
}

QCoro::Task<> MaxCoursesGridState::start() {
    QPointer self(this);
    // Rights are read and announced before the first wait, so the view knows what it may offer
    // while the data is still loading.
    m_data.isSuperAdmin = MenuHelper::isSuperAdmin();
    const AgentPermissions permissions = AgentPermissions::load();
    m_data.canCreateCourses = permissions.canCreateOnMenu(MenuIds::index(MenuId::courses));
    m_data.canEditSchoolCourseMax = permissions.canEditSchoolCourseMax();
    m_data.canOverseeSchoolSchedules = permissions.canOverseeSchoolSchedules() || m_data.isSuperAdmin;
    emitChanged();
    co_await loadInitialData();
    if (!self) co_return;
    // The load can move the selection to one of a teacher's classes through
    // applyClassRoomToFilters, which also sets the option. A configured option has to stay
    // selected, so it is set again here.
    if (m_config.option) m_data.selectedOptionId = m_config.option->id;
    emitChanged();
    // Comes last because it checks the wanted level and option against lists that exist only after
    // the load.
    restoreInitialChoice();
}

// Restores the configured starting choice as if the user had made it. The level goes first:
// onLevelChanged clears the option, and optionsForSelectedLevel needs the new level to answer. A
// level that is no longer offered ends the restoration; an option that is no longer offered leaves
// just the level selected.
void MaxCoursesGridState::restoreInitialChoice() {
    if (m_config.option || !m_config.initialLevelId) return;
    const auto holds = [](const auto& list, qint64 id) {
        return std::any_of(list.cbegin(), list.cend(), [id](const auto& item) { return item.id == id; });
    };
    if (!holds(levelsForFilter(), *m_config.initialLevelId)) return;
    onLevelChanged(m_config.initialLevelId);
    emitChanged();
    if (m_config.initialOptionId && holds(optionsForSelectedLevel(), *m_config.initialOptionId))
        onOptionChanged(m_config.initialOptionId);
}

// The configured degree wins over the degree of the configured option, and the section comes last.
// attach sets m_sections only when the context is free, so a fixed context without a degree of its
// own gives none here.
std::optional<DegreeModel> MaxCoursesGridState::activeDegree() const {
    if (m_config.degree) return m_config.degree;
    if (m_config.option && m_config.option->degree) return m_config.option->degree;
    if (m_sections) return m_sections->state();
    return std::nullopt;
}

bool MaxCoursesGridState::usesDegreeSchoolContext() const { return !nonEmpty(m_config.degreeSchoolId).isEmpty(); }

bool MaxCoursesGridState::usesFixedContext() const {
    return m_config.degree || m_config.option || usesDegreeSchoolContext();
}

QList<OptionModel> MaxCoursesGridState::filteredOptions() const {
    if (m_config.option) return {*m_config.option};
    return ofDegree(m_data.options, &OptionModel::degreeIdText, usesDegreeSchoolContext(), activeDegree());
}

QList<LevelModel> MaxCoursesGridState::filteredLevels() const {
    return ofDegree(m_data.levels, &LevelModel::degreeRef, usesDegreeSchoolContext(), activeDegree());
}

QList<CourseClassFilterOption> MaxCoursesGridState::classFilterOptions() const {
    // Pairs are built from the already filtered levels and options, then cut down to the teacher's
    // combinations when restrictToTeacherCombos is set. With that flag set and no keys, no pair
    // remains.
    QList<CourseClassFilterOption> pairs =
        CourseClassFilterOptions::build(m_data.classCombinations, filteredLevels(), filteredOptions());
    if (m_data.restrictToTeacherCombos)
        pairs.removeIf(
            [this](const CourseClassFilterOption& p) { return !m_data.teacherComboKeys.contains(p.comboKey()); });
    return pairs;
}

// A configured option narrows the levels to those it is combined with; otherwise the levels with
// at least one combination are offered. Missing or empty combinations fall back to the plain level
// list, so a failed loadClassCombinations still leaves levels to choose from.
QList<LevelModel> MaxCoursesGridState::levelsForFilter() const {
    const QList<LevelModel> levels = filteredLevels();
    if (m_config.option)
        return CourseClassFilterOptions::levelsForOption(m_data.classCombinations, levels, *m_config.option);
    if (m_data.classCombinations && !m_data.classCombinations->isEmpty())
        return CourseClassFilterOptions::levelsWithCombinations(*m_data.classCombinations, levels);
    return levels;
}

QList<OptionModel> MaxCoursesGridState::optionsForSelectedLevel() const {
    // The level is looked up among the levels on offer, so an id that is not offered gives no
    // options.
    const auto level = CourseClassFilterOptions::findLevelById(m_data.selectedLevelId, levelsForFilter());
    if (!level) return {};
    return CourseClassFilterOptions::optionsForLevel(m_data.classCombinations, *level, filteredOptions());
}

std::optional<QString> MaxCoursesGridState::selectedClassKey() const {
    return CourseClassFilterOptions::comboKeyFrom(m_data.selectedLevelId, m_data.selectedOptionId);
}

// Names the school whose maxima are shown and edited; none stands for the catalogue itself. A
// configured school comes before the super admin test, so a super admin who opens a given school
// works in it, while without one he gets none even if a degree school is selected.
// savePendingChanges relies on this to choose between changing a record and creating an override.
std::optional<QString> MaxCoursesGridState::maxContextDegreeSchoolId() const {
    if (!nonEmpty(m_config.degreeSchoolId).isEmpty()) return nonEmpty(m_config.degreeSchoolId);
    if (m_config.degreeSchool) {
        const QString id = apiRef(*m_config.degreeSchool);
        if (!id.isEmpty()) return id;
    }
    if (m_data.isSuperAdmin) return std::nullopt;
    if (m_degreeSchools && m_degreeSchools->state()) {
        const QString id = apiRef(*m_degreeSchools->state());
        if (!id.isEmpty()) return id;
    }
    return std::nullopt;
}

// Names the school for class rooms, course holders and printing. Unlike maxContextDegreeSchoolId
// it makes no exception for a super admin. A configured id is returned as it stands, possibly
// empty, which is why loadCourseHoldersForScope tests it again.
std::optional<QString> MaxCoursesGridState::resolveDegreeSchoolId() const {
    if (m_config.degreeSchoolId) return m_config.degreeSchoolId;
    std::optional<DegreeSchoolModel> ds = m_config.degreeSchool;
    if (!ds && m_degreeSchools) ds = m_degreeSchools->state();
    if (!ds) return std::nullopt;
    const QString id = apiRef(*ds);
    return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
}

QString MaxCoursesGridState::pairKeyOf(const CourseClassFilterOption& pair) const { return pair.comboKey(); }

// Joins school, level, option, year and teacher's class, in that order. Missing parts stay as
// empty strings so that positions never shift: school S, level L, option O and year Y without a
// class give "S|L|O|Y|".
QString MaxCoursesGridState::cacheKey() const {
    QStringList parts;
    parts << maxContextDegreeSchoolId().value_or(QString());
    if (m_data.selectedClassOption) {
        parts << apiRef(m_data.selectedClassOption->level) << apiRef(m_data.selectedClassOption->option);
    } else {
        parts << QString() << QString();
    }
    parts << (m_data.schoolYear ? m_data.schoolYear->routeId() : QString());
    parts << (m_data.selectedTeacherClassRoom ? classRef(*m_data.selectedTeacherClassRoom) : QString());
    return parts.join(QLatin1Char('|'));
}

QCoro::Task<> MaxCoursesGridState::loadInitialData() {
    QPointer self(this);
    m_data.loadingInitialData = true;
    m_data.errorMessage.reset();
    emitChanged();
    try {
        if (usesDegreeSchoolContext()) {
            const QString degreeSchoolId = nonEmpty(m_config.degreeSchoolId);
            const AcademicStructureRemoteDataSource academic;
            // In a school's context one answer brings levels, options and combinations together,
            // which is why loadClassCombinations returns at once there.
            FiltersContextModel filters = co_await academic.getFiltersContext(degreeSchoolId);
            if (!self) co_return;
            const CurrentSchoolYearRemoteDataSource years;
            SchoolYearModel year = co_await years.getCurrentSchoolYear();
            if (!self) co_return;
            m_data.schoolYear = std::move(year);
            m_data.levels = filters.levels;
            m_data.options = filters.resolvedOptions();
            m_data.classCombinations = filters.classCombinations;
            // The filters are usable from here on. The teacher's scope that follows has a flag of
            // its own, loadingTeacherScope.
            m_data.loadingInitialData = false;
            emitChanged();
            co_await loadTitularClassScope();
        } else {
            const CurrentSchoolYearRemoteDataSource years;
            const LevelsRemoteDataSource levels;
            const OptionsRemoteDataSource options;
            // The three requests are started before the first is awaited, so they run side by
            // side. m_data is touched only once all three have answered; a failure of one leaves
            // the earlier lists in place.
            auto yearTask = years.getCurrentSchoolYear();
            auto levelsTask = levels.getLevels();
            auto optionsTask = options.getOptions();
            SchoolYearModel year = co_await std::move(yearTask);
            QList<LevelModel> levelList = co_await std::move(levelsTask);
            QList<OptionModel> optionList = co_await std::move(optionsTask);
            if (!self) co_return;
            m_data.schoolYear = std::move(year);
            m_data.levels = std::move(levelList);
            m_data.options = std::move(optionList);
            m_data.loadingInitialData = false;
            emitChanged();
            // The combinations have to be there before the teacher's scope, because
            // applyTitularClassScopeToSelection picks from pairs built with them.
            co_await loadClassCombinations();
            if (!self) co_return;
            co_await loadTitularClassScope();
        }
    } catch (...) {
        // The log uses no member, so the error is recorded even when the object is gone; the check
        // before touching m_data comes after it.
        const auto error = std::current_exception();
        Log::error(QStringLiteral("Erreur lors du chargement initial: ") + Log::describe(error));
        if (!self) co_return;
        m_data.errorMessage = errorText(error);
        m_data.loadingInitialData = false;
        emitChanged();
    }
}

QCoro::Task<> MaxCoursesGridState::loadClassCombinations() {
    if (usesDegreeSchoolContext()) co_return;
    QPointer self(this);
    const auto degree = activeDegree();
    // Without a degree old combinations must not linger, as levelsForFilter would filter by them.
    if (!degree) {
        m_data.classCombinations.reset();
        emitChanged();
        co_return;
    }
    const QString degreeId = apiRef(*degree);
    try {
        const AcademicStructureRemoteDataSource academic;
        FiltersContextModel answer = co_await academic.getClassCombinations(degreeId);
        if (!self) co_return;
        m_data.classCombinations = answer.classCombinations;
    } catch (...) {
        Log::error(QStringLiteral("Erreur combinaisons classe: ") + Log::describe(std::current_exception()));
        if (!self) co_return;
        // A failure is logged and leaves the combinations unset without an error message; the
        // filters then go by levels and options alone.
        m_data.classCombinations.reset();
    }
    emitChanged();
}

// Drops everything that belonged to the previous section before new reads start. The cache goes as
// well, since its keys do not hold the section. Both loads at the end run on without being awaited
// and announce their results through emitChanged.
void MaxCoursesGridState::onSectionChanged() {
    m_data.selectedClassOption.reset();
    m_data.selectedLevelId.reset();
    m_data.selectedOptionId.reset();
    clearCourseData(false);
    m_data.classCombinations.reset();
    m_cache.clear();
    m_cacheOrder.clear();
    ++m_loadGeneration;  // an answer for the old section is no longer wanted
    emitChanged();
    loadClassCombinations();
    loadTitularClassScope();
}

// Empties the table data; `loading` says whether a load follows, so that the view shows progress
// and not an empty table. Pending edits are left alone: they carry the key of their pair and show
// again when that pair is selected. The study domains stay too, and loadData clears them itself
// where nothing can be loaded.
void MaxCoursesGridState::clearCourseData(bool loading) {
    m_data.courses.clear();
    m_data.allCourses.clear();
    m_data.periods.clear();
    m_data.exams.clear();
    m_data.maxPeriods.clear();
    m_data.maxExams.clear();
    m_data.columns.clear();
    m_data.index.clear();
    clearScope();
    m_data.loading = loading;
}

// Rooms, holders and flags go together, since the flag hashes are keyed by the classes of the
// scope.
void MaxCoursesGridState::clearScope() {
    m_data.scopeClassRooms.clear();
    m_data.scopeCourseHolders.clear();
    m_data.untaughtCourseIdsByClass.clear();
    m_data.hiddenCourseIdsByClass.clear();
    m_data.serverUntaughtByClass.clear();
    m_data.serverHiddenByClass.clear();
}

void MaxCoursesGridState::dropSelectedClass() {
    m_data.selectedClassOption.reset();
    m_data.selectedTeacherClassRoom.reset();
    clearCourseData(false);
    // An answer still on its way belongs to the class just left; raising the number makes its
    // coroutine give up.
    ++m_loadGeneration;
    emitChanged();
}

// Turns the two selected ids into the class pair. One missing side is enough to leave no pair. The
// level is sought among all loaded levels, the option among those of the active degree.
void MaxCoursesGridState::syncSelectedClassFromFilters() {
    const auto level = CourseClassFilterOptions::findLevelById(m_data.selectedLevelId, m_data.levels);
    const auto option = CourseClassFilterOptions::findOptionById(m_data.selectedOptionId, filteredOptions());
    if (level && option)
        m_data.selectedClassOption = CourseClassFilterOption{*level, *option};
    else
        m_data.selectedClassOption.reset();
}

// Behaves in two ways. With a free option, a new level makes the chosen option meaningless, so the
// option is cleared and nothing is loaded until onOptionChanged. With a configured option the
// level completes the pair and the load starts at once.
void MaxCoursesGridState::onLevelChanged(std::optional<qint64> levelId) {
    if (!m_config.option) {
        m_data.selectedLevelId = levelId;
        m_data.selectedOptionId.reset();
        dropSelectedClass();
        return;
    }
    m_data.selectedOptionId = m_config.option->id;
    m_data.selectedLevelId = levelId;
    if (!levelId) {
        dropSelectedClass();
        return;
    }
    // The pair has to be set first, because the list of teacher's classes may be filtered by it in
    // the step after.
    syncSelectedClassFromFilters();
    syncTeacherClassRoomForCombo();
    clearCourseData(true);
    emitChanged();
    loadData();
}

void MaxCoursesGridState::onOptionChanged(std::optional<qint64> optionId) {
    m_data.selectedOptionId = optionId;
    m_data.selectedClassOption.reset();
    m_data.selectedTeacherClassRoom.reset();
    // The table shows as loading only when an option was given, since only then does loadData
    // follow. That load raises m_loadGeneration itself; a cleared option has to do it in the other
    // branch.
    clearCourseData(optionId.has_value());
    if (optionId) {
        syncSelectedClassFromFilters();
        syncTeacherClassRoomForCombo();
    } else {
        ++m_loadGeneration;
    }
    emitChanged();
    if (optionId) loadData();
}

void MaxCoursesGridState::storeCache(const QString& key, MaxCoursesSnapshot snapshot) {
    // A new key pushes out the keys stored first until there is room. A key already present keeps
    // its place, so m_cacheOrder holds it once and eviction goes by first storage, not by last
    // use.
    if (!m_cache.contains(key)) {
        while (m_cacheOrder.size() >= kCacheSize) m_cache.remove(m_cacheOrder.takeFirst());
        m_cacheOrder << key;
    }
    m_cache.insert(key, std::move(snapshot));
}

// Has to run after the courses are set, because the entries are matched against them. Without a
// study hours configuration in the context, the earlier hoursPerMaxTen and confirmation stay in
// force.
void MaxCoursesGridState::applyStudyHoursContext(const MaxCoursesContextModel& context) {
    m_data.studyHoursByCourse.clear();
    if (context.studyHoursConfig) {
        m_data.hoursPerMaxTen = context.studyHoursConfig->hoursPerMaxTen;
        m_data.studyHoursConfigConfirmed = context.studyHoursConfig->confirmed;
    }
    // The full list is preferred: for a restricted teacher `courses` is still empty when
    // applyLoadedSnapshot calls this.
    const QList<CourseModel>& pool = m_data.allCourses.isEmpty() ? m_data.courses : m_data.allCourses;
    for (const CourseStudyHoursModel& entry : context.courseStudyHours) {
        // Only hours set by hand are kept. For the other courses studyHoursDisplay works them out
        // from the maximum.
        if (!entry.isOverride) continue;
        const QString raw = nonEmpty(entry.courseRef);
        for (const CourseModel& c : pool) {
            const QString idText = QString::number(c.id);
            // An entry can name its course by id or by reference, and the reference can be the API
            // UUID, the uuid or the id as text. An id below 1 counts as absent.
            const bool byId = entry.courseId >= 1 && entry.courseId == c.id;
            const bool byRef = !raw.isEmpty() &&
                               (raw == c.apiUuid().value_or(c.uuid.value_or(idText)) || raw == c.uuid.value_or(idText));
            if (byId || byRef) {
                m_data.studyHoursByCourse.insert(c.id, entry.studyHours);
                break;
            }
        }
    }
}

// Columns and index are derived from the lists in m_data and go stale when those are replaced, so
// this has to follow a change of courses, periods, exams or maxima.
void MaxCoursesGridState::rebuildCaches() {
    m_data.columns = MaxCoursesGrid::buildTableColumns(m_data.periods, m_data.exams);
    m_data.index.rebuild(m_data.maxPeriods, m_data.maxExams, m_data.courses, m_data.periods, m_data.exams);
}

// Puts a snapshot, cached or fresh, into m_data. Both of its pointers must be set; loadData fills
// them before it stores the snapshot. The cache rebuild comes last because it reads the lists
// assigned above it.
void MaxCoursesGridState::applyLoadedSnapshot(const CourseClassFilterOption& pair, const MaxCoursesSnapshot& snapshot) {
    const MaxCoursesLoadedState& s = *snapshot.state;
    m_data.selectedClassOption = pair;
    m_data.allCourses = s.courses;
    // A restricted teacher starts with no courses, so he does not see the whole list for a moment
    // before applyOwnTaughtCoursesFilter has picked his.
    m_data.courses = m_data.teacherScope.restricted ? QList<CourseModel>{} : m_data.allCourses;
    m_data.periods = s.periods;
    m_data.exams = s.exams;
    m_data.maxPeriods = s.maxPeriods;
    m_data.maxExams = s.maxExams;
    m_data.studyDomains = s.studyDomains;
    // A snapshot without a year leaves the known one in place, since loadData refuses to work
    // without a year.
    if (s.schoolYear) m_data.schoolYear = s.schoolYear;
    applyStudyHoursContext(*snapshot.context);
    rebuildCaches();
}

// Loads the grid of the selected pair. Missing context or selection empties the table without an
// error, while a missing school year is reported. After that come the teacher's scope, the cache
// or the request, and last the holders and flags. `forceRefresh` skips reading the cache, but the
// new answer is stored all the same.
QCoro::Task<> MaxCoursesGridState::loadData(bool forceRefresh) {
    QPointer self(this);
    if (!activeDegree() && !usesDegreeSchoolContext()) {
        clearCourseData(false);
        m_data.studyDomains.clear();
        emitChanged();
        co_return;
    }
    if (!m_data.selectedLevelId || !m_data.selectedOptionId) {
        clearCourseData(false);
        m_data.studyDomains.clear();
        emitChanged();
        co_return;
    }
    if (!m_data.schoolYear) {
        // Without a school year nothing can be asked; say so rather than spin.
        m_data.loading = false;
        m_data.errorMessage = QStringLiteral("Aucune année scolaire en cours : impossible de charger les points max.");
        emitChanged();
        co_return;
    }
    std::optional<CourseClassFilterOption> pair = m_data.selectedClassOption;
    // The ids can be set without a pair; it is then sought among the offered combinations, and
    // without a match the load ends quietly.
    if (!pair) pair = CourseClassFilterOptions::findByKey(selectedClassKey(), classFilterOptions());
    if (!pair) {
        m_data.loading = false;
        emitChanged();
        co_return;
    }
    m_data.selectedClassOption = pair;
    {
        // The scope is read anew for every load and before the cache key is built, because
        // syncTeacherClassRoomForCombo can change the teacher's class and that class is part of
        // the key.
        TeacherCourseScope scope = co_await TeacherCourseScope::load();
        if (!self) co_return;
        m_data.teacherScope = std::move(scope);
        syncTeacherClassRoomForCombo();
    }
    // From here on this is the newest load. Later steps compare their number with m_loadGeneration
    // and give up once another load, a section change or a dropped selection has raised it.
    const int generation = ++m_loadGeneration;
    const bool restricted = m_data.teacherScope.restricted;
    const QString key = cacheKey();
    // Only the maxima context is cached. Holders and flags are read again on a hit too.
    if (!forceRefresh && m_cache.contains(key)) {
        const MaxCoursesSnapshot snapshot = m_cache.value(key);
        applyLoadedSnapshot(*pair, snapshot);
        // For a restricted teacher the course list is final only after the holders are known, so
        // the table stays in its loading state until then. Other users see it at once.
        m_data.loading = restricted;
        m_data.errorMessage.reset();
        emitChanged();
        co_await loadCourseHoldersForScope(*pair, generation);
        if (self && generation == m_loadGeneration && restricted) {
            m_data.loading = false;
            emitChanged();
        }
        co_return;
    }
    m_data.loading = true;
    m_data.errorMessage.reset();
    emitChanged();
    const std::optional<QString> degreeSchoolId = maxContextDegreeSchoolId();
    const QString levelId = apiRef(pair->level);
    const QString optionId = apiRef(pair->option);
    const std::optional<QString> schoolYearId = m_data.schoolYear->routeId();
    std::optional<QString> teacherId, classRoomId;
    // Teacher and class are sent only for a restricted user; for others the context is asked
    // without them.
    if (restricted) {
        teacherId = m_data.teacherScope.preferredUserId;
        if (m_data.selectedTeacherClassRoom) classRoomId = classRef(*m_data.selectedTeacherClassRoom);
    }
    try {
        const AcademicStructureRemoteDataSource academic;
        MaxCoursesContextModel context = co_await academic.getMaxCoursesContext(degreeSchoolId, levelId, optionId,
                                                                                schoolYearId, teacherId, classRoomId);
        if (!self || generation != m_loadGeneration) co_return;
        MaxCoursesSnapshot snapshot;
        // The state has to be built before the next statement moves the context away. Both parts
        // are shared and constant, so the copy in the cache and the one in use cannot change each
        // other.
        snapshot.state = std::make_shared<const MaxCoursesLoadedState>(MaxCoursesGrid::buildLoadedState(context));
        snapshot.context = std::make_shared<const MaxCoursesContextModel>(std::move(context));
        storeCache(key, snapshot);
        applyLoadedSnapshot(*pair, snapshot);
        m_data.loading = restricted;
        emitChanged();
        co_await loadCourseHoldersForScope(*pair, generation);
        // The number is compared again because the holder request suspended; a newer load owns the
        // loading flag by then.
        if (self && generation == m_loadGeneration && restricted) {
            m_data.loading = false;
            emitChanged();
        }
        // The degree's own configuration is asked only when the context brought none, and only
        // where a degree is known.
        if (self && generation == m_loadGeneration && !snapshot.context->studyHoursConfig) {
            const std::optional<DegreeModel> degree = activeDegree();
            if (degree) {
                const DegreeModel d = *degree;
                co_await loadStudyHoursConfigIfNeeded(d);
            }
        }
    } catch (...) {
        const auto error = std::current_exception();
        Log::error(QStringLiteral("Erreur lors du chargement des données: ") + Log::describe(error));
        // An error of an overtaken load has been logged but is not shown, as it says nothing about
        // the selection now on screen.
        if (!self || generation != m_loadGeneration) co_return;
        m_data.errorMessage = errorText(error);
        m_data.loading = false;
        emitChanged();
    }
}

// Finds the classes the grid speaks for and the teachers who hold its courses, then goes on to the
// teaching flags. The pair is taken by value, because the coroutine suspends and must not depend
// on the caller's object. `generation` is the number of the load it belongs to.
QCoro::Task<> MaxCoursesGridState::loadCourseHoldersForScope(CourseClassFilterOption pair, int generation) {
    QPointer self(this);
    const std::optional<QString> degreeSchoolId = resolveDegreeSchoolId();
    const QString schoolYearId = m_data.schoolYear ? m_data.schoolYear->routeId() : QString();
    // Without a school or year there is nothing to ask. The course filter still runs: a titular
    // gets every course, another restricted teacher none, since no holder is left to match.
    if (!degreeSchoolId || degreeSchoolId->isEmpty() || schoolYearId.isEmpty()) {
        clearScope();
        applyOwnTaughtCoursesFilter();
        emitChanged();
        co_return;
    }
    const bool restricted = m_data.teacherScope.restricted;
    // Choice and classes are copied before the first wait, so filtering and requests below speak
    // of the same class even if the selection moves meanwhile.
    const std::optional<ClassRoomModel> chosen = m_data.selectedTeacherClassRoom;
    const QList<ClassRoomModel> teacherRooms = m_data.teacherClassRooms;
    std::optional<QString> holderUser;
    // A titular of the chosen class gets the holders of all its courses. Another restricted
    // teacher asks for his own rows only.
    if (restricted && !(chosen && m_data.teacherScope.isTitularOf(*chosen)))
        holderUser = m_data.teacherScope.preferredUserId;
    try {
        ClassRoomsQuery query;
        query.degreeSchoolId = degreeSchoolId;
        query.withRelations = QStringLiteral("level,option");
        query.perPage = 300;
        const ClassRoomsRemoteDataSource classRooms;
        QList<ClassRoomModel> all = co_await classRooms.getClassRooms(query);
        if (!self || generation != m_loadGeneration) co_return;
        QList<ClassRoomModel> kept;
        // The answer holds the school's classes, so those of other levels and options are dropped
        // here.
        for (const ClassRoomModel& c : all)
            if (classMatchesSide(c.levelId, c.levelRef, c.level, pair.level) &&
                classMatchesSide(c.optionId, c.optionRef, c.option, pair.option))
                kept << c;
        std::stable_sort(kept.begin(), kept.end(), [](const ClassRoomModel& a, const ClassRoomModel& b) {
            return a.displayClassLabel() < b.displayClassLabel();
        });
        if (restricted) {
            // A teacher's scope is his own classes, or the one he chose.
            QSet<QString> refs;
            if (chosen)
                refs.insert(classRef(*chosen));
            else
                for (const ClassRoomModel& c : teacherRooms) refs.insert(classRef(c));
            kept.removeIf([&](const ClassRoomModel& c) { return !refs.contains(classRef(c)); });
            // A chosen class that the answer did not contain is put back; otherwise the scope
            // would be empty although a class is selected.
            if (chosen && kept.isEmpty()) kept << *chosen;
        }
        CourseHolderFilters filters;
        filters.classRoomId = chosen ? std::optional<QString>(classRef(*chosen)) : std::nullopt;
        filters.userId = holderUser;
        filters.degreeSchoolId = degreeSchoolId;
        filters.schoolYearId = schoolYearId;
        filters.status = QStringLiteral("active");
        filters.withRelations = QStringLiteral("course,classRoom,teacher");
        const CourseHoldersRemoteDataSource holdersSource;
        QList<CourseHolderModel> holders = co_await holdersSource.getCourseHolders(filters);
        if (!self || generation != m_loadGeneration) co_return;
        // Holders and classes can name the same class by UUID, route id or number. All known forms
        // are gathered, and one common form ties a holder to a class of the scope.
        QSet<QString> classKeys;
        for (const ClassRoomModel& c : kept)
            for (const QString& k :
                 MaxCoursesGrid::entityLookupKeys(classRef(c), c.id, c.routeId(), c.uuid, classRef(c)))
                classKeys.insert(k);
        QList<CourseHolderModel> keptHolders;
        for (const CourseHolderModel& h : holders) {
            // With no class to compare with, the holders are kept as they came.
            if (classKeys.isEmpty()) {
                keptHolders << h;
                continue;
            }
            std::optional<QString> r1, r2, r3;
            // Without a nested class the three forms stay empty, and the holder is matched by its
            // class id and reference alone.
            if (h.classRoom) {
                r1 = classRef(*h.classRoom);
                r2 = h.classRoom->routeId();
                r3 = h.classRoom->uuid;
            }
            for (const QString& k :
                 MaxCoursesGrid::entityLookupKeys(r1, h.classRoomId.value_or(0), r2, r3, h.classRoomRef))
                if (classKeys.contains(k)) {
                    keptHolders << h;
                    break;
                }
        }
        // The order counts: applyOwnTaughtCoursesFilter reads the holders just set, and the flags
        // are then read for the courses it left.
        m_data.scopeClassRooms = kept;
        m_data.scopeCourseHolders = keptHolders;
        applyOwnTaughtCoursesFilter();
        emitChanged();
        co_await loadUntaughtCoursesForScope(generation);
    } catch (...) {
        Log::warning(QStringLiteral("Titulaires page cours: ") + Log::describe(std::current_exception()));
        if (!self || generation != m_loadGeneration) co_return;
        // A failure here does not spoil the maxima already shown. The scope is emptied, a warning
        // is logged, and the course filter runs on the empty scope.
        clearScope();
        applyOwnTaughtCoursesFilter();
        emitChanged();
    }
}

// Gives the UUID the server knows the course by. A course that carries one answers without a
// request; the others go through CourseApiId::resolve with the shared m_courseApiIds. A failed
// lookup throws: loadUntaughtCoursesForScope skips that course, persistScopeTeachingFlags gives up
// the change.
QCoro::Task<QString> MaxCoursesGridState::courseApiId(CourseModel course) {
    if (auto uuid = course.apiUuid()) co_return *uuid;
    CourseRef ref;
    ref.identity = RecordIdentity{course.id, course.uuid};
    ref.title = course.title;
    const CourseApiId::CourseLoader loader = catalogueCourseUuidLoader();
    const auto cache = m_courseApiIds;
    QString uuid = co_await CourseApiId::resolve(std::move(ref), loader, cache);
    co_return uuid;
}

// Reads which courses are untaught or hidden in the classes of the scope. UUIDs are resolved
// first, then one request per class is started, and the lists are matched to the grid's courses.
// It runs after a load and again after a change of flags.
QCoro::Task<> MaxCoursesGridState::loadUntaughtCoursesForScope(int generation) {
    QPointer self(this);
    const QList<CourseModel> courses = m_data.courses;
    const QList<ClassRoomModel> rooms = m_data.scopeClassRooms;
    // A second counter is needed because a re-read after a save keeps the same load generation;
    // this one tells two flag reads of one load apart.
    const int flagsGeneration = ++m_flagsGeneration;
    if (courses.isEmpty() || rooms.isEmpty()) {
        m_data.untaughtCourseIdsByClass.clear();
        m_data.hiddenCourseIdsByClass.clear();
        emitChanged();
        co_return;
    }
    try {
        // Each course's UUID once, before the classes fan out.
        QHash<qint64, QString> uuids;
        std::vector<QCoro::Task<QString>> lookups;
        lookups.reserve(size_t(courses.size()));
        for (const CourseModel& c : courses) lookups.push_back(courseApiId(c));
        for (int i = 0; i < courses.size(); ++i) {
            // One failed lookup must not end the others. The course then has an empty UUID below
            // and is matched by its own uuid or id.
            try {
                QString uuid = co_await std::move(lookups[size_t(i)]);
                uuids.insert(courses[i].id, uuid);
            } catch (...) {
            }
        }
        if (!self) co_return;
        const ClassRoomsRemoteDataSource source;
        std::vector<QCoro::Task<UntaughtCourseFlags>> reads;
        reads.reserve(size_t(rooms.size()));
        for (const ClassRoomModel& room : rooms) reads.push_back(source.getUntaughtCourseFlags(classRef(room)));
        // The flags are kept in two forms: sets of course ids for display, and the raw lists as
        // the server gave them. persistScopeTeachingFlags edits the raw lists, so entries that
        // name no course of this grid survive a save.
        QHash<QString, QSet<qint64>> untaught, hidden;
        QHash<QString, QStringList> rawUntaught, rawHidden;
        for (int i = 0; i < rooms.size(); ++i) {
            // A class that fails ends the whole read. The results sit in local hashes until all
            // classes have answered, so the earlier flags stay and are not mixed with new ones.
            UntaughtCourseFlags flags = co_await std::move(reads[size_t(i)]);
            const QString ref = classRef(rooms[i]);
            rawUntaught.insert(ref, flags.untaughtIds);
            rawHidden.insert(ref, flags.hiddenIds);
            QSet<qint64> u, h;
            for (const CourseModel& c : courses) {
                const QString uuid = uuids.value(c.id);
                for (const QString& e : flags.untaughtIds)
                    if (namesCourse(e, c, uuid)) u.insert(c.id);
                for (const QString& e : flags.hiddenIds)
                    if (namesCourse(e, c, uuid)) h.insert(c.id);
            }
            untaught.insert(ref, u);
            hidden.insert(ref, h);
        }
        // The answer counts only while the object lives, the load is still the current one and no
        // later flag read has begun.
        if (!self || generation != m_loadGeneration || flagsGeneration != m_flagsGeneration) co_return;
        m_data.untaughtCourseIdsByClass = untaught;
        m_data.hiddenCourseIdsByClass = hidden;
        m_data.serverUntaughtByClass = rawUntaught;
        m_data.serverHiddenByClass = rawHidden;
        emitChanged();
    } catch (...) {
        Log::warning(QStringLiteral("Cours non enseignés (scope): ") + Log::describe(std::current_exception()));
    }
}

// One class that does not teach the course makes the answer false. A class without an entry counts
// as teaching it, and an empty scope gives true.
bool MaxCoursesGridState::isCourseStudiedInAllScopeRooms(const CourseModel& course) const {
    for (const ClassRoomModel& room : m_data.scopeClassRooms)
        if (m_data.untaughtCourseIdsByClass.value(classRef(room)).contains(course.id)) return false;
    return true;
}

// Follows the same rule for the hidden flags: true unless a class of the scope hides the course.
bool MaxCoursesGridState::isCourseShownOnBulletinInAllScopeRooms(const CourseModel& course) const {
    for (const ClassRoomModel& room : m_data.scopeClassRooms)
        if (m_data.hiddenCourseIdsByClass.value(classRef(room)).contains(course.id)) return false;
    return true;
}

// A titular sees all courses of his class, also those taught by others. This picks out the latter;
// for unrestricted users and other teachers it is false.
bool MaxCoursesGridState::isInactiveColleagueCourse(const CourseModel& course) const {
    return m_data.teacherScope.restricted && selectedTeacherClassIsTitular() && !isOwnTaughtCourse(course);
}

// Marks the course taught or untaught in every class of the scope. The new sets are worked out on
// a copy; m_data changes only in persistScopeTeachingFlags, which keeps the old sets to go back
// to.
QCoro::Task<> MaxCoursesGridState::setCourseStudiedInScope(CourseModel course, bool taught) {
    if (m_config.readOnly || m_data.scopeClassRooms.isEmpty() || m_data.savingTeachingFlags) co_return;
    // Hiding a course also makes it untaught, so a hidden course has to be shown again before it
    // can be taught. Allowing it here would leave a course both taught and hidden.
    if (taught && !isCourseShownOnBulletinInAllScopeRooms(course)) {
        emit notify(QStringLiteral("Réaffichez d’abord le cours sur le bulletin pour le marquer enseigné."), kWarning,
                    4000);
        co_return;
    }
    auto untaught = m_data.untaughtCourseIdsByClass;
    for (const ClassRoomModel& room : m_data.scopeClassRooms) {
        QSet<qint64>& set = untaught[classRef(room)];
        if (taught)
            set.remove(course.id);
        else
            set.insert(course.id);
    }
    const QString message =
        taught ? QStringLiteral("« ") + course.title + QStringLiteral(" » est enseigné dans toutes les classes")
               : QStringLiteral("« ") + course.title +
                     QStringLiteral(" » n'est plus enseigné — hors horaires ; traits sur le bulletin (hors calculs)");
    co_await persistScopeTeachingFlags(course, !taught, taught, false, false, m_data.hiddenCourseIdsByClass, untaught,
                                       message);
}

// Hiding and showing are not mirror images. Hiding adds the course to the hidden and the untaught
// sets; showing takes it out of the hidden set alone, so it stays untaught until
// setCourseStudiedInScope is called.
QCoro::Task<> MaxCoursesGridState::setCourseShownOnBulletinInScope(CourseModel course, bool shown) {
    if (m_config.readOnly || m_data.scopeClassRooms.isEmpty() || m_data.savingTeachingFlags) co_return;
    auto untaught = m_data.untaughtCourseIdsByClass;
    auto hidden = m_data.hiddenCourseIdsByClass;
    for (const ClassRoomModel& room : m_data.scopeClassRooms) {
        const QString ref = classRef(room);
        if (shown) {
            hidden[ref].remove(course.id);
            // Makes sure the class has an entry and leaves the taught state as it is.
            untaught[ref];
        } else {
            hidden[ref].insert(course.id);
            untaught[ref].insert(course.id);
        }
    }
    const QString message =
        shown ? QStringLiteral("« ") + course.title +
                    QStringLiteral(" » réapparaît sur le bulletin dans toutes les classes")
              : QStringLiteral("« ") + course.title +
                    QStringLiteral(" » est masqué du bulletin et non enseigné dans toutes les classes");
    // With `shown` true the flags are false, false, false, true: only the hidden mark goes. With
    // `shown` false they are true, false, true, false: both marks are added.
    co_await persistScopeTeachingFlags(course, !shown, false, !shown, shown, hidden, untaught, message);
}

// Shows the new flags at once, then writes them class by class, and goes back to the old ones when
// something fails. The two hashes serve the display; the four booleans say how the raw server
// lists are to be edited. Callers test savingTeachingFlags first, so two saves do not overlap.
QCoro::Task<> MaxCoursesGridState::persistScopeTeachingFlags(CourseModel course, bool addUntaught, bool removeUntaught,
                                                             bool addHidden, bool removeHidden,
                                                             QHash<QString, QSet<qint64>> hidden,
                                                             QHash<QString, QSet<qint64>> untaught, QString message) {
    QPointer self(this);
    const auto previousUntaught = m_data.untaughtCourseIdsByClass;
    const auto previousHidden = m_data.hiddenCourseIdsByClass;
    // Rooms and raw lists are copied before the wait, since another load can replace those in
    // m_data while the UUID is being resolved.
    const QList<ClassRoomModel> rooms = m_data.scopeClassRooms;
    const auto serverUntaught = m_data.serverUntaughtByClass;
    const auto serverHidden = m_data.serverHiddenByClass;
    const int generation = m_loadGeneration;
    m_data.untaughtCourseIdsByClass = untaught;
    m_data.hiddenCourseIdsByClass = hidden;
    m_data.savingTeachingFlags = true;
    emitChanged();
    QString failedClass;
    try {
        const QString uuid = co_await courseApiId(course);
        if (!self) co_return;
        // Each class's own lists, with only this course added or removed.
        auto edited = [&](QStringList list, bool add, bool remove) {
            // Every form of the course is taken out before its UUID is added, so it cannot stand
            // twice. Adding course 12 with UUID "U" to ["12", "X"] gives ["X", "U"].
            if (remove || add) list.removeIf([&](const QString& e) { return namesCourse(e, course, uuid); });
            if (add) list << uuid;
            return list;
        };
        const ClassRoomsRemoteDataSource source;
        std::vector<QCoro::Task<QStringList>> writes;
        writes.reserve(size_t(rooms.size()));
        for (const ClassRoomModel& room : rooms) {
            const QString ref = classRef(room);
            const QStringList u = edited(serverUntaught.value(ref), addUntaught, removeUntaught);
            const QStringList h = edited(serverHidden.value(ref), addHidden, removeHidden);
            writes.push_back(source.syncUntaughtCourseIds(ref, u, h));
        }
        // All writes are awaited even after one has failed, because they are already under way. If
        // the second of three classes refuses, the third is still written, and the error is thrown
        // on afterwards with the label of the first class that failed.
        std::exception_ptr firstError;
        for (int i = 0; i < rooms.size(); ++i) {
            try {
                co_await std::move(writes[size_t(i)]);
            } catch (...) {
                if (!firstError) {
                    firstError = std::current_exception();
                    failedClass = rooms[i].displayClassLabel();
                }
            }
        }
        if (firstError) std::rethrow_exception(firstError);
        if (!self) co_return;
        emit notify(message, kSuccess, 2000);
        m_data.savingTeachingFlags = false;
        emitChanged();
    } catch (...) {
        const auto error = std::current_exception();
        if (!self) co_return;
        // The display goes back as a whole, also for classes that accepted the change; the read at
        // the end corrects those.
        m_data.untaughtCourseIdsByClass = previousUntaught;
        m_data.hiddenCourseIdsByClass = previousHidden;
        m_data.savingTeachingFlags = false;
        const QString text = errorText(error);
        // Without a class name the failure came before the results of the writes, for instance
        // from the UUID lookup, and the text stands alone.
        emit notify(failedClass.isEmpty() ? text : failedClass + QStringLiteral(" : ") + text, kError, 4000);
        emitChanged();
    }
    // Read the lists back: after a refusal some classes may have taken the change already.
    if (self && generation == m_loadGeneration) co_await loadUntaughtCoursesForScope(generation);
}

// Read-only beats every right. In a school's context the agent's permission decides; elsewhere the
// maxima belong to the catalogue and only a super admin may change them.
bool MaxCoursesGridState::canEditMaxValues() const {
    if (m_config.readOnly) return false;
    if (usesDegreeSchoolContext()) return m_data.canEditSchoolCourseMax;
    return m_data.isSuperAdmin;
}

// The cell key names course and column but not the class pair. Pending edits outlive a change of
// selection, so the pair has to be compared, or a course would show as edited in a pair where
// nobody touched it.
bool MaxCoursesGridState::isPending(const CourseModel& course, const MaxCoursesColumn& column) const {
    const auto it = m_data.pendingChanges.constFind(MaxCoursesGrid::cellKey(course.id, column));
    return it != m_data.pendingChanges.constEnd() && m_data.selectedClassOption &&
           it->pairKey == pairKeyOf(*m_data.selectedClassOption);
}

// A pending value of the selected pair comes before the saved maximum. The result 0 stands both
// for a saved 0 and for a cell without a record.
qint64 MaxCoursesGridState::cellDisplayValue(const CourseModel& course, const MaxCoursesColumn& column) const {
    const auto it = m_data.pendingChanges.constFind(MaxCoursesGrid::cellKey(course.id, column));
    if (it != m_data.pendingChanges.constEnd() && m_data.selectedClassOption &&
        it->pairKey == pairKeyOf(*m_data.selectedClassOption))
        return it->value;
    // Periods and exams are searched separately, so a period and an exam with the same id are not
    // confused.
    if (column.type == MaxColumnType::period) {
        for (const PeriodModel& p : m_data.periods)
            if (p.id == column.id) {
                const MaxPeriodModel* m = m_data.index.maxPeriod(course, p);
                return m ? m->max : 0;
            }
    } else {
        for (const ExamModel& e : m_data.exams)
            if (e.id == column.id) {
                const MaxExamModel* m = m_data.index.maxExam(course, e);
                return m ? m->max : 0;
            }
    }
    return 0;
}

// Takes the displayed value of the first period, pending edits included, so the hours derived from
// it follow an edit before it is saved.
double MaxCoursesGridState::courseReferencePeriodMax(const CourseModel& course) const {
    const auto first = MaxCoursesGrid::firstPeriodColumn(m_data.columns);
    return first ? double(cellDisplayValue(course, *first)) : 0.0;
}

// Pending hours come first, then hours set by hand in a school's context, then the rule: a
// reference maximum of 20 with hoursPerMaxTen at 1.5 gives 20 / 10 * 1.5 = 3 hours. A missing
// maximum or rate gives 0.
double MaxCoursesGridState::studyHoursDisplay(const CourseModel& course) const {
    if (const MaxCoursesPendingStudyHours* pending = pendingStudyHoursOf(course)) return pending->hours;
    if (usesDegreeSchoolContext() && m_data.studyHoursByCourse.contains(course.id))
        return m_data.studyHoursByCourse.value(course.id);
    const double r = courseReferencePeriodMax(course);
    if (r > 0 && m_data.hoursPerMaxTen > 0) return r / 10.0 * m_data.hoursPerMaxTen;
    return 0;
}

// Records an edit without sending it. Negative values and users without the right are ignored; 0
// is accepted. The edit holds all that savePendingChanges needs, so it can still be sent after
// another pair has been selected.
void MaxCoursesGridState::commitCellValue(const CourseModel& course, const MaxCoursesColumn& column, qint64 value) {
    if (!canEditMaxValues() || !m_data.selectedClassOption || value < 0) return;
    const QString pairKey = pairKeyOf(*m_data.selectedClassOption);
    const QString schoolYearRef =
        m_data.schoolYear ? m_data.schoolYear->uuid.value_or(QString::number(m_data.schoolYear->id)) : QString();
    auto record = [&](const MaxCoursesColumn& c, qint64 v) {
        const QString key = MaxCoursesGrid::cellKey(course.id, c);
        MaxCoursesPendingEdit edit;
        // A cell edited again keeps its creation uuid, so a creation sent once more after a
        // failure carries the same one. An edit that belongs to another pair gets a new uuid.
        if (auto it = m_data.pendingChanges.constFind(key);
            it != m_data.pendingChanges.constEnd() && it->pairKey == pairKey)
            edit = *it;  // keeps its creation uuid
        else
            edit.createUuid = UuidHelper::v4();
        edit.value = v;
        edit.pairKey = pairKey;
        edit.type = c.type;
        edit.courseRef = course.uuid.value_or(QString::number(course.id));
        edit.columnRef = c.routeId;
        edit.schoolYearRef = schoolYearRef;
        edit.courseTitle = course.title;
        // A repeated edit starts as a copy of the earlier one. The record fields are cleared so
        // that nothing remains of a record the index no longer gives.
        edit.recordRef.reset();
        edit.recordDegreeSchoolId.reset();
        edit.savedMax.reset();
        edit.columnId = c.id;
        edit.columnTitle = c.title;
        edit.recordKeys.clear();
        // Id and uuid are both collected, because loweredOf compares evaluations with either form.
        const auto keepRecord = [&](const auto& m) {
            edit.recordKeys << QString::number(m.id);
            if (m.uuid) edit.recordKeys << *m.uuid;
        };
        // A record can name its course by id or by uuid, so one match is enough.
        const auto ofCourse = [&](const auto& m) {
            return m.courseId == course.id || (m.courseRef && course.uuid && *m.courseRef == *course.uuid);
        };
        if (c.type == MaxColumnType::period) {
            for (const PeriodModel& p : m_data.periods)
                if (p.id == c.id) {
                    if (const MaxPeriodModel* m = m_data.index.maxPeriod(course, p)) {
                        edit.recordRef = apiRef(*m);
                        edit.recordDegreeSchoolId = m->degreeSchoolId;
                        edit.savedMax = m->max;
                    }
                    // The index gives the one record that counts for the cell. Evaluations may
                    // hang on another record of the same course and period, so all of them are
                    // gathered for the count of marks.
                    for (const MaxPeriodModel& m : m_data.maxPeriods)
                        if (ofCourse(m) && m.referencesPeriod(p)) keepRecord(m);
                }
        } else {
            for (const ExamModel& e : m_data.exams)
                if (e.id == c.id) {
                    if (const MaxExamModel* m = m_data.index.maxExam(course, e)) {
                        edit.recordRef = apiRef(*m);
                        edit.recordDegreeSchoolId = m->degreeSchoolId;
                        edit.savedMax = m->max;
                    }
                    // As for periods, every exam record of the course is gathered, not just the
                    // one the index gives.
                    for (const MaxExamModel& m : m_data.maxExams)
                        if (ofCourse(m) && m.referencesExam(e)) keepRecord(m);
                }
        }
        // Has to be tested before the insertion. The order then holds each key once, at the place
        // of its first edit.
        if (!m_data.pendingChanges.contains(key)) m_data.pendingOrder << key;
        m_data.pendingChanges.insert(key, edit);
    };
    const auto first = MaxCoursesGrid::firstPeriodColumn(m_data.columns);
    // The first period sets the whole row: 20 there puts 20 in every period and 40 in every exam,
    // replacing what those cells had pending. An edit in another column changes that cell alone.
    if (first && column.type == MaxColumnType::period && column.id == first->id) {
        for (const MaxCoursesColumn& c : m_data.columns) record(c, c.type == MaxColumnType::period ? value : 2 * value);
    } else {
        record(column, value);
    }
    // Only this course's row changed (its maxima and the hours they give).
    emitCoursesChanged({course.id});
}

bool MaxCoursesGridState::hasUnsavedChanges() const {
    return canEditMaxValues() && (!m_data.pendingChanges.isEmpty() || !m_data.pendingStudyHours.isEmpty());
}

// Sends the pending maxima, then the pending hours, and reloads. The steps are confirmation, a few
// parallel workers, removal of what was saved, hours, message and reload. What failed stays
// pending, so the user can simply save again.
QCoro::Task<> MaxCoursesGridState::savePendingChanges() {
    QPointer self(this);
    if (!canEditMaxValues() || (m_data.pendingChanges.isEmpty() && m_data.pendingStudyHours.isEmpty()) ||
        m_data.saving || m_data.loading)
        co_return;
    // Set before the question is asked, so a second call while the dialog is open returns at once.
    m_data.saving = true;
    // The keys are noted now to find out after the save which hours have left the pending list.
    const QStringList pendingHoursKeys = m_data.pendingStudyHoursOrder;
    const int pendingHours = int(pendingHoursKeys.size());
    emitChanged();
    QCoro::Task<bool> asking = confirmLoweredMaxima();
    const bool go = co_await std::move(asking);
    // Also reached when the object was destroyed during the question, as confirmLoweredMaxima
    // answers false then; hence the check before m_data is touched.
    if (!go) {
        if (!self) co_return;
        m_data.saving = false;
        emitChanged();
        co_return;
    }
    if (!self) co_return;
    const std::optional<QString> ctx = maxContextDegreeSchoolId();
    // Workers go by copies, because commitCellValue does not look at the saving flag and can
    // change the pending edits while requests are under way.
    const QStringList keys = m_data.pendingOrder;
    const QHash<QString, MaxCoursesPendingEdit> edits = m_data.pendingChanges;
    const ApiClient client;
    const MaxPeriodsRemoteDataSource periods(client);
    const MaxExamsRemoteDataSource exams(client);

    auto send = [periods, exams, ctx](MaxCoursesPendingEdit e) -> QCoro::Task<> {
        // A school's own record is changed in place; a catalogue one gets the school's override.
        bool update = false;
        // With school "S" as context, a record of "S" is updated, while a record of no school or
        // of another leads to a creation for "S". Without a context a known record is updated, and
        // a cell without a record is created in either case.
        if (e.recordRef) update = !ctx || (e.recordDegreeSchoolId && *e.recordDegreeSchoolId == *ctx);
        const QString record = e.recordRef.value_or(QString());
        const std::optional<qint64> value = e.value;
        const std::optional<QString> uuid = e.createUuid;
        if (e.type == MaxColumnType::period) {
            if (update)
                co_await periods.updateMaxPeriod(record, value);
            else
                co_await periods.createMaxPeriod(e.courseRef, e.value, e.columnRef, e.schoolYearRef, ctx, uuid);
        } else {
            if (update)
                co_await exams.updateMaxExam(record, value);
            else
                co_await exams.createMaxExam(e.courseRef, e.columnRef, e.value, e.schoolYearRef, ctx, uuid);
        }
    };
    // At most a few writes in flight, each started only when a slot frees, so its time-out runs
    // from its sending, not from waiting in a queue.
    auto next = std::make_shared<int>(0);
    auto succeeded = std::make_shared<QSet<QString>>();
    auto firstError = std::make_shared<std::exception_ptr>();
    // The coroutine reads its captures from the closure, so `worker` has to outlive its tasks. It
    // does, as a local of this coroutine that awaits every worker before it ends. Progress and
    // results are shared through pointers, so the workers draw from one queue.
    auto worker = [keys, edits, next, succeeded, firstError, send]() -> QCoro::Task<> {
        while (*next < keys.size()) {
            // The index moves on before the first wait. No suspension lies between the test and
            // the increment, so two workers never take the same key.
            const QString key = keys[(*next)++];
            const MaxCoursesPendingEdit edit = edits.value(key);
            try {
                co_await send(edit);
                succeeded->insert(key);
            } catch (...) {
                // The error is noted and the worker goes on, so one refused cell does not hold
                // back the rest. The first error is the one reported.
                if (!*firstError) *firstError = std::current_exception();
            }
        }
    };
    std::vector<QCoro::Task<>> workers;
    // With fewer edits than slots, only as many workers start as there are edits; with nothing but
    // hours pending there are none and the loop below does nothing.
    const int count = std::min<int>(kMaxConcurrentWrites, int(keys.size()));
    workers.reserve(size_t(count));
    for (int i = 0; i < count; ++i) workers.push_back(worker());
    for (auto& w : workers) co_await std::move(w);
    if (!self) co_return;
    // What was saved leaves the pending list; only failed cells stay orange.
    for (const QString& key : std::as_const(*succeeded)) {
        const auto it = m_data.pendingChanges.constFind(key);
        // An edit leaves the list only if its value is still the one sent. If 20 was sent and the
        // cell became 25 meanwhile, the 25 stays pending for the next save.
        if (it != m_data.pendingChanges.constEnd() && it->value == edits.value(key).value) {
            m_data.pendingChanges.remove(key);
            m_data.pendingOrder.removeAll(key);
        }
    }
    // Cached snapshots still hold the old maxima. They are dropped even after a partial failure,
    // since some writes may have gone through.
    m_cache.clear();
    m_cacheOrder.clear();
    // The weekly hours go after the maxima, and only when every maximum was saved.
    std::exception_ptr hoursError;
    if (!*firstError && pendingHours > 0) {
        try {
            co_await savePendingStudyHours();
        } catch (...) {
            hoursError = std::current_exception();
        }
        if (!self) co_return;
    }
    m_data.saving = false;
    emitChanged();
    if (*firstError || hoursError) {
        emit notify(kSaveErrorPrefix + errorText(*firstError ? *firstError : hoursError), kError, 3000);
        // After a partial success the grid is read again, so saved cells show the server's values
        // while the failed ones keep their pending value on top.
        if (!succeeded->isEmpty()) co_await loadData(true);
        co_return;
    }
    // Maxima and hours are counted together: three saved maxima and two hours, one of them still
    // pending, give 4.
    int saved = int(succeeded->size());
    for (const QString& key : pendingHoursKeys)
        if (!m_data.pendingStudyHours.contains(key)) ++saved;
    if (saved == 0) co_return;
    // The reload comes before the success message, so the user reads it over the new values.
    co_await loadData(true);
    if (!self) co_return;
    emit notify(QString::number(saved) + QStringLiteral(" modification(s) sauvegardée(s) avec succès"), kSuccess, 2000);
}

// Answers whether the save may go on. The user is asked only when a saved maximum gets smaller and
// marks stand under it, or when those marks could not be counted.
QCoro::Task<bool> MaxCoursesGridState::confirmLoweredMaxima() {
    QPointer self(this);
    QList<LoweredMaxima::Lowered> lowered;
    for (const QString& key : std::as_const(m_data.pendingOrder)) {
        const MaxCoursesPendingEdit e = m_data.pendingChanges.value(key);
        // A new maximum, an equal one and a higher one need no question: from 20, a value of 20 or
        // 25 is passed over and 15 is kept.
        if (!e.savedMax || e.value >= *e.savedMax) continue;
        lowered << LoweredMaxima::Lowered{e.type,     e.courseRef, e.courseTitle, e.columnTitle,
                                          e.columnId, *e.savedMax, e.value,       e.recordKeys};
    }
    // The callback is copied because it is used after a wait. Where none is set, the save goes
    // ahead without a question.
    const auto ask = askBeforeSaving;
    if (lowered.isEmpty() || !ask) co_return true;
    QStringList classRefs;
    for (const ClassRoomModel& room : std::as_const(m_data.scopeClassRooms)) classRefs << classRef(room);
    const QString schoolYearRef = m_data.schoolYear ? m_data.schoolYear->routeId() : QString();
    std::optional<int> marks;
    // A failed count does not stop the save. `marks` stays unset and the question tells the user
    // that the marks could not be counted.
    try {
        marks = co_await LoweredMaxima::countMarks(lowered, classRefs, schoolYearRef);
    } catch (...) {
        Log::warning(QStringLiteral("Cotes sous les maxima abaissés: ") + Log::describe(std::current_exception()));
    }
    if (!self) co_return false;
    const std::optional<QString> text = LoweredMaxima::question(lowered, marks);
    if (!text) co_return true;
    QCoro::Task<bool> answer = ask(QStringLiteral("Abaisser un maximum"), *text);
    co_return co_await std::move(answer);
}

// A title such as "7/8" would put a path separator into the name, so it becomes "7-8". Trimming
// removes the space left over when one title is empty.
QString MaxCoursesGridState::printFileName(const QString& levelTitle, const QString& optionTitle) {
    QString pair = (levelTitle + QLatin1Char(' ') + optionTitle).trimmed();
    pair.replace(QLatin1Char('/'), QLatin1Char('-'));
    return FileNames::sanitize(QStringLiteral("Cours ") + pair + QStringLiteral(".pdf"));
}

// Fetches the PDF for the selected level and option and returns it with its file name; nothing is
// written to disk here. An empty result means that nothing was selected, the request failed or the
// object is gone. The signal printing(true) is followed by printing(false) on success and on
// failure as long as the object lives.
QCoro::Task<std::optional<MaxCoursesGridState::PrintJob>> MaxCoursesGridState::printMaxCourses() {
    QPointer self(this);
    const auto level = CourseClassFilterOptions::findLevelById(m_data.selectedLevelId, m_data.levels);
    const auto option = CourseClassFilterOptions::findOptionById(m_data.selectedOptionId, filteredOptions());
    if (!level || !option) {
        emit notify(QStringLiteral("Sélectionnez un niveau et une option à imprimer"), kWarning, 4000);
        co_return std::nullopt;
    }
    // The general school id is used and not the one for editing maxima, so a super admin's print
    // also goes by the selected school.
    const std::optional<QString> degreeSchoolId = resolveDegreeSchoolId();
    const QString levelId = apiRef(*level);
    const QString optionId = apiRef(*option);
    const std::optional<QString> schoolYearId =
        m_data.schoolYear ? std::optional<QString>(m_data.schoolYear->routeId()) : std::nullopt;
    const QString fileName = printFileName(level->title, option->title);
    emit printing(true);
    try {
        const AcademicStructureRemoteDataSource academic;
        QByteArray bytes = co_await academic.downloadMaxCoursesPdf(levelId, optionId, degreeSchoolId, schoolYearId);
        if (!self) co_return std::nullopt;
        emit printing(false);
        co_return PrintJob{fileName, std::move(bytes)};
    } catch (...) {
        const auto error = std::current_exception();
        Log::error(QStringLiteral("Erreur impression max cours: ") + Log::describe(error));
        if (!self) co_return std::nullopt;
        emit printing(false);
        emit notify(kPrintErrorPrefix + errorText(error), kError, 4000);
    }
    co_return std::nullopt;
}

// ----- Teacher scope ---------------------------------------------------------------------------

std::optional<std::pair<LevelModel, OptionModel>> MaxCoursesGridState::resolveLevelOptionFromClassRoom(
    const ClassRoomModel& c) const {
    // A nested record is taken as it is, without a look at the loaded lists. Failing that, the
    // item is sought by id, with 0 as none, then by its textual forms. Both level and option have
    // to be found, as half a pair is of no use to the filters.
    auto find = [](const auto& nested, qint64 id, const std::optional<QString>& raw,
                   const auto& list) -> std::optional<std::remove_cvref_t<decltype(list.first())>> {
        if (nested) return *nested;
        for (const auto& item : list) {
            if (id != 0 && item.id == id) return item;
            if (raw && !raw->isEmpty() &&
                (*raw == apiRef(item) || *raw == item.uuid.value_or(QString::number(item.id)) ||
                 (item.uuid && *raw == *item.uuid)))
                return item;
        }
        return std::nullopt;
    };
    const auto level = find(c.level, c.levelId, c.levelRef, m_data.levels);
    const auto option = find(c.option, c.optionId, c.optionRef, m_data.options);
    if (!level || !option) return std::nullopt;
    return std::make_pair(*level, *option);
}

bool MaxCoursesGridState::classRoomMatchesPair(const ClassRoomModel& c, const CourseClassFilterOption& pair) const {
    return classMatchesSide(c.levelId, c.levelRef, c.level, pair.level) &&
           classMatchesSide(c.optionId, c.optionRef, c.option, pair.option);
}

QList<ClassRoomModel> MaxCoursesGridState::teacherClassRoomsForCurrentCombo() const {
    if (!m_data.teacherScope.restricted) return {};
    QList<ClassRoomModel> rooms = m_data.teacherClassRooms;
    // A user who oversees schedules sees just his classes of the selected pair. Another teacher
    // keeps all of his, since choosing one moves the filters to it.
    if (m_data.canOverseeSchoolSchedules && m_data.selectedClassOption)
        rooms.removeIf(
            [this](const ClassRoomModel& c) { return !classRoomMatchesPair(c, *m_data.selectedClassOption); });
    std::stable_sort(rooms.begin(), rooms.end(), [](const ClassRoomModel& a, const ClassRoomModel& b) {
        return a.displayClassLabel() < b.displayClassLabel();
    });
    return rooms;
}

bool MaxCoursesGridState::isTitularOfRoom(const ClassRoomModel& classRoom) const {
    return m_data.teacherScope.matchesClassRoomTitular(classRoom);
}

bool MaxCoursesGridState::selectedTeacherClassIsTitular() const {
    return m_data.selectedTeacherClassRoom && m_data.teacherScope.isTitularOf(*m_data.selectedTeacherClassRoom);
}

// Moves level, option and pair together so that they agree. A class whose level or option cannot
// be resolved leaves the filters as they were.
void MaxCoursesGridState::applyClassRoomToFilters(const ClassRoomModel& classRoom) {
    const auto pair = resolveLevelOptionFromClassRoom(classRoom);
    if (!pair) return;
    m_data.selectedLevelId = pair->first.id;
    m_data.selectedOptionId = pair->second.id;
    m_data.selectedClassOption = CourseClassFilterOption{pair->first, pair->second};
}

// Keeps the chosen class among those on offer. A class that is still listed stays; otherwise the
// first one is taken and the filters follow it. Unrestricted users and teachers without a matching
// class have none.
void MaxCoursesGridState::syncTeacherClassRoomForCombo() {
    const QList<ClassRoomModel> rooms = teacherClassRoomsForCurrentCombo();
    if (!m_data.teacherScope.restricted || rooms.isEmpty()) {
        m_data.selectedTeacherClassRoom.reset();
        return;
    }
    const bool known =
        m_data.selectedTeacherClassRoom && std::any_of(rooms.begin(), rooms.end(), [this](const ClassRoomModel& c) {
            return classRef(c) == classRef(*m_data.selectedTeacherClassRoom);
        });
    if (!known) {
        m_data.selectedTeacherClassRoom = rooms.first();
        applyClassRoomToFilters(rooms.first());
    } else if (!m_data.selectedClassOption) {
        // The class is still valid but the pair was cleared, so the pair is rebuilt from the
        // class.
        applyClassRoomToFilters(*m_data.selectedTeacherClassRoom);
    }
}

void MaxCoursesGridState::onTeacherClassRoomSelected(const ClassRoomModel& classRoom) {
    // Choosing the same class again must not empty the table and reload it.
    if (m_data.selectedTeacherClassRoom && classRef(*m_data.selectedTeacherClassRoom) == classRef(classRoom)) return;
    m_data.selectedTeacherClassRoom = classRoom;
    applyClassRoomToFilters(classRoom);
    clearCourseData(true);
    emitChanged();
    // Forced, so the newly chosen class is read from the server even if its key is cached.
    loadData(true);
}

// Brings the selection in line with the combinations a teacher may see. It needs the keys, scope
// and classes that loadTitularClassScope has just set, and does nothing for users without such a
// restriction.
void MaxCoursesGridState::applyTitularClassScopeToSelection() {
    if (!m_data.restrictToTeacherCombos || m_data.teacherComboKeys.isEmpty()) return;
    const QList<CourseClassFilterOption> pairs = classFilterOptions();
    // The teacher has combinations, but none among those offered here, so no selection is
    // possible.
    if (pairs.isEmpty()) {
        m_data.selectedClassOption.reset();
        m_data.selectedLevelId.reset();
        m_data.selectedOptionId.reset();
        emitChanged();
        return;
    }
    const auto key = selectedClassKey();
    // The selection lies outside the teacher's combinations. A user who oversees schedules, or one
    // without classes, goes to the first pair; another teacher goes to his first class, and the
    // filters follow.
    if (!key || !m_data.teacherComboKeys.contains(*key)) {
        const QList<ClassRoomModel> rooms = teacherClassRoomsForCurrentCombo();
        if (m_data.canOverseeSchoolSchedules || rooms.isEmpty()) {
            m_data.selectedLevelId = pairs.first().level.id;
            m_data.selectedOptionId = pairs.first().option.id;
            m_data.selectedClassOption = pairs.first();
        } else {
            m_data.selectedTeacherClassRoom = rooms.first();
            applyClassRoomToFilters(rooms.first());
        }
        clearCourseData(true);
        emitChanged();
        loadData();
        return;
    }
    // The selection is valid, so data is fetched only if none is there and no load is already
    // running.
    if (m_data.courses.isEmpty() && !m_data.loading) {
        clearCourseData(true);
        emitChanged();
        loadData();
    }
}

// Works out which classes and combinations a teacher is limited to: those he is titular of and
// those where he holds a course. It has its own generation number because it runs beside loadData,
// and a newer call replaces an older one. A restricted user without a user id or school keeps the
// scope set before.
QCoro::Task<> MaxCoursesGridState::loadTitularClassScope() {
    QPointer self(this);
    const int generation = ++m_titularGeneration;
    m_data.loadingTeacherScope = true;
    emitChanged();
    try {
        TeacherCourseScope scope = co_await TeacherCourseScope::load();
        if (!self || generation != m_titularGeneration) co_return;
        const std::optional<QString> degreeSchoolId = resolveDegreeSchoolId();
        // An unrestricted user must keep nothing of an earlier restriction, so flag, keys,
        // classes, scope and chosen class are all reset.
        if (!scope.restricted) {
            m_data.restrictToTeacherCombos = false;
            m_data.teacherComboKeys.clear();
            m_data.teacherClassRooms.clear();
            m_data.teacherScope = TeacherCourseScope::empty();
            m_data.selectedTeacherClassRoom.reset();
        } else if (!nonEmpty(scope.preferredUserId).isEmpty() && degreeSchoolId) {
            ClassRoomsQuery query;
            query.degreeSchoolId = degreeSchoolId;
            query.userId = scope.preferredUserId;
            query.withRelations = QStringLiteral("level,option,teacher");
            query.perPage = 200;
            const ClassRoomsRemoteDataSource classRooms;
            QList<ClassRoomModel> titular = co_await classRooms.getClassRooms(query);
            if (!self || generation != m_titularGeneration) co_return;
            QSet<QString> keys, refs;
            QList<ClassRoomModel> rooms;
            // Adds a class once by its reference, although it can come both as a titular's class
            // and through a held course. The combination key goes into a set, so adding it before
            // the test for duplicates does no harm.
            auto add = [&](const ClassRoomModel& c) {
                if (const auto pair = resolveLevelOptionFromClassRoom(c))
                    keys.insert(CourseClassFilterOptions::comboKey(pair->first.id, pair->second.id));
                if (refs.contains(classRef(c))) return;
                refs.insert(classRef(c));
                rooms << c;
            };
            for (const ClassRoomModel& c : titular) add(c);
            const QString year = m_data.schoolYear ? m_data.schoolYear->routeId() : QString();
            if (!year.isEmpty()) {
                // A failure here loses only the classes known through held courses; those he is
                // titular of are still applied.
                try {
                    const CourseHolderFilters filters = scope.activeHoldersQuery(
                        degreeSchoolId, year, QStringLiteral("classRoom.level,classRoom.option,classRoom.teacher"));
                    const CourseHoldersRemoteDataSource holders;
                    QList<CourseHolderModel> held = co_await holders.getCourseHolders(filters);
                    for (const CourseHolderModel& h : held)
                        if (h.classRoom) add(*h.classRoom);
                } catch (...) {
                    Log::warning(QStringLiteral("Portée cours (titulaires): ") +
                                 Log::describe(std::current_exception()));
                }
            }
            if (!self || generation != m_titularGeneration) co_return;
            m_data.restrictToTeacherCombos = true;
            m_data.teacherComboKeys = keys;
            m_data.teacherScope = scope;
            m_data.teacherClassRooms = rooms;
            // Both calls read the fields set just above. The class is settled first, because the
            // selection may then follow from it.
            syncTeacherClassRoomForCombo();
            applyTitularClassScopeToSelection();
        }
    } catch (...) {
        Log::warning(QStringLiteral("Filtre titulaire cours: ") + Log::describe(std::current_exception()));
    }
    // An overtaken call must not lower the flag, since the newer one is still loading.
    if (!self || generation != m_titularGeneration) co_return;
    m_data.loadingTeacherScope = false;
    emitChanged();
}

// A course is the teacher's own when one holder row matches the course, the teacher and, if a
// class is chosen, that class. Without a chosen class a row in any class of the scope is enough.
bool MaxCoursesGridState::isOwnTaughtCourse(const CourseModel& course) const {
    const QStringList courseKeys = MaxCoursesGrid::courseLookupKeys(course);
    std::optional<QStringList> chosenKeys;
    if (m_data.selectedTeacherClassRoom) {
        const ClassRoomModel& c = *m_data.selectedTeacherClassRoom;
        // Gathered once before the loop, in the same forms that the holder's class is given below.
        chosenKeys = MaxCoursesGrid::entityLookupKeys(classRef(c), c.id, c.routeId(), c.uuid, classRef(c));
    }
    for (const CourseHolderModel& h : m_data.scopeCourseHolders) {
        std::optional<QString> c1, c2, c3;
        if (h.course) {
            const QString idText = QString::number(h.course->id);
            c1 = h.course->apiUuid().value_or(h.course->uuid.value_or(idText));
            c2 = h.course->uuid.value_or(idText);
            c3 = h.course->uuid;
        }
        // Course and holder may know the course by different identities, so all forms are compared
        // and one in common is enough.
        const QStringList holderCourse = MaxCoursesGrid::entityLookupKeys(c1, h.courseId, c2, c3, h.courseRef);
        if (!std::any_of(holderCourse.begin(), holderCourse.end(),
                         [&](const QString& k) { return courseKeys.contains(k); }))
            continue;
        if (!m_data.teacherScope.matchesHolder(h)) continue;
        if (!chosenKeys) return true;
        std::optional<QString> r1, r2, r3;
        if (h.classRoom) {
            r1 = classRef(*h.classRoom);
            r2 = h.classRoom->routeId();
            r3 = h.classRoom->uuid;
        }
        const QStringList holderClass =
            MaxCoursesGrid::entityLookupKeys(r1, h.classRoomId.value_or(0), r2, r3, h.classRoomRef);
        if (std::any_of(holderClass.begin(), holderClass.end(),
                        [&](const QString& k) { return chosenKeys->contains(k); }))
            return true;
    }
    return false;
}

// Derives the visible courses from allCourses, so it can be run again after the holders change
// without losing a course. It has to follow an update of the holders or of the chosen class.
void MaxCoursesGridState::applyOwnTaughtCoursesFilter() {
    if (!m_data.teacherScope.restricted) {
        m_data.courses = m_data.allCourses;
        return;
    }
    // A titular sees the whole class; isInactiveColleagueCourse then tells the courses of others
    // from his own.
    if (selectedTeacherClassIsTitular()) {
        m_data.courses = m_data.allCourses;
    } else {
        QList<CourseModel> own;
        for (const CourseModel& c : m_data.allCourses)
            if (isOwnTaughtCourse(c)) own << c;
        m_data.courses = own;
    }
    // The index was built over the course list as it stood in applyLoadedSnapshot, empty for a
    // restricted teacher, so it has to be rebuilt. The unrestricted branch returns earlier because
    // its list is the one already indexed.
    rebuildCaches();
}
