/*
 * Holds what the tabs of one course workspace share: the chosen class, its students, evaluations,
 * scores, maxima, holders and schedules, and the texts typed into score cells but not yet saved.
 * initialize() reads the permissions and the school year first, then starts the other reads side
 * by side; choosing another class empties what belonged to the old one and reads the class's part
 * again. Scores are kept as they were read and keyed again by student, evaluation and tab whenever
 * students, evaluations or maxima arrive, since these come in no fixed order. Loads that can
 * overlap number their requests, so that a late answer to an older request is dropped. A typed
 * text remembers the mark it was typed over, which is how another person's change shows up as a
 * conflict.
 */
#include "features/course_workspace/presentation/state/course_workspace_state.h"

#include "features/academic/data/datasources/current_school_year_remote_datasource.h"
#include "features/academic/data/datasources/periods_remote_datasource.h"
#include "features/academic/domain/degree_link.h"
#include "features/classes/data/datasources/class_rooms_remote_datasource.h"
#include "features/course_workspace_tabs/domain/course_workspace_lookups.h"
#include "features/courses/data/datasources/course_holders_remote_datasource.h"
#include "features/courses/data/datasources/courses_remote_datasource.h"
#include "features/courses/domain/course_uuid_source.h"
#include "features/evaluations/data/datasources/evaluation_scores_local_first_datasource.h"
#include "features/evaluations/data/datasources/exam_evaluations_remote_datasource.h"
#include "features/evaluations/data/datasources/exams_remote_datasource.h"
#include "features/evaluations/data/datasources/max_exams_remote_datasource.h"
#include "features/evaluations/data/datasources/max_periods_remote_datasource.h"
#include "features/evaluations/data/datasources/period_evaluations_remote_datasource.h"
#include "features/students/data/datasources/students_remote_datasource.h"
#include "features/timetable/data/models/course_schedules_context_model.h"

#include "shell/agent_permissions.h"

#include "core/network/user_facing_error.h"
#include "core/storage/token_storage.h"
#include "core/utils/degree_api_id.h"
#include "core/utils/json_parse.h"
#include "core/utils/log.h"

#include <QPointer>

#include <algorithm>

namespace R = CourseWorkspaceRules;

namespace {

// Gives nothing both when the field is absent and when its JSON value has no text form, so callers
// test the result once for the two cases.
std::optional<QString> jsonText(const std::optional<Json>& value) {
    if (!value) return std::nullopt;
    return JsonParse::asText(*value);
}

QString nonEmptyOr(const std::optional<QString>& a, const QString& b) { return a && !a->isEmpty() ? *a : b; }

QString degreeSchoolApiId(const DegreeSchoolModel& ds) { return ds.apiRouteId(); }

// An absent list becomes an empty array here; courseRef() therefore calls this only for lists that
// are present, so that "not given" stays distinct from "given and empty".
JsonArray toArray(const std::optional<QList<JsonObject>>& rows) {
    JsonArray out;
    if (rows)
        for (const JsonObject& o : *rows) out.push_back(Json(o));
    return out;
}

// The two shapes of max records and evaluations, so that the period and exam twins share code.
struct PeriodKind {
    using Max = MaxPeriodModel;
    using Evaluation = PeriodEvaluationModel;
    // A max record that came without its period has no start date; displayList() then sorts it by
    // an empty date instead of reading through a null period.
    static const std::optional<QString> startDate(const Max& m) {
        return m.period ? m.period->startDate : std::nullopt;
    }
    static std::optional<Max> maxFor(const Evaluation& e, const QList<Max>& maxes) {
        return CourseWorkspaceLookups::maxPeriodForEvaluation(e, maxes);
    }
};
struct ExamKind {
    using Max = MaxExamModel;
    using Evaluation = ExamEvaluationModel;
    static const std::optional<QString> startDate(const Max& m) { return m.exam ? m.exam->startDate : std::nullopt; }
    static std::optional<Max> maxFor(const Evaluation& e, const QList<Max>& maxes) {
        return CourseWorkspaceLookups::maxExamForEvaluation(e, maxes);
    }
};

// Numeric ids decide only when both records have one. With ids 5 and 0 the comparison goes to the
// API uuid, or the route id where there is no uuid, so a record known only by its text can still
// match one that also has a number.
template <class Max>
bool sameMax(const Max& a, const Max& b) {
    if (a.id != 0 && b.id != 0) return a.id == b.id;
    return a.apiUuid().value_or(a.routeId()) == b.apiUuid().value_or(b.routeId());
}

// The number a tab is known by: the record's id, else a number made from its text identity. The
// text must be the same at each call for one record, because evaluation buckets and score keys are
// built from this number and looked up by it later.
template <class Max>
qint64 bucketKey(const Max& m) {
    if (m.id != 0) return m.id;
    const QString text = m.uuid && !m.uuid->isEmpty() ? *m.uuid : m.apiUuid().value_or(m.routeId());
    return R::textKey(text);
}

template <class K>
std::optional<typename K::Max> maxForEvaluation(const QList<typename K::Max>& maxes, const typename K::Evaluation& e) {
    return K::maxFor(e, maxes);
}

// The maxima that get a tab: the loaded ones, plus one that an evaluation resolves to and the
// loaded list lacks, so that its evaluations have a place to show. The check runs against the
// growing result, so ten evaluations naming the same extra maximum add it once. The sort is
// stable: maxima whose start dates compare equal stay in the order they were added.
template <class K>
QList<typename K::Max> displayList(const QList<typename K::Max>& maxes, const QList<typename K::Evaluation>& evals) {
    QList<typename K::Max> out = maxes;
    for (const auto& e : evals) {
        const auto m = maxForEvaluation<K>(maxes, e);
        if (!m) continue;
        if (std::none_of(out.begin(), out.end(), [&](const auto& x) { return sameMax(x, *m); })) out.append(*m);
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return R::compareDatesAsc(R::parseApiDate(K::startDate(a)), R::parseApiDate(K::startDate(b))) < 0;
    });
    return out;
}

// Finds the tab under which an evaluation is filed. With a maximum, the key comes from the
// matching record in the displayed list, so the evaluation and its tab agree even when the two
// records carry different identity fields. Without one it tries maxId, then the reference, then
// the evaluation's own id: maxId 0 with reference "0" and evaluation id 31 gives 31, which puts
// that evaluation in a bucket of its own.
template <class K>
qint64 tabKeyFor(const QList<typename K::Max>& maxes, const QList<typename K::Evaluation>& evals,
                 const typename K::Evaluation& e) {
    const auto m = maxForEvaluation<K>(maxes, e);
    if (!m) {
        if (e.maxId != 0) return e.maxId;
        if (e.maxRef && !e.maxRef->trimmed().isEmpty()) {
            // A reference of "0" names no max period either.
            const qint64 fromText = JsonParse::modelId(Json(e.maxRef->toStdString()));
            if (fromText != 0) return fromText;
        }
        return e.id;
    }
    // The displayed record is asked for its key before the evaluation's own: if the shown record
    // has id 8 and the evaluation's copy has only a uuid, both must end up at 8, not at a number
    // made from the uuid.
    for (const auto& shown : displayList<K>(maxes, evals))
        if (sameMax(shown, *m)) return bucketKey(shown);
    return bucketKey(*m);
}

// Period and exam evaluations become the same row type, so buckets and grids handle one shape;
// isExam keeps the difference, which score keys need.
template <class Evaluation>
WorkspaceEvaluationRow rowOf(const Evaluation& e, bool isExam) {
    WorkspaceEvaluationRow row;
    row.id = e.id;
    row.apiRouteId = e.apiUuid().value_or(e.routeId());
    row.title = e.title;
    row.max = e.max;
    row.date = e.date;
    row.createdAt = e.createdAt;
    row.isExam = isExam;
    return row;
}

// The evaluations of a course by the two names a score gives them: its API id, its numeric id. A
// class's scores of every course are looked up in it one by one, so no score scans the list.
template <class Evaluation>
class EvaluationIndex {
public:
    // Stores positions in the list, not copies, so the positions are good only for the same list
    // in the same order. On a repeated reference or id the first position is kept, and id 0 is
    // left out because it identifies nothing.
    explicit EvaluationIndex(const QList<Evaluation>& evaluations) {
        for (qsizetype i = 0; i < evaluations.size(); ++i) {
            const Evaluation& e = evaluations[i];
            const QString ref = e.apiUuid().value_or(e.routeId());
            if (!m_byRef.contains(ref)) m_byRef.insert(ref, i);
            if (e.id != 0 && !m_byId.contains(e.id)) m_byId.insert(e.id, i);
        }
    }
    // The first evaluation in the list that the reference or the id names; -1 when none does.
    qsizetype find(const std::optional<QString>& ref, qint64 refId) const {
        // Both names are tried and the smaller position wins. If the reference points to position
        // 3 and the id to position 1, the result is 1, the same answer a scan from the front
        // testing either name would give.
        qsizetype found = -1;
        if (ref && !ref->isEmpty())
            if (const auto it = m_byRef.constFind(*ref); it != m_byRef.constEnd()) found = *it;
        if (refId != 0)
            if (const auto it = m_byId.constFind(refId); it != m_byId.constEnd() && (found < 0 || *it < found))
                found = *it;
        return found;
    }

private:
    QHash<QString, qsizetype> m_byRef;
    QHash<qint64, qsizetype> m_byId;
};

}  // namespace

