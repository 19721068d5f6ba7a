// The grid's own courses: those a degree school added itself are edited in the form above the
// grid and deleted from their title cell; the others may open the course.
#include "features/max_courses/presentation/state/max_courses_grid_state.h"

#include "features/courses/data/datasources/courses_remote_datasource.h"

#include "core/network/user_facing_error.h"
#include "core/utils/log.h"

#include <algorithm>

namespace {

enum Kind { kSuccess = 1, kError = 3 };

template <typename Record>
QString apiRef(const Record& r) {
    return r.apiUuid().value_or(r.routeId());
}

}  // namespace

bool MaxCoursesGridState::canManageSchoolCourse(const CourseModel& course) const {
    if (m_config.readOnly || !m_data.canCreateCourses || !usesDegreeSchoolContext()) return false;
    // Reads the optional without testing it, so the degree-school check above has to come first.
    const std::optional<QString> degreeSchoolId = m_config.degreeSchoolId->trimmed();
    return course.isSchoolLocalCourse() && course.belongsToDegreeSchool(degreeSchoolId);
}

// A title opens its course only when the screen supplied a callback, and not when the course can
// be managed here or is an inactive colleague's.
bool MaxCoursesGridState::isLinkedCourse(const CourseModel& course) const {
    return m_config.onOpenCourse && !canManageSchoolCourse(course) && !isInactiveColleagueCourse(course);
}

void MaxCoursesGridState::openCourse(const CourseModel& course) const {
    // Also guards the call below: an empty std::function throws when called.
    if (!isLinkedCourse(course)) return;
    const MaxCoursesGridData& d = m_data;
    QString levelId, optionId;
    if (d.selectedClassOption) {
        levelId = apiRef(d.selectedClassOption->level);
        optionId = apiRef(d.selectedClassOption->option);
    } else {
        // Without a selected class the plain ids are passed in decimal, and an empty string stands
        // for a level or option not chosen.
        levelId = d.selectedLevelId ? QString::number(*d.selectedLevelId) : QString();
        optionId = d.selectedOptionId ? QString::number(*d.selectedOptionId) : QString();
    }
    m_config.onOpenCourse(course, d.selectedTeacherClassRoom, levelId, optionId);
}

bool MaxCoursesGridState::canShowAddCourseButton() const {
    return m_data.canCreateCourses && !m_config.readOnly && usesDegreeSchoolContext();
}

void MaxCoursesGridState::toggleAddCourseForm() {
    m_data.showCourseForm = !m_data.showCourseForm;
    // Cleared in both directions, so a form opened from here adds a course and never resumes an
    // earlier edit.
    m_data.editingCourse.reset();
    emitChanged();
}

void MaxCoursesGridState::cancelCourseForm() {
    m_data.showCourseForm = false;
    m_data.editingCourse.reset();
    emitChanged();
}

void MaxCoursesGridState::showSavedCourses(std::optional<qint64> levelId, std::optional<qint64> optionId) {
    const auto holds = [](const auto& list, std::optional<qint64> id) {
        return id && std::any_of(list.cbegin(), list.cend(), [&](const auto& item) { return item.id == *id; });
    };
    // With a fixed option only the level counts. If the grid shows level 3 and option 7, a course
    // saved under 3 and 7 reloads it, while one saved under 4 and 7 moves it to level 4 first.
    const bool other = levelId != m_data.selectedLevelId || (!m_config.option && optionId != m_data.selectedOptionId);
    // A level that the filter does not offer cannot be shown, so the current grid is loaded again
    // instead.
    if (!other || !holds(levelsForFilter(), levelId)) {
        loadData(true);
        return;
    }
    onLevelChanged(levelId);
    if (m_config.option) return;  // a fixed option: the level alone loads the grid
    // Tested only after the level changed, as the options offered depend on the selected level.
    if (!holds(optionsForSelectedLevel(), optionId)) {
        emitChanged();
        return;
    }
    onOptionChanged(optionId);
}

void MaxCoursesGridState::startEditSchoolCourse(const CourseModel& course) {
    if (!canManageSchoolCourse(course)) return;
    m_data.editingCourse = course;
    m_data.showCourseForm = true;
    emitChanged();
}

// Deletes on the server, then clears what the grid still held for the course and reloads. The id
// stays in the deleting set throughout, so a second call for the same course returns at once.
QCoro::Task<> MaxCoursesGridState::deleteConfirmedSchoolCourse(CourseModel course) {
    QPointer self(this);
    if (!canManageSchoolCourse(course) || m_data.deletingCourseIds.contains(course.id)) co_return;
    m_data.deletingCourseIds.insert(course.id);
    emitChanged();
    const QString id = course.apiUuid().value_or(course.uuid.value_or(QString::number(course.id)));
    bool deleted = false;
    try {
        const CoursesRemoteDataSource courses;
        co_await courses.deleteCourse(id);
        deleted = true;
    } catch (...) {
        const auto error = std::current_exception();
        Log::error(QStringLiteral("Suppression du cours école: ") + UserFacingError::message(error));
        if (!self) co_return;
        emit notify(UserFacingError::message(error), kError, 4000);
    }
    if (!self) co_return;
    if (deleted) {
        // Maxima typed for a course that no longer exists could never be saved.
        const QString prefix = QString::number(course.id) + QLatin1Char('_');
        m_data.pendingChanges.removeIf([&](const auto& change) {
            if (!change.key().startsWith(prefix)) return false;
            // The order list has to lose the key along with the hash, as the pending count is
            // taken from that list.
            m_data.pendingOrder.removeAll(change.key());
            return true;
        });
        emit notify(QStringLiteral("Cours « ") + course.title + QStringLiteral(" » supprimé"), kSuccess, 4000);
        // Has its own handler because the delete already succeeded: a failed reload is only
        // logged, and the lines that clear the deleting mark still run.
        try {
            co_await loadData(true);
        } catch (...) {
            Log::warning(QStringLiteral("Rechargement après suppression: ") +
                         UserFacingError::message(std::current_exception()));
        }
        if (!self) co_return;
    }
    // Whatever the reload gave, the row must not keep its spinner.
    m_data.deletingCourseIds.remove(course.id);
    emitChanged();
}
