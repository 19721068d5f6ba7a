// What the courses grid sends: maxima (one cell's saves one after another, the latest value
// winning), weekly hours, the two switches and the holder of a course.
#include "features/class_workspace/domain/class_grading_calculator.h"
#include "features/class_workspace/presentation/pages/class_room_detail_content.h"
#include "features/class_workspace/presentation/state/class_courses_data.h"
#include "features/class_workspace/presentation/state/class_workspace_state.h"
#include "features/classes/data/datasources/class_rooms_remote_datasource.h"
#include "features/courses/data/datasources/course_holders_remote_datasource.h"
#include "features/evaluations/data/datasources/max_exams_remote_datasource.h"
#include "features/evaluations/data/datasources/max_periods_remote_datasource.h"
#include "features/teacher_loads/domain/course_holder_replacement.h"
#include "features/timetable_rules/data/datasources/course_study_hours_remote_datasource.h"
#include "features/timetable_rules/domain/course_study_hours_helper.h"

#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"

#include <QUuid>

namespace {

// Plain 36-character form; QUuid's default text would wrap the id in braces.
QString newUuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

// Puts a saved record in place of the first one that stands for the same column, or appends it
// when none does. A match is the same record id, the same column id, or a reference to the column
// itself, which catches records whose numeric column id differs. An override returned for a column
// thus takes the place of the record listed there before, instead of standing beside it.
template <typename Record, typename Column>
void mergeRecord(QList<Record>& list, const Record& saved, qint64 columnId, const std::optional<Column>& column,
                 qint64 (*columnIdOf)(const Record&), bool (*references)(const Record&, const Column&)) {
    for (Record& r : list) {
        if (r.id == saved.id || columnIdOf(r) == columnId || (column && references(r, *column))) {
            r = saved;
            return;
        }
    }
    list.append(saved);
}

// These four adapters give periods and exams the same function shape, so one mergeRecord serves
// both record types.
qint64 periodIdOf(const MaxPeriodModel& r) { return r.periodId; }
qint64 examIdOf(const MaxExamModel& r) { return r.examId; }
bool periodReference(const MaxPeriodModel& r, const PeriodModel& p) { return r.referencesPeriod(p); }
bool examReference(const MaxExamModel& r, const ExamModel& e) { return r.referencesExam(e); }

// Every text under which a course may stand in the flag lists.
QStringList idForms(const CourseModel& c, const QString& cached) {
    // Empty forms are skipped and repeats dropped: a course with id 12 whose API UUID, uuid and
    // cached UUID are the same text gives two forms, that UUID and "12".
    QStringList forms;
    for (const QString& f :
         {c.apiUuid().value_or(QString()), c.uuid.value_or(QString()), cached, QString::number(c.id)})
        if (!f.isEmpty() && !forms.contains(f)) forms << f;
    return forms;
}

}  // namespace

