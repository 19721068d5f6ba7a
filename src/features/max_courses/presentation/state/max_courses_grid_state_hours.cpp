// Weekly study hours in the grid: the value an hours cell shows, the override a school types and
// saves at once, the values left pending after a refusal, and the scale a super admin confirms.
#include "features/max_courses/presentation/state/max_courses_grid_state.h"

#include "features/timetable_rules/data/datasources/course_study_hours_remote_datasource.h"
#include "features/timetable_rules/domain/course_study_hours_helper.h"

#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/network/user_facing_error.h"
#include "core/utils/log.h"

namespace {

enum Kind { kSuccess = 1, kError = 3 };

template <typename Record>
QString apiRefOf(const Record& r) {
    return r.apiUuid().value_or(r.routeId());
}

// Joins the pair key and the course id, so pair "3|7" and course 42 give "3|7#42". The same course
// typed under another level and option is a separate pending value.
QString hoursKey(const QString& pairKey, qint64 courseId) {
    return pairKey + QLatin1Char('#') + QString::number(courseId);
}

}  // namespace

bool MaxCoursesGridState::canEditStudyHours() const { return usesDegreeSchoolContext() && canEditMaxValues(); }

// A selected class gives the pair directly; otherwise the selected key is looked up among the
// classes now offered, and none comes back when it is not found.
std::optional<CourseClassFilterOption> MaxCoursesGridState::studyHoursPair() const {
    if (m_data.selectedClassOption) return m_data.selectedClassOption;
    return CourseClassFilterOptions::findByKey(selectedClassKey(), classFilterOptions());
}

std::optional<QString> MaxCoursesGridState::studyHoursPairKey() const {
    // Asked for every hours cell drawn: no copy of the pair when one is selected.
    if (m_data.selectedClassOption) return pairKeyOf(*m_data.selectedClassOption);
    const auto pair = studyHoursPair();
    return pair ? std::optional<QString>(pairKeyOf(*pair)) : std::nullopt;
}

// The result points into the pending hash, so it holds only until the next insert or removal
// there: read it at once and never keep it across a co_await.
const MaxCoursesPendingStudyHours* MaxCoursesGridState::pendingStudyHoursOf(const CourseModel& course) const {
    // Leaves before any key is built, as with nothing pending each drawn cell would pay for a
    // string and a lookup.
    if (m_data.pendingStudyHours.isEmpty()) return nullptr;
    const auto pairKey = studyHoursPairKey();
    if (!pairKey) return nullptr;
    const auto it = m_data.pendingStudyHours.constFind(hoursKey(*pairKey, course.id));
    return it == m_data.pendingStudyHours.constEnd() ? nullptr : &*it;
}

bool MaxCoursesGridState::hasPendingStudyHours(const CourseModel& course) const {
    return pendingStudyHoursOf(course) != nullptr;
}

bool MaxCoursesGridState::isSavingStudyHours(const CourseModel& course) const {
    if (m_data.savingStudyHoursKeys.isEmpty()) return false;
    const auto pairKey = studyHoursPairKey();
    return pairKey && m_data.savingStudyHoursKeys.contains(hoursKey(*pairKey, course.id));
}

void MaxCoursesGridState::submitStudyHoursInput(const CourseModel& course, const QString& text) {
    if (!canEditStudyHours()) return;
    const std::optional<double> hours = CourseStudyHoursHelper::parseHoursInput(text);
    // Zero goes through and is saved like any other value; only negative or unreadable text stops
    // here.
    if (!hours || *hours < 0) return;  // not a number: the cell closes unchanged
    // The task is not awaited: a QCoro coroutine runs at once up to its first suspension and goes
    // on after its task object is dropped. It takes the course by value because this reference may
    // not live that long.
    saveStudyHoursForCourse(course, *hours);
}