// The class given by the opener is selected, and is the whole class list, until the real list is
// read, so a class is available before any request. The id cache is held by a shared pointer
// because a running id lookup keeps its own copy of it and may finish after this object is gone.
CourseWorkspaceState::CourseWorkspaceState(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_courseIdCache(std::make_shared<QHash<qint64, QString>>()) {
    if (m_options.initialClassRoom) {
        m_selectedClassRoom = m_options.initialClassRoom;
        m_classRooms = {*m_options.initialClassRoom};
    }
}

CourseWorkspaceState::~CourseWorkspaceState() = default;

// The school is asked for at each call through the function in the options, not stored, so each
// load works with the value of that moment; with no function set there is no school and the loads
// that need it end empty.
std::optional<DegreeSchoolModel> CourseWorkspaceState::degreeSchool() const {
    return m_options.degreeSchool ? m_options.degreeSchool() : std::nullopt;
}

// Prefers the list's record of the selected class over the stored one. A selection missing from
// the list is returned as it is, not replaced; the first class of the list is used only when
// nothing is selected.
std::optional<ClassRoomModel> CourseWorkspaceState::resolveSelectedClassRoom() const {
    if (!m_selectedClassRoom) {
        if (m_classRooms.isEmpty()) return std::nullopt;
        return m_classRooms.first();
    }
    if (m_classRooms.isEmpty()) return m_selectedClassRoom;
    for (const ClassRoomModel& c : m_classRooms)
        if (R::sameClassRoom(c, *m_selectedClassRoom)) return c;
    return m_selectedClassRoom;
}

bool CourseWorkspaceState::canGradeCourse() const {
    return R::canGradeCourse(m_selectedClassRoom, m_allCourseHolders, m_courseHolders, m_currentUserKeys);
}

// A key that is missing and a key stored without a value look the same to callers: no mark.
std::optional<double> CourseWorkspaceState::storedScore(const QString& key) const {
    const auto it = m_studentScores.constFind(key);
    return it == m_studentScores.constEnd() ? std::nullopt : *it;
}

void CourseWorkspaceState::setSavingScores(bool saving) {
    if (m_isSavingScores == saving) return;
    m_isSavingScores = saving;
    emitChanged();
}

// A typed text wins over the stored mark even when it is empty, so a cell the user has just
// emptied stays empty on screen until it is saved or dropped.
QString CourseWorkspaceState::cellText(const QString& key) const {
    const auto it = m_typed.constFind(key);
    if (it != m_typed.constEnd()) return it->text;
    return R::storedScoreText(storedScore(key));
}

// The first real change records the stored mark as the base; later keystrokes replace only the
// text. With 12 stored, typing "15" and then "16" leaves text "16" over base 12, so the base is
// still the mark the user saw when starting.
void CourseWorkspaceState::setCellText(const QString& key, const QString& text) {
    const auto it = m_typed.find(key);
    if (it == m_typed.end()) {
        // Writing back the text already shown creates no entry, so a cell that was merely visited
        // does not count as typed.
        if (cellText(key) == text) return;
        m_typed.insert(key, {text, storedScore(key)});
    } else {
        it->text = text;
    }
    // Only the one cell is announced. The general change signal is left for changes that touch
    // more than a cell's text.
    emit cellTextChanged(key);
}

// A copy of each typed cell's base, keyed like the scores: the mark that was stored when typing
// began, or none if the cell was empty then.
QHash<QString, std::optional<double>> CourseWorkspaceState::typedBases() const {
    QHash<QString, std::optional<double>> bases;
    for (auto it = m_typed.constBegin(); it != m_typed.constEnd(); ++it) bases.insert(it.key(), it->base);
    return bases;
}

// Takes saved marks into the state without reading the class again: each becomes the stored,
// locked mark, and its typed text and conflict go. The raw lists must get the mark too, or the
// next rekeyScores(), which rebuilds the stored scores from them alone, would bring the old mark
// back.
void CourseWorkspaceState::applySavedScores(const QList<R::ScoreRow>& rows, bool isExam,
                                            const QStringList& restoredKeys) {
    for (const R::ScoreRow& row : rows) {
        m_studentScores.insert(row.scoreKey, row.score);
        m_lockedScoreKeys.insert(row.scoreKey);
        m_typed.remove(row.scoreKey);
        m_conflicts.remove(row.scoreKey);
        // A score key starts with the student id, then the evaluation id, joined by underscores: a
        // key starting "12_7_" yields student 12 and evaluation 7. The raw entry is appended after
        // any older one for the same cell, and keyScores() lets the later entry win, so the older
        // one need not be searched for. It has no student reference because the key already holds
        // the id used in this list.
        const QStringList parts = row.scoreKey.split(QLatin1Char('_'));
        if (parts.size() == 4) {
            auto& raw = isExam ? m_rawExamScores : m_rawPeriodScores;
            raw.append({parts[0].toLongLong(), std::nullopt, parts[1].toLongLong(), row.score});
        }
    }
    // An emptied cell never deleted its mark: it shows the stored value again.
    for (const QString& key : restoredKeys) m_typed.remove(key);
    emitChanged();
}

std::optional<R::ScoreConflict> CourseWorkspaceState::scoreConflict(const QString& key) const {
    const auto it = m_conflicts.constFind(key);
    if (it == m_conflicts.constEnd()) return std::nullopt;
    return *it;
}

// A newer conflict for a cell replaces the one already there, so the user decides against the
// latest mark of the other person. An empty list changes nothing and signals nothing.
void CourseWorkspaceState::addScoreConflicts(const QList<R::ScoreConflict>& conflicts) {
    if (conflicts.isEmpty()) return;
    for (const R::ScoreConflict& c : conflicts) m_conflicts.insert(c.scoreKey, c);
    emitChanged();
}

// Overwriting the other person's mark takes the right to change locked scores. When the other side
// has no mark, nothing locked stands in the way and the user's own may be kept without that right.
bool CourseWorkspaceState::mayKeepMyScore(const QString& key) const {
    const auto it = m_conflicts.constFind(key);
    return it != m_conflicts.constEnd() && (m_canModifyLockedScores || !it->theirs);
}

// Turns the conflict back into a typed text whose base is now the other person's mark. With mine
// 15 and theirs 14 the cell holds "15" over 14, so a later comparison treats 14 as expected and
// not as a new conflict. The right is tested here again, so calling this without asking
// mayKeepMyScore() first does nothing when it is refused.
void CourseWorkspaceState::keepMyScore(const QString& key) {
    if (!mayKeepMyScore(key)) return;
    const R::ScoreConflict conflict = m_conflicts.take(key);
    // Typed again over the other person's mark: the next save sends it, checked against that one.
    m_typed.insert(key, {R::storedScoreText(conflict.mine), conflict.theirs});
    emitChanged();
}

// The value is copied out before the conflict is removed, since removing it ends the iterator. If
// the other side has no mark, the cell becomes empty and unlocked, ready for a new entry.
void CourseWorkspaceState::takeTheirScore(const QString& key) {
    const auto it = m_conflicts.constFind(key);
    if (it == m_conflicts.constEnd()) return;
    const std::optional<double> theirs = it->theirs;
    m_conflicts.remove(key);
    m_typed.remove(key);
    if (theirs) {
        m_studentScores.insert(key, theirs);
        m_lockedScoreKeys.insert(key);
    } else {
        m_studentScores.remove(key);
        m_lockedScoreKeys.remove(key);
    }
    emitChanged();
}

// Compares each typed cell's base with the mark stored now, so it must run after the scores have
// been keyed again. Typed "15" over 12: stored still 12, the text stays; stored now 15, the text
// is dropped as already saved; stored now 14, a conflict with mine 15 and theirs 14 is recorded.
// Cells that already have a conflict are left alone.
void CourseWorkspaceState::reconcileTypedScores() {
    // Moved away from what was typed over: the same mark as the user's is simply saved; an emptied
    // or still invalid cell has no mark of the user's to keep, so the saved one shows.
    const auto movedAway = [this](const QString& key, const TypedScore& typed) {
        return !R::sameScore(storedScore(key), typed.base) && !m_conflicts.contains(key);
    };
    // This pass must come before the next one. It removes each moved cell whose text cannot be
    // read as a score, and that is why the loop below may take the value of readScore() without
    // testing it.
    m_typed.removeIf([&](const auto& typed) {
        if (!movedAway(typed.key(), typed.value())) return false;
        const std::optional<double> mine = R::readScore(typed.value().text);
        return !mine || R::sameScore(storedScore(typed.key()), mine);
    });
    for (auto it = m_typed.constBegin(); it != m_typed.constEnd(); ++it)
        if (movedAway(it.key(), it.value()))
            m_conflicts.insert(it.key(), {it.key(), *R::readScore(it->text), storedScore(it.key())});
}

// A period filter and an exam filter are never both set by these two setters: setting one clears
// the other. Passing nothing clears only this filter and leaves the exam filter as it was.
void CourseWorkspaceState::setFilterPeriodId(std::optional<qint64> id) {
    m_filterPeriodId = id;
    if (id) m_filterExamId.reset();
    emitChanged();
}

void CourseWorkspaceState::setFilterExamId(std::optional<qint64> id) {
    m_filterExamId = id;
    if (id) m_filterPeriodId.reset();
    emitChanged();
}

// Reads nothing by itself: it only lowers the flag, and the schedules are read again when
// setMainTabIndex() next selects the schedule tab.
void CourseWorkspaceState::markSchedulesStale() {
    m_schedulesLoaded = false;
    emitChanged();
}

QList<MaxPeriodModel> CourseWorkspaceState::maxPeriodsForCotationDisplay() const {
    return displayList<PeriodKind>(m_maxPeriods, m_periodEvaluations);
}
QList<MaxExamModel> CourseWorkspaceState::maxExamsForCotationDisplay() const {
    return displayList<ExamKind>(m_maxExams, m_examEvaluations);
}
std::optional<MaxPeriodModel> CourseWorkspaceState::maxPeriodForEvaluation(const PeriodEvaluationModel& e) const {
    return maxForEvaluation<PeriodKind>(m_maxPeriods, e);
}
std::optional<MaxExamModel> CourseWorkspaceState::maxExamForEvaluation(const ExamEvaluationModel& e) const {
    return maxForEvaluation<ExamKind>(m_maxExams, e);
}
// The key depends on both the loaded maxima and the evaluations, so it can change when either list
// does; keys taken earlier must not be kept across such a change.
qint64 CourseWorkspaceState::periodTabKeyForEvaluation(const PeriodEvaluationModel& e) const {
    return tabKeyFor<PeriodKind>(m_maxPeriods, m_periodEvaluations, e);
}
qint64 CourseWorkspaceState::examTabKeyForEvaluation(const ExamEvaluationModel& e) const {
    return tabKeyFor<ExamKind>(m_maxExams, m_examEvaluations, e);
}
qint64 CourseWorkspaceState::cotationBucketKey(const MaxPeriodModel& m) { return bucketKey(m); }
qint64 CourseWorkspaceState::cotationBucketKeyExam(const MaxExamModel& m) { return bucketKey(m); }
bool CourseWorkspaceState::sameMaxPeriod(const MaxPeriodModel& a, const MaxPeriodModel& b) { return sameMax(a, b); }
bool CourseWorkspaceState::sameMaxExam(const MaxExamModel& a, const MaxExamModel& b) { return sameMax(a, b); }

// Moves evaluations from a maximum that was left out to the one kept in its place. It runs both
// when maxima arrive and when evaluations arrive, because either may come last, and it must run
// before buckets and keys are rebuilt, or those evaluations would be filed under the wrong tab.
void CourseWorkspaceState::retargetEvaluations() {
    m_periodEvaluations =
        CourseWorkspaceLookups::retargetEvaluations(std::move(m_periodEvaluations), m_replacedMaxPeriods);
    m_examEvaluations = CourseWorkspaceLookups::retargetEvaluations(std::move(m_examEvaluations), m_replacedMaxExams);
}

std::optional<MaxPeriodModel> CourseWorkspaceState::findMaxPeriodForPeriodId(qint64 periodId) const {
    return CourseWorkspaceLookups::findMaxPeriodForPeriodId(periodId, m_allPeriods, m_maxPeriods);
}

std::optional<MaxExamModel> CourseWorkspaceState::findMaxExamForExamId(qint64 examId) const {
    return CourseWorkspaceLookups::findMaxExamForExamId(examId, m_allExams, m_maxExams);
}

// Finds which student of this list a score belongs to. The text reference goes first: a score with
// reference "abc" and id 90 lands on the listed student whose route id is "abc", even if that
// row's id is 12. With no match the score keeps its own id, which happens while the students are
// still being read; rekeyScores() runs again once they are in.
qint64 CourseWorkspaceState::localStudentIdForScore(qint64 studentId, const std::optional<QString>& ref) const {
    if (ref && !ref->isEmpty()) {
        for (const WorkspaceStudentRow& s : m_students)
            if (s.routeId == *ref) return s.id;
    }
    for (const WorkspaceStudentRow& s : m_students)
        if (s.id == studentId) return s.id;
    return studentId;
}

// Builds the buckets from nothing at each call, so evaluations that moved to another tab leave no
// trace in the old one. The tab keys used here must be the ones keyScores() uses, so the two are
// called one after the other wherever evaluations or maxima change.
void CourseWorkspaceState::rebuildEvaluationBuckets() {
    m_periodBuckets.clear();
    m_examBuckets.clear();
    for (const PeriodEvaluationModel& e : m_periodEvaluations)
        m_periodBuckets[periodTabKeyForEvaluation(e)].append(rowOf(e, false));
    for (const ExamEvaluationModel& e : m_examEvaluations)
        m_examBuckets[examTabKeyForEvaluation(e)].append(rowOf(e, true));
    for (auto& list : m_periodBuckets) list = R::sortOldestFirst(list);
    for (auto& list : m_examBuckets) list = R::sortOldestFirst(list);
}

// Turns raw scores into grid keys. The tab of each evaluation is worked out once and then looked
// up per score, not computed again for each student. A score whose evaluation is not in the
// current lists is left out: it would have no cell to show in.
QHash<QString, std::optional<double>> CourseWorkspaceState::keyScores(const QList<RawScore>& period,
                                                                     const QList<RawScore>& exam) const {
    QHash<qint64, qint64> periodTabs, examTabs;
    for (const auto& e : m_periodEvaluations) periodTabs.insert(e.id, periodTabKeyForEvaluation(e));
    for (const auto& e : m_examEvaluations) examTabs.insert(e.id, examTabKeyForEvaluation(e));
    QHash<QString, std::optional<double>> keyed;
    const auto keyOf = [this](const RawScore& s, bool isExam, qint64 tab) {
        return R::scoreMapKey(s.evaluationId, isExam, tab, localStudentIdForScore(s.studentId, s.studentRef));
    };
    // A later score with the same key replaces an earlier one.
    for (const RawScore& s : period)
        if (periodTabs.contains(s.evaluationId)) keyed.insert(keyOf(s, false, periodTabs.value(s.evaluationId)), s.value);
    for (const RawScore& s : exam)
        if (examTabs.contains(s.evaluationId)) keyed.insert(keyOf(s, true, examTabs.value(s.evaluationId)), s.value);
    return keyed;
}

// Rebuilds the stored scores wholly from the raw lists, so a mark written only into the keyed map
// is lost here. Call it after any change to students, evaluations, maxima or raw scores. Only
// entries with a value are locked; an entry without one leaves its cell open.
void CourseWorkspaceState::rekeyScores() {
    m_studentScores = keyScores(m_rawPeriodScores, m_rawExamScores);
    // A stored mark is locked, under the keys it has now (the tab keys move when the maxima
    // arrive, the student keys when the class list does).
    m_lockedScoreKeys.clear();
    for (auto it = m_studentScores.constBegin(); it != m_studentScores.constEnd(); ++it)
        if (it.value()) m_lockedScoreKeys.insert(it.key());
}

// Describes the opener's course to the id lookup. Lists are set only where the course has them, so
// the lookup can tell a course without schedules from one whose schedules were not given.
CourseRef CourseWorkspaceState::courseRef() const {
    const CourseModel& c = m_options.course;
    CourseRef ref;
    ref.identity = RecordIdentity{c.id, c.uuid};
    ref.title = c.title;
    if (c.maxPeriods) ref.maxPeriods = toArray(c.maxPeriods);
    if (c.maxExams) ref.maxExams = toArray(c.maxExams);
    if (c.schedules) ref.schedules = toArray(c.schedules);
    return ref;
}

// Tries the cheapest source first: an id already found, then the course's own uuid, then a lookup
// that may wait. A stored id that is not a uuid does not count as found. The id is returned even
// when this object has gone meanwhile, so callers must check their own pointer before using any
// member.
QCoro::Task<QString> CourseWorkspaceState::courseApiIdForApi() {
    if (JsonParse::isUuid(m_courseApiId)) co_return *m_courseApiId;
    const CourseModel& c = course();
    if (const auto uuid = c.apiUuid()) {
        m_courseApiId = uuid;
        m_courseIdCache->insert(c.id, *uuid);
        co_return *uuid;
    }
    // A running coroutine is not stopped when the object it belongs to is destroyed. The guarded
    // pointer turns null then, and it has to be tested after each wait before a member is touched;
    // the values needed by the lookup are copied into locals for the same reason.
    QPointer self(this);
    const CourseRef ref = courseRef();
    const CourseApiId::Cache cache = m_courseIdCache;
    const CourseApiId::CourseLoader loader = catalogueCourseUuidLoader();
    const QString uuid = co_await CourseApiId::resolve(ref, loader, cache);
    if (self) m_courseApiId = uuid;
    co_return uuid;
}

// Sets the rights, waits for the school year, then starts the reads together. Tasks start running
// when they are created, so holding one in a variable only delays waiting for it. The maxima and
// the degree's terms are started and not waited for: the screen may open before they arrive, and
// their own signals refresh it.
QCoro::Task<> CourseWorkspaceState::initialize() {
    QPointer self(this);
    const AgentPermissions permissions = AgentPermissions::load();
    m_currentUserKeys = R::currentUserKeys(TokenStorage::getUserData());
    // A read-only account never counts as direction, whatever roles it has. The check is repeated
    // for the materials right below because that right can also come from managing classes, which
    // direction does not cover.
    const bool direction = !permissions.isReadOnly && (permissions.isSchoolOwnerAdmin ||
                                                       permissions.roleNames.contains(QStringLiteral("super-admin")) ||
                                                       permissions.roleNames.contains(QStringLiteral("prefet")) ||
                                                       permissions.roleNames.contains(QStringLiteral("proviseur")) ||
                                                       permissions.roleNames.contains(QStringLiteral("directeur")));
    m_canManageCourseHolders = direction;
    m_canManageCourseMaterials =
        permissions.isReadOnly ? false
                               : (permissions.isSchoolOwnerAdmin || permissions.canManageClasses ? true : direction);
    m_canModifyLockedScores = permissions.canModifyLockedEvaluationScores();
    emitChanged();

    // Waited for alone, since the students, evaluations, maxima and holders all name the year in
    // their requests.
    co_await loadCurrentSchoolYear();
    if (!self) co_return;
    // On a slow link every round trip counts: what the opener gave (the course with its level and
    // option, the class it was opened for) is enough for nearly every read, so they all go at once
    // and the screen waits for the one round trip. Each load marks itself loading as it starts.
    QCoro::Task<> detail = loadCourseDetail(false);
    QCoro::Task<> holders = loadCourseHolders();
    loadMaxPeriods();
    loadMaxExams();
    loadAllPeriods();
    loadAllExams();
    // The class list and the students are filtered by the course's level and option: from the
    // reloaded course when the opener's does not name them. The class the opener named stays the
    // selection whatever the class list says (it is put in front of it): its students,
    // evaluations and scores need not wait for the list.
    const bool courseKnown = openerCourseNamesLevelAndOption();
    // When the opener gives a class as well as level and option, students and evaluations start
    // before the class list is asked for. That works because the list later selects the same class
    // again, which does not raise the class generation, so the answers under way stay valid.
    const bool classGiven = courseKnown && m_selectedClassRoom.has_value();
    std::optional<QCoro::Task<>> classData;
    if (classGiven) classData.emplace(loadClassData());
    bool detailAwaited = false;
    if (!courseKnown) {
        // Waiting for a task uses it up, so detailAwaited makes sure the course detail is waited
        // for exactly once: here when the class list needs its level and option, otherwise after
        // the list.
        co_await std::move(detail);
        if (!self) co_return;
        detailAwaited = true;
    }
    co_await loadAvailableClassRooms();
    if (!self) co_return;
    // Without a given class, the class data can start only now, when the list has chosen one. If
    // the list is empty nothing is selected, classData stays unset and the wait below is skipped.
    if (!classGiven && m_selectedClassRoom) classData.emplace(loadClassData());
    if (!detailAwaited) {
        co_await std::move(detail);
        if (!self) co_return;
    }
    if (classData) {
        co_await std::move(*classData);
        if (!self) co_return;
    }
    co_await std::move(holders);
    if (!self) co_return;
    m_isLoading = false;
    emitChanged();
}

// Looks at the opener's course and not the reloaded one, because the answer decides whether the
// reload must be waited for. A field that is present but empty counts as not named.
bool CourseWorkspaceState::openerCourseNamesLevelAndOption() const {
    const CourseModel& c = m_options.course;
    const std::optional<QString> level = jsonText(c.apiLevelId());
    const std::optional<QString> option = jsonText(c.apiOptionId());
    return level && option && !level->isEmpty() && !option->isEmpty();
}

// The flag argument tells who owns the loading display: on first opening initialize() does and
// clears it when the rest is in; on a retry this method shows and clears it itself.
QCoro::Task<> CourseWorkspaceState::loadCourseDetail(bool updateLoadingFlag) {
    QPointer self(this);
    // The number is taken before the first wait. If a second call starts meanwhile, the first one
    // sees a different count when its answer comes and leaves the newer result, and the newer
    // error, untouched.
    const int request = ++m_courseLoads;
    if (updateLoadingFlag) {
        m_isLoading = true;
        m_error.reset();
        emitChanged();
    }
    try {
        const QString id = co_await courseApiIdForApi();
        if (!self) co_return;
        const CoursesRemoteDataSource remote;
        const QString relations = QStringLiteral("level,option,lessonJournals");
        CourseModel detail = co_await remote.getCourseById(id, relations);
        if (!self || request != m_courseLoads) co_return;
        // The id in the answer is kept for later requests and stored in the cache under the
        // opener's course id, so the following loads need no lookup.
        if (const auto uuid = detail.apiUuid()) {
            m_courseApiId = uuid;
            m_courseIdCache->insert(m_options.course.id, *uuid);
        }
        m_courseDetail = std::move(detail);
        m_error.reset();
    } catch (...) {
        if (!self || request != m_courseLoads) co_return;
        const QString message = UserFacingError::message(std::current_exception());
        Log::error(QStringLiteral("Erreur chargement du cours: ") + message);
        m_error = message;
    }
    if (updateLoadingFlag) m_isLoading = false;
    emitChanged();
}

QCoro::Task<> CourseWorkspaceState::loadCurrentSchoolYear() {
    const SharedLoad::Load load = [this] { return readCurrentSchoolYear(); };
    co_await m_yearLoad.run(load);
}

// Returns at once when the year is known. A failed read throws nothing to the caller, so each load
// must look at m_currentSchoolYear again after waiting here.
QCoro::Task<> CourseWorkspaceState::ensureSchoolYear() {
    if (m_currentSchoolYear) co_return;
    co_await loadCurrentSchoolYear();
}

// A failure is only logged and the year stays as it was. The loads that need a year then find none
// and finish with empty lists, not with an error of their own.
QCoro::Task<> CourseWorkspaceState::readCurrentSchoolYear() {
    QPointer self(this);
    try {
        const CurrentSchoolYearRemoteDataSource remote;
        SchoolYearModel year = co_await remote.getCurrentSchoolYear();
        if (!self) co_return;
        m_currentSchoolYear = std::move(year);
        emitChanged();
    } catch (...) {
        Log::error(QStringLiteral("Erreur chargement de l'année scolaire: ") +
                   UserFacingError::message(std::current_exception()));
    }
}

// The one place where the selection changes after construction. Moving to another class, or to or
// from none, raises the generation, which makes answers for the former class stale, and drops
// typed texts and conflicts, whose keys belong to that class's students. Selecting the same class
// again only replaces the record, so unsaved typing survives a refresh of the class list.
void CourseWorkspaceState::setSelectedClass(std::optional<ClassRoomModel> classRoom) {
    const bool same = classRoom && m_selectedClassRoom && R::sameClassRoom(*classRoom, *m_selectedClassRoom);
    if (!same && (classRoom.has_value() || m_selectedClassRoom.has_value())) {
        ++m_classGeneration;
        m_typed.clear();
        m_conflicts.clear();
    }
    m_selectedClassRoom = std::move(classRoom);
}

// Puts the preferred class in front when the list lacks it, so a class the user was sent to cannot
// disappear because a filter left it out.
void CourseWorkspaceState::applyClassList(QList<ClassRoomModel> list, std::optional<ClassRoomModel> preferred) {
    if (preferred && std::none_of(list.begin(), list.end(),
                                  [&](const ClassRoomModel& c) { return R::sameClassRoom(c, *preferred); }))
        list.prepend(*preferred);
    std::optional<ClassRoomModel> selection;
    if (preferred) {
        // The list's record is taken over the preferred one even though both are the same class,
        // so that the selection and the list show the same data.
        for (const ClassRoomModel& c : list)
            if (R::sameClassRoom(c, *preferred)) {
                selection = c;
                break;
            }
        if (!selection && m_options.lockClassRoom) selection = preferred;
    }
    // With no preferred class the first in the list is selected; an empty list leaves no
    // selection.
    if (!selection) selection = preferred ? preferred : (list.isEmpty() ? std::nullopt : std::optional(list.first()));
    m_classRooms = std::move(list);
    m_isLoadingClassRooms = false;
    setSelectedClass(std::move(selection));
    emitChanged();
}

// Asks for the classes of the course's level and option. Each way this ends while it is still the
// newest request goes through applyClassList(), which also clears the loading flag.
QCoro::Task<> CourseWorkspaceState::loadAvailableClassRooms() {
    QPointer self(this);
    const int request = ++m_classRoomLoads;
    m_isLoadingClassRooms = true;
    emitChanged();
    const std::optional<ClassRoomModel> preferred =
        m_options.initialClassRoom ? m_options.initialClassRoom : m_selectedClassRoom;
    // The fallback when the list cannot be asked for or the request fails: the preferred class
    // alone, or an empty list when there is none. The workspace can thus still work with the class
    // it was opened for.
    const auto alone = [&] {
        applyClassList(preferred ? QList<ClassRoomModel>{*preferred} : QList<ClassRoomModel>{}, preferred);
    };
    const std::optional<DegreeSchoolModel> ds = degreeSchool();
    if (!ds) {
        alone();
        co_return;
    }
    const CourseModel c = course();
    const std::optional<ClassRoomModel> known = preferred;
    const auto classLevel = [](const ClassRoomModel& k) -> std::optional<QString> {
        if (k.level && !k.level->apiRouteId().isEmpty()) return k.level->apiRouteId();
        if (k.levelRef && !k.levelRef->isEmpty()) return k.levelRef;
        if (k.levelId != 0) return QString::number(k.levelId);
        return std::nullopt;
    };
    const auto classOption = [](const ClassRoomModel& k) -> std::optional<QString> {
        if (k.option && !k.option->apiRouteId().isEmpty()) return k.option->apiRouteId();
        if (k.optionRef && !k.optionRef->isEmpty()) return k.optionRef;
        if (k.optionId != 0) return QString::number(k.optionId);
        return std::nullopt;
    };
    // Level and option each come from the first source that has them: the course, then the
    // opener's fallback, then the preferred class. They are settled separately, so the level may
    // come from the course and the option from the class. If either is still missing or empty, no
    // request is made.
    std::optional<QString> level = jsonText(c.apiLevelId());
    if (!level) level = m_options.fallbackLevelId;
    if (!level && known) level = classLevel(*known);
    std::optional<QString> option = jsonText(c.apiOptionId());
    if (!option) option = m_options.fallbackOptionId;
    if (!option && known) option = classOption(*known);
    if (!level || !option || level->isEmpty() || option->isEmpty()) {
        alone();
        co_return;
    }
    // Someone who is only a teacher and does not manage classes is first shown the classes they
    // teach. If the stored permissions or user cannot be read, the filter is dropped and the list
    // is asked for without it.
    std::optional<QString> teacher;
    try {
        const AgentPermissions p = AgentPermissions::load();
        if (p.isTeacherOnly && !p.canManageClasses) {
            if (const auto user = TokenStorage::getUserData()) {
                const QString uuid = JsonParse::asText(*user, "uuid").value_or(QString()).trimmed();
                const QString id = JsonParse::asText(*user, "id").value_or(QString()).trimmed();
                if (!uuid.isEmpty())
                    teacher = uuid;
                else if (!id.isEmpty())
                    teacher = id;
            }
        }
    } catch (...) {
        teacher.reset();
    }
    ClassRoomsQuery query;
    query.degreeSchoolId = degreeSchoolApiId(*ds);
    query.levelId = level;
    query.optionId = option;
    query.teachesUserId = teacher;
    query.withRelations = QStringLiteral("degreeSchool,level,option,teacher");
    query.perPage = 200;
    try {
        const ClassRoomsRemoteDataSource remote;
        QList<ClassRoomModel> list = co_await remote.getClassRooms(query);
        if (!self) co_return;
        // An empty answer for a teacher may only mean that no class is assigned to them yet, so
        // the same query is sent once more without the teacher filter. An empty answer without a
        // filter is taken as final.
        if (list.isEmpty() && teacher) {
            query.teachesUserId.reset();
            list = co_await remote.getClassRooms(query);
            if (!self) co_return;
        }
        if (request != m_classRoomLoads) co_return;
        applyClassList(std::move(list), preferred);
    } catch (...) {
        if (!self || request != m_classRoomLoads) co_return;
        Log::error(QStringLiteral("Erreur chargement des classes du cours: ") +
                   UserFacingError::message(std::current_exception()));
        alone();
    }
}

// Reads the students of the selected class for the current year. The request number and the class
// generation are both noted before any wait: the first tells of a newer load, the second of
// another class.
QCoro::Task<> CourseWorkspaceState::loadStudents() {
    QPointer self(this);
    const int request = ++m_studentLoads;
    const int generation = m_classGeneration;
    if (m_selectedClassRoom && !m_currentSchoolYear) {
        m_isLoadingStudents = true;
        emitChanged();
        co_await ensureSchoolYear();
        if (!self || request != m_studentLoads) co_return;
    }
    const std::optional<DegreeSchoolModel> ds = degreeSchool();
    if (!ds || !m_currentSchoolYear || !m_selectedClassRoom) {
        m_students.clear();
        m_isLoadingStudents = false;
        emitChanged();
        co_return;
    }
    m_isLoadingStudents = true;
    emitChanged();
    const CourseModel c = course();
    StudentsListQuery query;
    query.schoolYearId = m_currentSchoolYear->routeId();
    query.levelId = jsonText(c.apiLevelId());
    query.optionId = jsonText(c.apiOptionId());
    query.classRoomId = m_selectedClassRoom->routeId();
    query.paginate = false;
    const std::optional<QString> dsId = degreeSchoolApiId(*ds);
    const QString relations = QStringLiteral("person");
    // An answer for another class is dropped; the flag is cleared when no newer load will clear it.
    const auto stale = [&] {
        if (!self) return true;
        // Both must still match. Class A starts request 1 in generation 1; picking class B raises
        // the generation to 2 and starts request 2. The answer for A then fails the test and is
        // dropped, and the loading flag is left to request 2.
        if (request == m_studentLoads && generation == m_classGeneration) return false;
        if (generation != m_classGeneration)
            Log::info(QStringLiteral("[CourseWorkspace] Réponse ignorée (élèves) : une autre classe est choisie"));
        // The class can also change without a new student load, as when a fresh class list selects
        // another one. This request is then still the newest, and nobody else would clear the
        // flag.
        if (request == m_studentLoads) {
            m_isLoadingStudents = false;
            emitChanged();
        }
        return true;
    };
    try {
        const StudentsRemoteDataSource remote;
        const StudentsResponseModel answer = co_await remote.getStudents(dsId, relations, query);
        if (stale()) co_return;
        QList<WorkspaceStudentRow> rows;
        for (const StudentModel& s : answer.data) {
            WorkspaceStudentRow row;
            row.id = s.id;
            row.routeId = s.routeId();
            if (s.person && !s.person->fullName.trimmed().isEmpty()) row.name = s.person->fullName;
            row.registrationNumber = nonEmptyOr(s.registrationNumber(), QStringLiteral("N/A"));
            rows.append(row);
        }
        // Every grid, list and sheet of the workspace reads the class by name, whatever the server's order.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const WorkspaceStudentRow& a, const WorkspaceStudentRow& b) { return a.name < b.name; });
        m_students = std::move(rows);
        // Scores are keyed by student: the class's scores already read are keyed again for these
        // students (they may have come first; they are the selected class's, read with its
        // evaluations).
        rekeyScores();
    } catch (...) {
        if (stale()) co_return;
        Log::error(QStringLiteral("Erreur chargement des élèves: ") +
                   UserFacingError::message(std::current_exception()));
        // After a failed read the list is emptied, not kept, so the grid does not show students
        // that the last request could not confirm.
        m_students.clear();
    }
    m_isLoadingStudents = false;
    emitChanged();
}

namespace {

// The evaluation lists of a class, course and year; each read owns its data source, so that one
// may run on while the other's failure ends the load.
QCoro::Task<QList<PeriodEvaluationModel>> periodEvaluationsOf(QString classId, QString courseId, QString yearId) {
    const PeriodEvaluationsRemoteDataSource remote{ApiClient()};
    co_return co_await remote.getPeriodEvaluations(classId, courseId, yearId);
}
QCoro::Task<QList<ExamEvaluationModel>> examEvaluationsOf(QString classId, QString courseId, QString yearId) {
    const ExamEvaluationsRemoteDataSource remote{ApiClient()};
    co_return co_await remote.getExamEvaluations(classId, courseId, yearId);
}

// The two kinds of scores a workspace reads.
struct PeriodScoreKind {
    using Evaluation = PeriodEvaluationModel;
    using Score = PeriodEvaluationScoreModel;
    static QString classError() { return QStringLiteral("Erreur chargement des cotes de période de la classe: "); }
    static QCoro::Task<QList<Score>> get(const EvaluationScoresLocalFirstDataSource& source,
                                         std::optional<QString> classId, std::optional<QString> evaluationId) {
        return source.getPeriodEvaluationScores(std::move(classId), std::move(evaluationId));
    }
    static std::optional<QString> evaluationRef(const Score& s) { return s.periodEvaluationRef(); }
    static qint64 evaluationId(const Score& s) { return s.periodEvaluationId(); }
};

struct ExamScoreKind {
    using Evaluation = ExamEvaluationModel;
    using Score = ExamEvaluationScoreModel;
    static QString classError() { return QStringLiteral("Erreur chargement des cotes d'examen de la classe: "); }
    static QCoro::Task<QList<Score>> get(const EvaluationScoresLocalFirstDataSource& source,
                                         std::optional<QString> classId, std::optional<QString> evaluationId) {
        return source.getExamEvaluationScores(std::move(classId), std::move(evaluationId));
    }
    static std::optional<QString> evaluationRef(const Score& s) { return s.examEvaluationRef(); }
    static qint64 evaluationId(const Score& s) { return s.examEvaluationId(); }
};

// The class's scores of one kind in one request (every course's: they are hung on this course's
// evaluations afterwards); none when it fails.
template <class Kind>
QCoro::Task<std::optional<QList<typename Kind::Score>>> classScoresOf(QString classId) {
    // A failure is turned into an empty optional and not thrown. The caller can then tell "could
    // not be read", which leads to a read per evaluation, from an empty list, which means the
    // class has no scores.
    try {
        const EvaluationScoresLocalFirstDataSource source;
        const std::optional<QString> classRoomId = classId;
        const std::optional<QString> everyEvaluation;
        QList<typename Kind::Score> scores = co_await Kind::get(source, classRoomId, everyEvaluation);
        co_return scores;
    } catch (...) {
        Log::error(Kind::classError() + UserFacingError::message(std::current_exception()));
    }
    co_return std::nullopt;
}

}  // namespace

// The class's scores of one kind hung on the evaluations; when the class's read failed, evaluation
// by evaluation, each evaluation that still fails recorded.
template <class Kind>
QCoro::Task<std::optional<CourseWorkspaceState::KindScores>> CourseWorkspaceState::matchKindScores(
    QList<typename Kind::Evaluation> evaluations, std::optional<QList<typename Kind::Score>> classScores) {
    QPointer self(this);
    KindScores out;
    // Scores are filed under the id of the evaluation they were matched to, not the one they
    // carry. A score that names its evaluation only by uuid and has id 0 is thus stored under the
    // evaluation's real id, which keyScores() needs to find its tab.
    const auto keep = [&](const typename Kind::Score& score, qint64 evaluationId) {
        out.scores.append({score.studentId, score.studentRef, evaluationId, score.scoreObtained});
    };
    // With no evaluations there is nothing to hang scores on, so no request is sent, even if the
    // class's read failed.
    if (evaluations.isEmpty()) co_return out;
    if (classScores) {
        // The class's scores are every course's: those of other courses are left, counted once.
        const EvaluationIndex<typename Kind::Evaluation> index(evaluations);
        int elsewhere = 0;
        for (const auto& s : *classScores) {
            const qsizetype at = index.find(Kind::evaluationRef(s), Kind::evaluationId(s));
            if (at < 0) {
                ++elsewhere;
                continue;
            }
            keep(s, evaluations[at].id);
        }
        if (elsewhere > 0)
            Log::info(QStringLiteral("[CourseWorkspace] %1 cote(s) sans évaluation de ce cours ignorée(s)")
                          .arg(QString::number(elsewhere)));
        co_return out;
    }
    const EvaluationScoresLocalFirstDataSource source;
    const std::optional<QString> noClass;
    for (const typename Kind::Evaluation& e : evaluations) {
        // The fallback asks one evaluation after another. One that fails is noted and the rest
        // still go on, so a single error costs the marks of that evaluation and not of the whole
        // class.
        const std::optional<QString> evaluationId = e.apiUuid().value_or(e.routeId());
        bool failed = false;
        try {
            const auto scores = co_await Kind::get(source, noClass, evaluationId);
            if (!self) co_return std::nullopt;
            for (const auto& s : scores) keep(s, e.id);
        } catch (...) {
            Log::error(QStringLiteral("Erreur chargement des cotes de l'évaluation ") + e.title + QStringLiteral(": ") +
                       UserFacingError::message(std::current_exception()));
            failed = true;
        }
        if (!self) co_return std::nullopt;
        if (failed) out.failed.insert(e.id);
    }
    co_return out;
}

// Reads the marks of one kind as the source has them now, keyed like the grid, without changing
// the state. Keys without a value are left out, so a missing key means no known mark. With no
// class selected, or when this object goes away during the wait, the result is empty.
QCoro::Task<QHash<QString, double>> CourseWorkspaceState::currentServerScores(bool isExam) {
    QPointer self(this);
    if (!m_selectedClassRoom) co_return {};
    const QString classId = m_selectedClassRoom->routeId();
    const EvaluationScoresLocalFirstDataSource source;
    std::optional<KindScores> matched;
    if (isExam) {
        const std::optional<QList<ExamEvaluationScoreModel>> scores = co_await source.currentExamEvaluationScores(classId);
        if (!self) co_return {};
        matched = co_await matchKindScores<ExamScoreKind>(m_examEvaluations, scores);
    } else {
        const std::optional<QList<PeriodEvaluationScoreModel>> scores =
            co_await source.currentPeriodEvaluationScores(classId);
        if (!self) co_return {};
        matched = co_await matchKindScores<PeriodScoreKind>(m_periodEvaluations, scores);
    }
    if (!self || !matched) co_return {};
    // Only one of the two raw lists is filled, so the result holds keys of the asked kind alone,
    // made with the same tab and student rules as the stored scores. That is what makes the two
    // comparable key by key.
    const QHash<QString, std::optional<double>> keyed =
        isExam ? keyScores({}, matched->scores) : keyScores(matched->scores, {});
    QHash<QString, double> out;
    for (auto it = keyed.constBegin(); it != keyed.constEnd(); ++it)
        if (it.value()) out.insert(it.key(), *it.value());
    co_return out;
}

// Reads both evaluation lists and the scores, and changes the shared lists only once all of it is
// in. A refresh that fails therefore leaves the former evaluations and marks in place and sets
// only the error text.
QCoro::Task<> CourseWorkspaceState::loadEvaluations() {
    QPointer self(this);
    const int request = ++m_evaluationLoads;
    const int generation = m_classGeneration;
    m_isLoadingEvaluations = true;
    m_evaluationsError.reset();
    emitChanged();
    if (m_selectedClassRoom && !m_currentSchoolYear) {
        co_await ensureSchoolYear();
        if (!self || request != m_evaluationLoads) co_return;
    }
    const std::optional<DegreeSchoolModel> ds = degreeSchool();
    // Without school, year or class there is nothing to ask for. The raw scores must be emptied
    // together with the evaluations, and buckets and keys rebuilt, or old marks would stay behind.
    if (!ds || !m_currentSchoolYear || !m_selectedClassRoom) {
        m_isLoadingEvaluations = false;
        m_periodEvaluations.clear();
        m_examEvaluations.clear();
        m_rawPeriodScores.clear();
        m_rawExamScores.clear();
        rebuildEvaluationBuckets();
        rekeyScores();
        emitChanged();
        co_return;
    }
    const auto stale = [&] {
        if (!self) return true;
        if (request == m_evaluationLoads && generation == m_classGeneration) return false;
        if (generation != m_classGeneration)
            Log::info(QStringLiteral("[CourseWorkspace] Réponse ignorée (évaluations) : une autre classe est choisie"));
        if (request == m_evaluationLoads) {
            m_isLoadingEvaluations = false;
            emitChanged();
        }
        return true;
    };
    const QString classId = m_selectedClassRoom->routeId();
    const QString yearId = m_currentSchoolYear->routeId();
    // The class's scores need only the class: they are asked with the evaluation lists, in the
    // same round trip, and hung on them once both are in. Always awaited, whatever fails.
    QCoro::Task<std::optional<QList<PeriodEvaluationScoreModel>>> periodScoresRead =
        classScoresOf<PeriodScoreKind>(classId);
    QCoro::Task<std::optional<QList<ExamEvaluationScoreModel>>> examScoresRead = classScoresOf<ExamScoreKind>(classId);
    std::optional<QList<PeriodEvaluationScoreModel>> periodScores;
    std::optional<QList<ExamEvaluationScoreModel>> examScores;
    try {
        const QString courseId = co_await courseApiIdForApi();
        if (stale()) co_return;
        // Both lists at once: one round trip.
        QCoro::Task<QList<PeriodEvaluationModel>> periodsRead = periodEvaluationsOf(classId, courseId, yearId);
        QCoro::Task<QList<ExamEvaluationModel>> examsRead = examEvaluationsOf(classId, courseId, yearId);
        // Both list reads are waited for even if the first fails. The first error is kept and
        // thrown again after the score reads have ended too, so one message is shown for the load.
        std::exception_ptr listsError;
        QList<PeriodEvaluationModel> periods;
        QList<ExamEvaluationModel> exams;
        try {
            periods = co_await std::move(periodsRead);
        } catch (...) {
            listsError = std::current_exception();
        }
        try {
            exams = co_await std::move(examsRead);
        } catch (...) {
            if (!listsError) listsError = std::current_exception();
        }
        periodScores = co_await std::move(periodScoresRead);
        examScores = co_await std::move(examScoresRead);
        if (listsError) std::rethrow_exception(listsError);
        if (stale()) co_return;
        // Each kind asks its evaluations one by one only when the class's read failed.
        QCoro::Task<std::optional<KindScores>> periodMatch = matchKindScores<PeriodScoreKind>(periods, periodScores);
        QCoro::Task<std::optional<KindScores>> examMatch = matchKindScores<ExamScoreKind>(exams, examScores);
        std::optional<KindScores> periodKind = co_await std::move(periodMatch);
        std::optional<KindScores> examKind = co_await std::move(examMatch);
        // The matching results are missing only when this object has gone, and stale() covers that
        // as well. When another class was chosen, stale() also settles the loading flag before
        // this load ends.
        if (stale() || !periodKind || !examKind) co_return;
        m_periodEvaluations = std::move(periods);
        m_examEvaluations = std::move(exams);
        // The order counts: evaluations move to the kept maxima first, then buckets are filled by
        // tab, then scores are keyed by the same tabs. reconcileTypedScores() comes last because
        // it compares typed cells with the newly keyed marks.
        retargetEvaluations();
        m_rawPeriodScores = std::move(periodKind->scores);
        m_rawExamScores = std::move(examKind->scores);
        m_failedPeriodScores = std::move(periodKind->failed);
        m_failedExamScores = std::move(examKind->failed);
        rebuildEvaluationBuckets();
        rekeyScores();
        // Typed texts of cells that no longer exist go; the others stay as typed.
        QSet<QString> valid;
        for (const WorkspaceStudentRow& s : m_students) {
            for (auto it = m_periodBuckets.constBegin(); it != m_periodBuckets.constEnd(); ++it)
                for (const auto& row : it.value())
                    if (row.id) valid.insert(R::scoreMapKey(*row.id, false, it.key(), s.id));
            for (auto it = m_examBuckets.constBegin(); it != m_examBuckets.constEnd(); ++it)
                for (const auto& row : it.value())
                    if (row.id) valid.insert(R::scoreMapKey(*row.id, true, it.key(), s.id));
        }
        m_typed.removeIf([&valid](const auto& typed) { return !valid.contains(typed.key()); });
        m_conflicts.removeIf([&valid](const auto& conflict) { return !valid.contains(conflict.key()); });
        reconcileTypedScores();
    } catch (...) {
        if (stale()) co_return;
        const QString message = UserFacingError::message(std::current_exception());
        Log::error(QStringLiteral("Erreur chargement des évaluations: ") + message);
        m_evaluationsError = message;
    }
    m_isLoadingEvaluations = false;
    emitChanged();
}

// The course's maxima of one kind (periods or exams) in the current year. Records without their
// period (or exam) are left out unless nothing else came.
template <typename Model, typename Fetch, typename HasTarget>
QCoro::Task<> CourseWorkspaceState::loadMaxima(int& loads, bool& loading, std::optional<QString>& error,
                                               QList<Model>& target, QList<MaxPointsChoice::Replaced<Model>>& replaced,
                                               Fetch fetch, HasTarget hasTarget, QString failureLog) {
    // The counter, flag, error and lists are references to members of this object. Once it is gone
    // they may not be read, so each check tests self first and reads loads only after that.
    QPointer self(this);
    const int request = ++loads;
    loading = true;
    error.reset();
    emitChanged();
    if (!m_currentSchoolYear) {
        co_await ensureSchoolYear();
        if (!self || request != loads) co_return;
    }
    if (!m_currentSchoolYear) {
        // The year could not be read, so the maxima are emptied. Evaluations and scores may
        // already be there under keys made from the old maxima, so buckets and keys are rebuilt
        // without them.
        loading = false;
        target.clear();
        rebuildEvaluationBuckets();
        rekeyScores();
        emitChanged();
        co_return;
    }
    const QString yearId = m_currentSchoolYear->routeId();
    try {
        const QString courseId = co_await courseApiIdForApi();
        if (!self) co_return;
        const QList<Model> answer = co_await fetch(courseId, yearId);
        if (!self || request != loads) co_return;
        // Records that name their period or exam are preferred. If 2 of 5 have one, only those 2
        // go on; if none has, all 5 do, so that the course is not shown without any maxima.
        QList<Model> kept;
        for (const Model& m : answer)
            if (hasTarget(m)) kept.append(m);
        // One maximum per period (exam): the school's own where the catalogue's is there too; the
        // evaluations that name the one left out count under it.
        QList<MaxPointsChoice::Replaced<Model>> left;
        target = MaxPointsChoice::onePerTarget(kept.isEmpty() ? answer : kept, &left);
        // Stored even when empty, so replacements from an earlier answer no longer apply.
        // Evaluations that arrive later are moved by the same list in loadEvaluations().
        replaced = std::move(left);
        retargetEvaluations();
        rebuildEvaluationBuckets();
        rekeyScores();
    } catch (...) {
        if (!self || request != loads) co_return;
        const QString message = UserFacingError::message(std::current_exception());
        Log::error(failureLog + message);
        error = message;
    }
    loading = false;
    emitChanged();
}

// Supplies the period members and the request to the shared loader. The lambdas capture nothing
// and are passed by value, so they remain usable inside the coroutine after this function has
// returned; the exam twin follows the same rule.
QCoro::Task<> CourseWorkspaceState::loadMaxPeriods() {
    return loadMaxima(
        m_maxPeriodLoads, m_isLoadingMaxPeriods, m_maxPeriodsError, m_maxPeriods, m_replacedMaxPeriods,
        [](QString courseId, QString yearId) -> QCoro::Task<QList<MaxPeriodModel>> {
            const MaxPeriodsRemoteDataSource remote;
            co_return co_await remote.getMaxPeriods(courseId, yearId);
        },
        [](const MaxPeriodModel& m) { return bool(m.period); },
        QStringLiteral("Erreur chargement des maxima de période: "));
}

QCoro::Task<> CourseWorkspaceState::loadMaxExams() {
    return loadMaxima(
        m_maxExamLoads, m_isLoadingMaxExams, m_maxExamsError, m_maxExams, m_replacedMaxExams,
        [](QString courseId, QString yearId) -> QCoro::Task<QList<MaxExamModel>> {
            const MaxExamsRemoteDataSource remote;
            co_return co_await remote.getMaxExams(courseId, yearId);
        },
        [](const MaxExamModel& m) { return bool(m.exam); }, QStringLiteral("Erreur chargement des maxima d'examen: "));
}

// The API id of the course's degree: the degree school's, else the course level's.
QCoro::Task<QString> CourseWorkspaceState::courseDegreeApiId() const {
    std::optional<DegreeLink> dsLink, levelLink;
    if (const std::optional<DegreeSchoolModel> ds = degreeSchool())
        dsLink = degreeLinkOf(ds->degreeId, ds->degreeRef, ds->degree);
    if (const CourseModel& c = m_options.course; c.level)
        levelLink = degreeLinkOf(c.level->degreeId, c.level->degreeRef, c.level->degree);
    co_return co_await DegreeApiId::resolve(std::nullopt, dsLink, levelLink, std::nullopt);
}

// The terms of one kind (periods or exams) of the course's degree; a failure is only logged.
template <typename Model, typename Fetch>
QCoro::Task<> CourseWorkspaceState::loadDegreeTerms(QList<Model>& target, Fetch fetch, QString failureLog) {
    QPointer self(this);
    emitChanged();
    try {
        const QString degreeId = co_await courseDegreeApiId();
        if (!self) co_return;
        QList<Model> terms = co_await fetch(degreeId);
        if (!self) co_return;
        target = std::move(terms);
    } catch (...) {
        if (!self) co_return;
        Log::error(failureLog + UserFacingError::message(std::current_exception()));
    }
    emitChanged();
}

QCoro::Task<> CourseWorkspaceState::loadAllPeriods() {
    return loadDegreeTerms(
        m_allPeriods,
        [](QString degreeId) -> QCoro::Task<QList<PeriodModel>> {
            const PeriodsRemoteDataSource remote;
            co_return co_await remote.getPeriodsByDegree(degreeId, QStringLiteral("term"));
        },
        QStringLiteral("Erreur chargement des périodes du diplôme: "));
}

QCoro::Task<> CourseWorkspaceState::loadAllExams() {
    return loadDegreeTerms(
        m_allExams,
        [](QString degreeId) -> QCoro::Task<QList<ExamModel>> {
            const ExamsRemoteDataSource remote;
            co_return co_await remote.getExamsByDegree(degreeId, QStringLiteral("term"));
        },
        QStringLiteral("Erreur chargement des examens du diplôme: "));
}

// Reads the holders of the course for the whole school and year, then picks out those of the
// selected class. Keeping the full list lets selectClassRoom() show the new class's holders at
// once, before its own read ends.
QCoro::Task<> CourseWorkspaceState::loadCourseHolders() {
    QPointer self(this);
    const int request = ++m_holderLoads;
    m_isLoadingCourseHolders = true;
    m_courseHoldersError.reset();
    emitChanged();
    if (!m_currentSchoolYear) {
        co_await ensureSchoolYear();
        if (!self || request != m_holderLoads) co_return;
    }
    const std::optional<DegreeSchoolModel> ds = degreeSchool();
    if (!ds || !m_currentSchoolYear) {
        m_isLoadingCourseHolders = false;
        m_courseHolders.clear();
        m_allCourseHolders.clear();
        emitChanged();
        co_return;
    }
    const QString yearId = m_currentSchoolYear->routeId();
    const QString dsId = degreeSchoolApiId(*ds);
    try {
        const QString courseId = co_await courseApiIdForApi();
        if (!self) co_return;
        // The class is left out of the filter on purpose of that full list: canGradeCourse() takes
        // both the full list and the class's part.
        CourseHolderFilters filters;
        filters.courseId = courseId;
        filters.schoolYearId = yearId;
        filters.degreeSchoolId = dsId;
        filters.withRelations =
            QStringLiteral("course,schoolYear,teacher,degreeSchool,classRoom,classRoom.level,classRoom.option");
        const CourseHoldersRemoteDataSource remote;
        QList<CourseHolderModel> all = co_await remote.getCourseHolders(filters);
        if (!self || request != m_holderLoads) co_return;
        // The class is read now: a class chosen meanwhile gets its own holders from this answer.
        m_courseHolders = R::holdersOfClass(all, m_selectedClassRoom);
        m_allCourseHolders = std::move(all);
    } catch (...) {
        if (!self || request != m_holderLoads) co_return;
        const QString message = UserFacingError::message(std::current_exception());
        Log::error(QStringLiteral("Erreur chargement des titulaires: ") + message);
        m_courseHoldersError = message;
    }
    m_isLoadingCourseHolders = false;
    emitChanged();
}

// Reads the schedules of the course in the selected class, with the days and hours that form the
// grid. The request is numbered before the class is tested, so a call without a class also makes a
// running read stale.
QCoro::Task<> CourseWorkspaceState::loadSchedules() {
    QPointer self(this);
    const int request = ++m_scheduleLoads;
    const int generation = m_classGeneration;
    if (!m_selectedClassRoom) {
        m_schedules.clear();
        m_isLoadingSchedules = false;
        emitChanged();
        co_return;
    }
    m_isLoadingSchedules = true;
    m_schedulesError.reset();
    emitChanged();
    const std::optional<DegreeSchoolModel> ds = degreeSchool();
    if (!ds) {
        m_isLoadingSchedules = false;
        m_schedules.clear();
        emitChanged();
        co_return;
    }
    const QString classId = m_selectedClassRoom->apiRouteId();
    const QString dsId = degreeSchoolApiId(*ds);
    const auto stale = [&] {
        if (!self) return true;
        if (request == m_scheduleLoads && generation == m_classGeneration) return false;
        if (generation != m_classGeneration)
            Log::info(QStringLiteral("[CourseWorkspace] Réponse ignorée (horaire) : une autre classe est choisie"));
        if (request == m_scheduleLoads) {
            m_isLoadingSchedules = false;
            emitChanged();
        }
        return true;
    };
    try {
        const QString courseId = co_await courseApiIdForApi();
        if (stale()) co_return;
        const CoursesRemoteDataSource remote;
        CourseSchedulesContextModel context =
            co_await remote.getCourseSchedulesContext<CourseSchedulesContextModel>(classId, courseId, dsId);
        if (stale()) co_return;
        QList<StudyDayModel> days = context.studyDays;
        QList<StudyHourModel> hours = context.studyHours;
        // Adds each day and hour that a schedule uses but the lists lack, so that no schedule is
        // left without a row or column. Two days are the same if id, uuid or title agree, the
        // title regardless of case: "lundi" in a schedule matches "Lundi" in the list and adds
        // nothing. Hours are compared by abbreviation, or by title where there is none.
        for (const ScheduleModel& s : context.schedules) {
            if (s.studyDay && std::none_of(days.begin(), days.end(), [&](const StudyDayModel& d) {
                    return d.id == s.studyDay->id || (d.uuid && s.studyDay->uuid && *d.uuid == *s.studyDay->uuid) ||
                           d.title.compare(s.studyDay->title, Qt::CaseInsensitive) == 0;
                }))
                days.append(*s.studyDay);
            if (s.studyHour && std::none_of(hours.begin(), hours.end(), [&](const StudyHourModel& h) {
                    const QString a = h.abbreviation.value_or(h.title);
                    const QString b = s.studyHour->abbreviation.value_or(s.studyHour->title);
                    return h.id == s.studyHour->id || (h.uuid && s.studyHour->uuid && *h.uuid == *s.studyHour->uuid) ||
                           a.compare(b, Qt::CaseInsensitive) == 0;
                }))
                hours.append(*s.studyHour);
        }
        // Sorting comes after the additions, which were put at the end whatever their day or time.
        std::stable_sort(days.begin(), days.end(), &StudyDayModel::compareByOrder);
        std::stable_sort(hours.begin(), hours.end(), &StudyHourModel::compareByStartTime);
        m_schedules = std::move(context.schedules);
        m_studyDays = std::move(days);
        m_studyHours = std::move(hours);
        // Set only on success. After a failure the flag stays down, so opening the schedule tab
        // again starts another read.
        m_schedulesLoaded = true;
    } catch (...) {
        if (stale()) co_return;
        const QString message = UserFacingError::message(std::current_exception());
        Log::error(QStringLiteral("Erreur chargement de l'horaire: ") + message);
        m_schedulesError = message;
    }
    m_isLoadingSchedules = false;
    emitChanged();
}

// Repeats the opening in strict order: the class list needs the course's level and option, and the
// class data needs a class. If the course still fails, m_error is set and nothing further is asked
// for.
QCoro::Task<> CourseWorkspaceState::retryCourseDetail() {
    QPointer self(this);
    co_await loadCourseDetail(true);
    if (!self || m_error) co_return;
    co_await loadAvailableClassRooms();
    if (!self || !m_selectedClassRoom) co_return;
    co_await loadClassData();
}

QCoro::Task<> CourseWorkspaceState::loadClassData() {
    QPointer self(this);
    // Together: the scores are keyed by student whichever comes first.
    QCoro::Task<> students = loadStudents();
    // Both tasks are already running when the first is waited for, so the order of the two waits
    // does not slow either. Each keys the scores again when it is done, so either may finish
    // first.
    QCoro::Task<> evaluations = loadEvaluations();
    co_await std::move(students);
    if (!self) co_return;
    co_await std::move(evaluations);
}

QCoro::Task<> CourseWorkspaceState::selectClassRoom(ClassRoomModel classRoom) {
    QPointer self(this);
    // The class must change before any load starts: the loads note the generation as they begin
    // and would otherwise take their own answers for another class's.
    setSelectedClass(classRoom);
    m_schedulesLoaded = false;
    // What belonged to the previous class is not shown under the new one while it loads.
    m_students.clear();
    m_studentScores.clear();
    m_lockedScoreKeys.clear();
    m_rawPeriodScores.clear();
    m_rawExamScores.clear();
    m_courseHolders = R::holdersOfClass(m_allCourseHolders, m_selectedClassRoom);
    emitChanged();
    // Nothing of the new class waits for another of its reads: one round trip.
    QCoro::Task<> classData = loadClassData();
    // Not waited for, as with the schedules below; both report through their own flags and
    // signals. The schedules are read now only if their tab is open, and otherwise when it is
    // chosen.
    loadCourseHolders();
    if (m_mainTabIndex == kScheduleTab) loadSchedules();
    co_await std::move(classData);
}

// Reads the schedules when their tab is first opened, not with the rest. A read already running or
// already done is not started again, and without a class nothing is read and the flag stays down
// for a later visit.
void CourseWorkspaceState::setMainTabIndex(int index) {
    m_mainTabIndex = index;
    if (index == kScheduleTab && !m_schedulesLoaded && !m_isLoadingSchedules && m_selectedClassRoom) loadSchedules();
}