// Stores the typed value as pending before any request starts, so the grid can show it at once and
// saveCell can read it back from m_pending. Without the right to edit maxima nothing is stored or
// sent.
void ClassCoursesData::commitCellValue(const CourseModel& course, const MaxCoursesColumn& column, qint64 value) {
    if (!m_state->canEditCourseMax()) return;
    const auto first = MaxCoursesGrid::firstPeriodColumn(m_columns);
    auto setPending = [this](const QString& key, qint64 v) {
        // A cell typed again keeps its first place in the order while its value is replaced.
        if (!m_pending.contains(key)) m_pendingOrder << key;
        m_pending.insert(key, v);
    };
    // Typing 20 in the first period gives 20 to each period column and 40 to each exam column,
    // replacing values typed earlier in that row. Other columns take the single-cell path below.
    if (first && column.type == MaxColumnType::period && column.id == first->id) {
        // The first period fills the row: every period gets the value, every exam twice it.
        for (const MaxCoursesColumn& c : m_columns)
            setPending(MaxCoursesGrid::cellKey(course.id, c), c.type == MaxColumnType::period ? value : 2 * value);
        emitCoursesChanged({course.id});
        // The trailing underscore keeps courses apart: the prefix "12_" does not match a key of
        // course 120.
        const QString prefix = QString::number(course.id) + QLatin1Char('_');
        QList<std::pair<QString, MaxCoursesColumn>> saves;
        // Goes through the pending order rather than the columns, so the requests follow the order
        // of typing. A key is read as course id, column kind and column id; one with fewer than
        // three parts, a non-numeric id or no matching column is left out.
        for (const QString& key : m_pendingOrder) {
            if (!key.startsWith(prefix)) continue;
            const QStringList parts = key.split(QLatin1Char('_'));
            bool ok = false;
            const qint64 id = parts.size() >= 3 ? parts[2].toLongLong(&ok) : 0;
            if (!ok) continue;
            const MaxColumnType type =
                parts[1] == QLatin1String("period") ? MaxColumnType::period : MaxColumnType::exam;
            for (const MaxCoursesColumn& c : m_columns)
                if (c.type == type && c.id == id) saves.append({key, c});
        }
        // One after another, in the order the cells were first typed.
        [](QPointer<ClassCoursesData> self, CourseModel course,
           QList<std::pair<QString, MaxCoursesColumn>> saves) -> QCoro::Task<> {
            // The lambda captures nothing and takes its data as parameters, because those are
            // copied into the coroutine's frame while the lambda object itself is gone after this
            // statement. A capture would dangle after the first suspension.
            for (const auto& [key, c] : saves) {
                // The object may be destroyed while a cell is being saved, so the pointer is
                // tested again before each one.
                if (!self) co_return;
                // A failed cell does not stop the row, since saveCell handles its own errors. If a
                // save of that cell is already running, the call hands over the new value and
                // returns at once, and the row goes on to the next cell.
                co_await self->saveCell(key, course, c);
            }
        }(QPointer(this), course, saves);
        return;
    }
    const QString key = MaxCoursesGrid::cellKey(course.id, column);
    setPending(key, value);
    emitCoursesChanged({course.id});
    // Not awaited: the task starts running at the call and continues by itself. Its arguments are
    // taken by value, so they outlive the references received here.
    saveCell(key, course, column);
}