// Records the value as pending first and sends it second, so the cell shows what was typed while
// the request runs and a refusal loses nothing. False without the right to edit or without a pair,
// in which case nothing is recorded.
QCoro::Task<bool> MaxCoursesGridState::saveStudyHoursForCourse(CourseModel course, double hours) {
    if (!canEditStudyHours()) co_return false;
    const std::optional<CourseClassFilterOption> pair = studyHoursPair();
    if (!pair) co_return false;
    MaxCoursesPendingStudyHours entry;
    entry.hours = hours;
    entry.pairKey = pairKeyOf(*pair);
    entry.courseId = course.id;
    entry.courseApiId = course.apiUuid().value_or(course.uuid.value_or(QString::number(course.id)));
    entry.courseTitle = course.title;
    entry.levelRef = apiRefOf(pair->level);
    entry.optionRef = apiRefOf(pair->option);
    entry.schoolYearRef = m_data.schoolYear ? m_data.schoolYear->routeId() : QString();
    const QString key = hoursKey(entry.pairKey, course.id);
    // Typing again in the same cell replaces the value but keeps its place: 4 then 5 leaves one
    // key, holding 5.
    if (!m_data.pendingStudyHours.contains(key)) m_data.pendingStudyHoursOrder << key;
    m_data.pendingStudyHours.insert(key, entry);
    emitCoursesChanged({course.id});
    const bool saved = co_await saveStudyHoursEntry(key);
    co_return saved;
}

// Sends one pending value and drops it once the server took it. Both a freshly typed value and the
// save of all pending ones come through here; false means the value was not stored by this call.
QCoro::Task<bool> MaxCoursesGridState::saveStudyHoursEntry(QString key) {
    QPointer self(this);
    const auto it = m_data.pendingStudyHours.constFind(key);
    if (it == m_data.pendingStudyHours.constEnd()) co_return false;
    // A copy, since the hash can change during the request and the iterator would no longer be
    // valid.
    const MaxCoursesPendingStudyHours entry = *it;
    // A value typed before any school year was loaded has an empty reference and takes the year
    // loaded by now; one that has its own keeps it.
    const QString schoolYear =
        !entry.schoolYearRef.isEmpty() ? entry.schoolYearRef : (m_data.schoolYear ? m_data.schoolYear->routeId() : QString());
    // Without a school year nothing can be stored; the value stays pending.
    if (!canEditStudyHours() || schoolYear.isEmpty()) co_return false;
    const QString degreeSchoolId = m_config.degreeSchoolId.value_or(QString()).trimmed();
    m_data.savingStudyHoursKeys.insert(key);
    emitCoursesChanged({entry.courseId});
    bool saved = false;
    try {
        const ApiClient client;
        const CourseStudyHoursRemoteDataSource source(client);
        const QList<CourseStudyHoursModel> items{
            CourseStudyHoursModel::forCourse(entry.courseId, entry.courseApiId, entry.hours)};
        const QString levelRef = entry.levelRef;
        const QString optionRef = entry.optionRef;
        co_await source.saveOverrides(degreeSchoolId, items, levelRef, optionRef, schoolYear);
        // The grid was destroyed during the request, yet the server has accepted the value: the
        // answer is still true, and no member may be touched from here on.
        if (!self) co_return true;
        saved = true;
        // The override belongs to the grid it was typed in; another grid's lists are not touched.
        if (studyHoursPairKey() == entry.pairKey) m_data.studyHoursByCourse.insert(entry.courseId, entry.hours);
        // The cell may have been retyped during the request. If 4 was sent and 5 typed since, the
        // entry holds 5, differs from what was sent and stays pending.
        const auto now = m_data.pendingStudyHours.constFind(key);
        if (now != m_data.pendingStudyHours.constEnd() && now->hours == entry.hours) {
            m_data.pendingStudyHours.remove(key);
            m_data.pendingStudyHoursOrder.removeAll(key);
        }
        // The next load of any grid asks the server again.
        m_cache.clear();
        // Emptied together with the cache, because the count of cached grids is read from this
        // list.
        m_cacheOrder.clear();
    } catch (...) {
        const auto error = std::current_exception();
        Log::error(QStringLiteral("Erreur heures d'étude: ") + Log::describe(error));
        if (!self) co_return false;
        emit notify(UserFacingError::message(error), kError, 4000);
    }
    // Reached after success and failure alike, so the cell stops showing a save under way in both
    // cases.
    m_data.savingStudyHoursKeys.remove(key);
    emitCoursesChanged({entry.courseId});
    co_return saved;
}