// Sends one cell's pending value and repeats until the value sent is also the latest typed, so a
// cell has one request under way at a time. With 20 in flight, typing 25 sets latest to 25 and
// returns; when the answer for 20 arrives the values differ and the loop sends 25. Typing 25 and
// then 20 again before that answer needs no second request.
QCoro::Task<> ClassCoursesData::saveCell(QString key, CourseModel course, MaxCoursesColumn column) {
    QPointer self(this);
    const int generation = m_generation;
    {
        // The reference stays inside this block because entries added to the hash during a later
        // suspension could invalidate it. After each wait the entry is looked up again by key.
        CellSave& save = m_cellSaves[key];
        save.latest = m_pending.value(key);
        if (save.running) co_return;  // the running save sends this value when it ends
        save.running = true;
    }
    while (true) {
        const auto& year = m_state->currentSchoolYear();
        if (!year) {
            // The running mark must be cleared before leaving, or each later save of this cell
            // would return early and never be sent.
            m_cellSaves[key].running = false;  // stays pending, marked
            SnackBar::error(m_anchor, kNoYearForMaximum);
            co_return;
        }
        const qint64 value = m_cellSaves[key].latest;
        // The UUID is chosen once and survives a failed attempt, so a repeated creation names the
        // same record rather than a second one.
        if (m_cellSaves[key].createUuid.isEmpty()) m_cellSaves[key].createUuid = newUuid();
        const QString uuid = m_cellSaves[key].createUuid;
        const QString courseRef = course.uuid.value_or(QString::number(course.id));
        const QString columnRef = column.routeId;
        const QString yearRef = year->routeId();
        // Read again on each round, like the year, so a value sent later uses the section selected
        // at that moment.
        std::optional<QString> section = selectedDegreeSchoolId();
        if (!section) section = classRoom().resolvedDegreeSchoolApiId();
        bool created = false;
        try {
            const ApiClient client;
            if (column.type == MaxColumnType::period) {
                std::optional<PeriodModel> period;
                for (const PeriodModel& p : m_periods)
                    if (p.id == column.id) period = p;
                // A record created here names its period by UUID: it is found by reference too.
                const QList<MaxPeriodModel> records = m_maxPeriodsByCourse.value(course.id);
                auto existing = ClassGrading::findClassMaxPeriod(records, column.id);
                // Tried when the lookup by numeric id found nothing; the first record that
                // references the period wins.
                for (const MaxPeriodModel& r : records)
                    if (!existing && period && r.referencesPeriod(*period)) existing = r;
                // The section's own record changes in place; a catalogue one gets the section's override.
                const bool update = existing && (!section || existing->degreeSchoolId == section);
                const MaxPeriodsRemoteDataSource source(client);
                MaxPeriodModel saved;
                if (update) {
                    const QString ref = existing->apiUuid().value_or(existing->routeId());
                    saved = co_await source.updateMaxPeriod(ref, value);
                } else {
                    saved = co_await source.createMaxPeriod(courseRef, value, columnRef, yearRef, section, uuid);
                    created = true;
                }
                // The pointer is tested first, since reading m_generation on a destroyed object
                // would be invalid. A different generation means the class changed during the
                // request, so the answer must not enter the new class's maps.
                if (!self || generation != m_generation) co_return;
                mergeRecord(m_maxPeriodsByCourse[course.id], saved, column.id, period, &periodIdOf, &periodReference);
            } else {
                std::optional<ExamModel> exam;
                for (const ExamModel& e : m_exams)
                    if (e.id == column.id) exam = e;
                const QList<MaxExamModel> records = m_maxExamsByCourse.value(course.id);
                auto existing = ClassGrading::findClassMaxExam(records, column.id);
                for (const MaxExamModel& r : records)
                    if (!existing && exam && r.referencesExam(*exam)) existing = r;
                // Same choice as for periods. With section S1, a record of S1 is updated, while
                // one of another section or of none leads to a creation for S1. When no section is
                // known, an existing record is updated in place.
                const bool update = existing && (!section || existing->degreeSchoolId == section);
                const MaxExamsRemoteDataSource source(client);
                MaxExamModel saved;
                if (update) {
                    const QString ref = existing->apiUuid().value_or(existing->routeId());
                    saved = co_await source.updateMaxExam(ref, value);
                } else {
                    saved = co_await source.createMaxExam(courseRef, columnRef, value, yearRef, section, uuid);
                    created = true;
                }
                if (!self || generation != m_generation) co_return;
                mergeRecord(m_maxExamsByCourse[course.id], saved, column.id, exam, &examIdOf, &examReference);
            }
            CellSave& save = m_cellSaves[key];
            if (created) save.createUuid.clear();  // the record exists: the next value updates it
            // The pending mark goes away only when no newer value waits; otherwise the cell stays
            // pending and the loop starts another round.
            if (save.latest == value) {
                save.running = false;
                m_pending.remove(key);
                m_pendingOrder.removeAll(key);
                emitCoursesChanged({course.id});
                co_return;
            }
            emitCoursesChanged({course.id});
        } catch (...) {
            const auto error = std::current_exception();
            Log::error(QStringLiteral("Erreur lors de l'enregistrement du maximum: ") + Log::describe(error));
            if (!self || generation != m_generation) co_return;
            CellSave& save = m_cellSaves[key];
            // If the refused value is still the latest, it is dropped and the user sees the error.
            // If a newer one was typed, the failure is only logged, because the next round sends
            // that value.
            if (save.latest == value) {
                save.running = false;
                m_pending.remove(key);
                m_pendingOrder.removeAll(key);
                emitCoursesChanged({course.id});
                SnackBar::error(m_anchor, UserFacingError::message(error));
                co_return;
            }
            // A newer value was typed meanwhile: it is sent now.
        }
    }
}

// An unsaved value hides the saved one; a course with neither shows 0.
double ClassCoursesData::studyHoursShown(const CourseModel& course) const {
    if (const auto it = m_pendingHours.constFind(course.id); it != m_pendingHours.cend()) return it.value();
    return m_weeklyHours.value(course.id, 0.0);
}