// Sends the values one after the other in the order typed and stops at the first that fails. With
// three pending and the second refused, the first is stored, the second and third stay pending,
// and the exception names the second's course. Without a loaded school year it returns at once and
// sends nothing.
QCoro::Task<> MaxCoursesGridState::savePendingStudyHours() {
    QPointer self(this);
    if (m_data.pendingStudyHours.isEmpty() || !m_data.schoolYear) co_return;
    // Copies of both lists, since each successful save removes its entry from the originals while
    // this loop runs. The title in the error is also read from the copy.
    const QStringList keys = m_data.pendingStudyHoursOrder;
    const QHash<QString, MaxCoursesPendingStudyHours> entries = m_data.pendingStudyHours;
    for (const QString& key : keys) {
        if (!entries.contains(key)) continue;
        const bool saved = co_await saveStudyHoursEntry(key);
        if (!self) co_return;
        if (!saved)
            throw ApiException(QStringLiteral("Erreur lors de l'enregistrement des heures pour ") +
                               entries.value(key).courseTitle);
    }
}

// Needs the absence of a degree-school context, where typing hours in cells needs its presence, so
// the card and editable hours cells never appear together.
bool MaxCoursesGridState::showsStudyHoursConfigCard() const {
    return m_data.isSuperAdmin && !usesDegreeSchoolContext() && !m_config.readOnly && activeDegree().has_value();
}

QCoro::Task<> MaxCoursesGridState::saveStudyHoursConfig(double hoursPerMaxTen) {
    QPointer self(this);
    const std::optional<DegreeModel> degree = activeDegree();
    if (!degree) co_return;
    const QString degreeId = apiRefOf(*degree);
    // A newer confirmation overtakes an older one: only the last answer sets the scale.
    const int request = ++m_studyHoursConfigRequest;
    m_data.savingStudyHoursConfig = true;
    emitChanged();
    try {
        const ApiClient client;
        const CourseStudyHoursRemoteDataSource source(client);
        CourseStudyHoursConfigModel stored = co_await source.saveConfig(degreeId, hoursPerMaxTen);
        if (!self) co_return;
        if (request == m_studyHoursConfigRequest) {
            // Takes the scale the server returned, not the one passed in.
            m_data.hoursPerMaxTen = stored.hoursPerMaxTen;
            m_data.studyHoursConfigConfirmed = stored.confirmed;
            // Hours typed but not yet saved are dropped once a new scale is stored.
            m_data.pendingStudyHours.clear();
            m_data.pendingStudyHoursOrder.clear();
            // Cached grids carry the scale they were loaded with.
            m_cache.clear();
            m_cacheOrder.clear();
            emit notify(QStringLiteral("Configuration des heures enregistrée"), kSuccess, 4000);
        }
    } catch (...) {
        const auto error = std::current_exception();
        Log::error(QStringLiteral("Erreur configuration heures: ") + Log::describe(error));
        if (!self) co_return;
        emit notify(UserFacingError::message(error), kError, 4000);
    }
    // An overtaken request leaves the flag set, so the card stays busy until the latest one ends.
    if (request == m_studyHoursConfigRequest) m_data.savingStudyHoursConfig = false;
    emitChanged();
}

// Reads the stored scale for a super admin outside a degree school; for others it returns without
// a request.
QCoro::Task<> MaxCoursesGridState::loadStudyHoursConfigIfNeeded(DegreeModel degree) {
    if (!m_data.isSuperAdmin || usesDegreeSchoolContext()) co_return;
    QPointer self(this);
    const QString degreeId = apiRefOf(degree);
    // Only read here, not raised: a load must not overtake a confirmation, while a confirmation
    // started during the load makes the numbers differ and the loaded scale is discarded.
    const int request = m_studyHoursConfigRequest;
    try {
        const CourseStudyHoursRemoteDataSource source;
        std::optional<CourseStudyHoursConfigModel> config = co_await source.getConfig(degreeId);
        // A confirmation sent meanwhile holds the newer scale.
        if (!self || !config || request != m_studyHoursConfigRequest) co_return;
        m_data.hoursPerMaxTen = config->hoursPerMaxTen;
        m_data.studyHoursConfigConfirmed = config->confirmed;
        emitChanged();
    } catch (...) {
        // A failure is only logged and the scale stays as it was. No member is used here, so there
        // is no check that the grid still exists.
        Log::warning(QStringLiteral("⚠️ Config heures d'étude: ") + Log::describe(std::current_exception()));
    }
}