void ClassCoursesData::submitStudyHoursInput(const CourseModel& course, const QString& text) {
    if (!m_state->canEditCourseMax()) return;
    const std::optional<double> hours = CourseStudyHoursHelper::parseHoursInput(text);
    // Unreadable or negative text changes nothing, while 0 is a valid entry.
    if (!hours || *hours < 0) return;
    // Must come before the save, which compares this entry with the hours it sent to decide
    // whether to clear it.
    m_pendingHours.insert(course.id, *hours);
    emitCoursesChanged({course.id});
    saveStudyHoursForCourse(course, *hours);
}

// Sends one course's weekly hours and returns true once the server accepted them and they were
// stored here. The request names a section, level, option and year, not the class, which is why
// all four must be known. False also covers an answer that arrives after a class change.
QCoro::Task<bool> ClassCoursesData::saveStudyHoursForCourse(CourseModel course, double hours) {
    QPointer self(this);
    const int generation = m_generation;
    const ClassRoomModel cls = classRoom();
    const auto& year = m_state->currentSchoolYear();
    // The section falls back from the selected school to the class's trimmed reference, then to
    // its numeric id when positive. A blank reference with id 7 therefore gives "7".
    std::optional<QString> section = selectedDegreeSchoolId();
    if (!section && cls.degreeSchoolRef && !cls.degreeSchoolRef->trimmed().isEmpty())
        section = cls.degreeSchoolRef->trimmed();
    if (!section && cls.degreeSchoolId > 0) section = QString::number(cls.degreeSchoolId);
    if (!m_state->canEditCourseMax()) co_return false;
    if (!year || !cls.level || !cls.option || !section) {
        // The typed value stays pending, marked; the user is told why it was not sent.
        SnackBar::error(m_anchor, kMissingContextForHours);
        co_return false;
    }
    m_savingHours.insert(course.id);
    emitCoursesChanged({course.id});
    bool saved = false;
    try {
        const CourseStudyHoursRemoteDataSource source;
        const QString apiId = course.apiUuid().value_or(course.uuid.value_or(QString::number(course.id)));
        const QList<CourseStudyHoursModel> items{CourseStudyHoursModel::forCourse(course.id, apiId, hours)};
        const QString level = cls.level->apiUuid().value_or(cls.level->routeId());
        const QString option = cls.option->apiUuid().value_or(cls.option->routeId());
        const QString yearRef = year->routeId();
        const QString sectionId = *section;
        co_await source.saveOverrides(sectionId, items, level, option, yearRef);
        if (!self || generation != m_generation) co_return false;
        m_weeklyHours.insert(course.id, hours);
        // Cleared only if the user has not typed something else meanwhile: with 4 in flight and 5
        // typed, the answer stores 4 as saved and leaves 5 pending. The default -1 stands for no
        // pending entry.
        if (m_pendingHours.value(course.id, -1) == hours) m_pendingHours.remove(course.id);
        saved = true;
    } catch (...) {
        const auto error = std::current_exception();
        Log::error(QStringLiteral("Erreur lors de l'enregistrement des heures: ") + Log::describe(error));
        if (!self || generation != m_generation) co_return false;
        // Unlike a refused maximum, the typed hours stay pending after a failure, so
        // studyHoursShown keeps returning them.
        SnackBar::error(m_anchor, UserFacingError::message(error));
    }
    m_savingHours.remove(course.id);
    emitCoursesChanged({course.id});
    co_return saved;
}

// Flag saves send whole lists, so one save blocks the switches of each course: two at once would
// both start from the same lists and the later would undo the earlier. Before the flags are loaded
// those lists are not known, and sending them would lose the server's entries.
bool ClassCoursesData::switchesEnabled(const CourseModel& course) const {
    return m_flagsLoaded && !m_savingFlags && !isInactiveColleagueCourse(course);
}

// Together with setCourseShownOnBulletin this keeps a rule: a course hidden here is also untaught.
// Marking a hidden course as taught is therefore refused until it is shown again.
QCoro::Task<> ClassCoursesData::setCourseStudiedInClass(CourseModel course, bool taught) {
    if (!switchesEnabled(course)) co_return;
    FlagsChange change{m_untaught, m_hidden, {}};
    if (taught) {
        if (m_hidden.contains(course.id)) {
            SnackBar::show(m_anchor,
                           QStringLiteral("Réaffichez d’abord le cours sur le bulletin pour le marquer enseigné."));
            co_return;
        }
        change.untaught.remove(course.id);
        change.message = QStringLiteral("« ") + course.title + QStringLiteral(" » est enseigné dans cette classe");
    } else {
        change.untaught.insert(course.id);
        change.message =
            QStringLiteral("« ") + course.title +
            QStringLiteral(" » n'est plus enseigné — hors horaires ; traits sur le bulletin (hors calculs)");
    }
    co_await persistCourseTeachingFlags(course, change, true, false);
}

// Hiding adds the course to both sets, but showing it removes it from the hidden set alone. Course
// 12, once hidden and shown again, is still untaught and needs the other switch to be taught.
QCoro::Task<> ClassCoursesData::setCourseShownOnBulletin(CourseModel course, bool shown) {
    if (!switchesEnabled(course)) co_return;
    FlagsChange change{m_untaught, m_hidden, {}};
    if (!shown) {
        change.untaught.insert(course.id);
        change.hidden.insert(course.id);
        change.message =
            QStringLiteral("« ") + course.title + QStringLiteral(" » est masqué du bulletin et non enseigné");
    } else {
        change.hidden.remove(course.id);
        change.message = QStringLiteral("« ") + course.title + QStringLiteral(" » réapparaît sur le bulletin");
    }
    // The untaught list is touched only when hiding; when showing, its membership goes back to the
    // server as it was.
    co_await persistCourseTeachingFlags(course, change, !shown, true);
}

// Applies the new flags at once, sends both lists, and restores the earlier sets if anything
// fails. The two booleans tell which server list gains or loses the course.
QCoro::Task<> ClassCoursesData::persistCourseTeachingFlags(CourseModel course, FlagsChange change, bool untaughtChanged,
                                                           bool hiddenChanged) {
    QPointer self(this);
    const int generation = m_generation;
    // Kept for the way back, since the sets are replaced before the server has answered.
    const QSet<qint64> previousUntaught = m_untaught;
    const QSet<qint64> previousHidden = m_hidden;
    m_untaught = change.untaught;
    m_hidden = change.hidden;
    m_savingFlags = true;
    emitChanged();
    const QString classId = classRoom().apiRouteId();
    bool refused = false;
    try {
        // Inside the try, so a failure to find the UUID also restores the flags and frees the
        // switches.
        const QString uuid = co_await resolveCourseUuid(course);
        if (!self || generation != m_generation) co_return;
        const QStringList forms = idForms(course, uuid);
        // The server's lists as received, with only this course added or removed; ids the
        // server gave as numbers are named by their course's UUID when it is known.
        auto rewrite = [&](QStringList list, bool wanted, bool touched) {
            // The course is matched under any of its forms. Removing drops each match, and adding
            // appends the UUID only if none is present, so "12" and the UUID of course 12 do not
            // end up side by side.
            if (touched) {
                const bool present =
                    std::any_of(list.cbegin(), list.cend(), [&](const QString& id) { return forms.contains(id); });
                if (!wanted)
                    list.removeIf([&](const QString& id) { return forms.contains(id); });
                else if (!present)
                    list << uuid;
            }
            // Runs on an untouched list too. A numeric id is replaced when a loaded course has
            // that id and a cached UUID; otherwise it stays as received.
            for (QString& id : list) {
                if (JsonParse::isUuid(id)) continue;
                for (const CourseModel& c : m_flagCourses)
                    if (QString::number(c.id) == id && JsonParse::isUuid(m_uuidCache->value(c.id)))
                        id = m_uuidCache->value(c.id);
            }
            return list;
        };
        // The lists are copied on the way in, so the stored ones stay as received until the server
        // accepts the change.
        const QStringList untaught = rewrite(m_serverUntaught, change.untaught.contains(course.id), untaughtChanged);
        const QStringList hidden = rewrite(m_serverHidden, change.hidden.contains(course.id), hiddenChanged);
        const ClassRoomsRemoteDataSource source;
        co_await source.syncUntaughtCourseIds(classId, untaught, hidden);
        if (!self || generation != m_generation) co_return;
        // The accepted lists become the base of the next change.
        m_serverUntaught = untaught;
        m_serverHidden = hidden;
        m_savingFlags = false;
        emitChanged();
        SnackBar::success(m_anchor, change.message, 2000);
    } catch (...) {
        const auto error = std::current_exception();
        Log::error(QStringLiteral("Erreur lors de l'enregistrement des cours non enseignés: ") + Log::describe(error));
        if (!self || generation != m_generation) co_return;
        m_untaught = previousUntaught;
        m_hidden = previousHidden;
        m_savingFlags = false;
        emitChanged();
        SnackBar::error(m_anchor, UserFacingError::message(error));
        // The reload waits until after the handler because co_await is not allowed inside a catch
        // block.
        refused = true;
    }
    // Read the lists back after a refusal: the server's state decides.
    if (refused && self) co_await loadUntaughtCourses();
}

// Replaces the holder of a course in this class, then reloads the holders before reporting
// success. It returns false when the section or year is missing, when the request fails, or when
// the class changes meanwhile.
QCoro::Task<bool> ClassCoursesData::assignCourseHolder(CourseModel course, QString teacherId, QString teacherName) {
    QPointer self(this);
    const int generation = m_generation;
    const ClassRoomModel cls = classRoom();
    std::optional<QString> section = selectedDegreeSchoolId();
    // The class's school object is preferred to its plain reference, which serves when no school
    // is selected or loaded.
    if (!section && cls.degreeSchool) section = cls.degreeSchool->apiUuid().value_or(cls.degreeSchool->routeId());
    if (!section && cls.degreeSchoolRef && !cls.degreeSchoolRef->isEmpty()) section = cls.degreeSchoolRef;
    const auto& year = m_state->currentSchoolYear();
    if (!section || !year) {
        SnackBar::validation(m_anchor, QStringLiteral("Section ou année scolaire indisponible"));
        co_return false;
    }
    const QString courseId = course.apiUuid().value_or(course.uuid.value_or(QString::number(course.id)));
    const QString classId = cls.apiRouteId();
    const QString yearId = year->routeId();
    const QString sectionId = *section;
    // One UUID per course is kept across failed attempts and removed after success, so a retry
    // names the same new holder while a later assignment gets a fresh one.
    if (m_holderCreateUuid.value(course.id).isEmpty()) m_holderCreateUuid.insert(course.id, newUuid());
    const QString uuid = m_holderCreateUuid.value(course.id);
    try {
        const CourseHolderReplacement::Request request{classId, courseId, sectionId, yearId, teacherId, uuid};
        const CourseHoldersRemoteDataSource source;
        co_await CourseHolderReplacement::replace(source, request);
        if (!self || generation != m_generation) co_return false;
        m_holderCreateUuid.remove(course.id);
    } catch (...) {
        const auto error = std::current_exception();
        Log::error(QStringLiteral("Erreur lors de l'attribution du titulaire: ") + Log::describe(error));
        if (self) SnackBar::error(m_anchor, UserFacingError::message(error));
        co_return false;
    }
    co_await loadClassCourseHolders();
    // Checked once more because the reload is another suspension during which the object or the
    // class may have changed.
    if (!self || generation != m_generation) co_return false;
    // The cast gives null when the parent is not a workspace page; the reload request is then
    // skipped and the assignment still succeeds.
    if (auto* workspace = qobject_cast<ClassRoomDetailContent*>(parent())) workspace->requestOpenerReload();
    SnackBar::success(m_anchor, QStringLiteral("Titulaire attribué : ") + teacherName);
    co_return true;
}
