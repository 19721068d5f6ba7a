/*
 * Fills the grading grids: the class's students once, then for each course asked for its terms,
 * its period and exam scores, and the table built from them. loadGradingDataForCourse() awaits the
 * students first, indexes the evaluations that belong to the course, stores each score under a key
 * made of kind, student and evaluation, and hands it all to computeTable(). The students' load
 * recomputes the tables of courses already loaded, so the two may end in either order. Everything
 * kept per course is keyed by the course's local id, and changed() follows each change of it. The
 * coroutines watch themselves through a QPointer, because the object can be deleted while they
 * wait.
 */
#include "features/class_workspace/presentation/state/class_grading_data.h"

#include "features/class_workspace/presentation/pages/class_room_detail_content.h"
#include "features/class_workspace/presentation/state/class_courses_data.h"
#include "features/class_workspace/presentation/state/class_workspace_state.h"
#include "features/class_workspace/presentation/utils/class_workspace_labels.h"
#include "features/courses/data/datasources/courses_remote_datasource.h"
#include "features/evaluations/data/datasources/evaluation_scores_local_first_datasource.h"
#include "features/evaluations/data/datasources/evaluations_remote_datasource.h"
#include "features/evaluations/data/models/exam_evaluation_model.h"
#include "features/evaluations/data/models/period_evaluation_model.h"
#include "features/schools/presentation/state/degree_school_cubit.h"
#include "features/students/data/datasources/students_remote_datasource.h"

#include "core/media/app_pdf_preview_page.h"
#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/utils/log.h"

namespace {

// The evaluations of a course's grading data by the two ways a score names them.
struct EvaluationIndex {
    // Both maps give the evaluation's local id. byId maps an id to itself and serves as a set of
    // the known ids.
    QHash<QString, qint64> byRef;
    QHash<qint64, qint64> byId;
};

// One walk serves periods and exams: the function pointers say how to reach a column's records, a
// record's evaluations, and whether a record belongs to the course. Without a course every record
// is taken. Absent lists are skipped, not treated as errors.
template <typename Column, typename Record>
void indexEvaluations(EvaluationIndex& index, const std::optional<QList<Column>>& columns,
                      const std::optional<QList<Record>>& (*records)(const Column&),
                      const std::optional<QList<JsonObject>>& (*evaluations)(const Record&),
                      bool (*matches)(const Record&, const CourseModel&), const std::optional<CourseModel>& course) {
    if (!columns) return;
    for (const Column& c : *columns) {
        const auto& rs = records(c);
        if (!rs) continue;
        for (const Record& r : *rs) {
            if (course && !matches(r, *course)) continue;
            const auto& es = evaluations(r);
            if (!es) continue;
            for (const JsonObject& json : *es) {
                const GradingEvaluation e = ClassGrading::readEvaluation(json);
                // The first evaluation met keeps its reference or id; a later duplicate does not
                // replace it.
                if (!index.byRef.contains(e.ref)) index.byRef.insert(e.ref, e.id);
                if (!index.byId.contains(e.id)) index.byId.insert(e.id, e.id);
            }
        }
    }
}

const std::optional<QList<MaxPeriodModel>>& periodRecords(const PeriodModel& p) { return p.maxPeriods; }
const std::optional<QList<MaxExamModel>>& examRecords(const ExamModel& e) { return e.maxExams; }
const std::optional<QList<JsonObject>>& periodEvaluations(const MaxPeriodModel& r) { return r.periodEvaluations; }
const std::optional<QList<JsonObject>>& examEvaluations(const MaxExamModel& r) { return r.examEvaluations; }

// The textual reference wins over the numeric id, which is tried only when the reference is blank
// or unknown. With neither known the result is empty and the caller drops the score, which is how
// scores of other courses are left out of this one.
std::optional<qint64> evaluationOf(const EvaluationIndex& index, qint64 id, const std::optional<QString>& ref) {
    const QString text = ref.value_or(QString()).trimmed();
    if (!text.isEmpty())
        if (const auto it = index.byRef.constFind(text); it != index.byRef.cend()) return it.value();
    if (const auto it = index.byId.constFind(id); it != index.byId.cend()) return it.value();
    return std::nullopt;
}

// Turns a score's student into the id its grid row carries. The reference is compared with
// routeId, filled in ensureGradingStudentsLoaded(); without a match the score's own id is used as
// it is.
qint64 resolveStudent(const QList<GradingStudent>& students, qint64 id, const std::optional<QString>& ref) {
    const QString text = ref.value_or(QString()).trimmed();
    if (!text.isEmpty())
        for (const GradingStudent& s : students)
            if (s.routeId == text) return s.id;
    return id;
}

}  // namespace

ClassGradingData::ClassGradingData(ClassRoomDetailContent& workspace, QWidget* anchor, QObject* parent)
    : QObject(parent), m_state(workspace.state()), m_courses(ClassCoursesData::of(workspace)), m_anchor(anchor) {}

// The pointer leads into m_tables, so take it anew after each changed() rather than keeping it: a
// later insert can replace the table or move it.
const ClassGradingTable* ClassGradingData::table(qint64 courseId) const {
    const auto it = m_tables.constFind(courseId);
    return it == m_tables.cend() ? nullptr : &it.value();
}

QCoro::Task<> ClassGradingData::ensureGradingStudentsLoaded() {
    // Returns at once, without waiting, when another call is already loading. An empty list counts
    // as not loaded, so a failed load is tried again by the next call.
    if (!m_students.isEmpty() || m_loadingStudents) co_return;
    QPointer self(this);
    m_loadingStudents = true;
    m_studentsError.reset();
    emit changed(0);
    if (!m_state->currentSchoolYear()) co_await m_state->loadCurrentSchoolYear();
    // The object may be gone after any wait; no member may be touched before this check.
    if (!self) co_return;
    QList<StudentModel> students;
    // The registration rows held serve only when they are the whole class (one page holds them all).
    const auto meta = m_state->registrationsMeta();
    const QList<JsonObject>& rows = m_state->registrations();
    // For example, 25 rows held with a total of 60 over 3 pages are not the whole class, so the
    // server is asked; 25 rows with a total of 25 are used as they are.
    const bool complete = !rows.isEmpty() && (!meta || meta->lastPage <= 1 || meta->total <= rows.size());
    if (complete) {
        students = ClassWorkspaceLabels::studentsFromRegistrations({rows});
    } else {
        // The degree school comes from the anchor's scope. No request goes out unless the cubit,
        // its school and the year are all there.
        auto* cubit = Scope::of<DegreeSchoolCubit>(m_anchor.data());
        const auto& year = m_state->currentSchoolYear();
        if (cubit && cubit->state() && year) {
            try {
                const StudentsRemoteDataSource source;
                const std::optional<QString> degreeSchool =
                    cubit->state()->apiUuid().value_or(cubit->state()->routeId());
                StudentsListQuery query;
                query.schoolYearId = year->routeId();
                query.classRoomId = m_state->displayedClassRoom().apiRouteId();
                // Asks for the class in one answer, since the grid needs a row for every student
                // and no further page is read here.
                query.paginate = false;
                const QString relations = QStringLiteral("person,studentId");
                StudentsResponseModel answer = co_await source.getStudents(degreeSchool, relations, query);
                if (!self) co_return;
                students = std::move(answer.data);
                // The server's order is its own: the grid lists the class by name, as from the rows held.
                ClassWorkspaceLabels::sortByDisplayName(students);
            } catch (...) {
                // Logging comes before the check on self because it needs no member; the error
                // text does.
                const auto error = std::current_exception();
                Log::error(QStringLiteral("Erreur lors du chargement des élèves de la cotation: ") +
                           Log::describe(error));
                if (!self) co_return;
                m_studentsError = QStringLiteral("Impossible de charger les élèves de la classe : ") +
                                  UserFacingError::message(error);
            }
        }
    }
    m_students.clear();
    // The uuid is preferred as the row's reference, with the route id as fallback;
    // resolveStudent() matches scores against this value.
    for (const StudentModel& s : students)
        m_students << GradingStudent{s.id, s.uuid.value_or(s.routeId()), s.displayName(),
                                     s.registrationNumber().value_or(QStringLiteral("N/A"))};
    m_loadingStudents = false;
    // The grids already loaded now have their rows.
    for (auto it = m_terms.cbegin(); it != m_terms.cend(); ++it) computeTable(it.key());
    // Zero stands for every course: the rows are common to all the grids.
    emit changed(0);
}

// Rebuilds the whole table from what is held now and replaces the former one. It does no reading,
// so it can run again whenever the students or the course's data change. A course with no entry in
// a map gives an empty value there.
void ClassGradingData::computeTable(qint64 courseId) {
    ClassGradingInput input;
    input.terms = m_terms.value(courseId);
    input.course = m_courses->courseByLocalId(courseId);
    input.classMaxPeriods = m_courses->maxPeriodsByCourse().value(courseId);
    input.classMaxExams = m_courses->maxExamsByCourse().value(courseId);
    input.scores = m_scores.value(courseId);
    input.students = m_students;
    input.classPeriods = m_courses->periods();
    input.classExams = m_courses->exams();
    m_tables.insert(courseId, ClassGrading::build(input));
}

QCoro::Task<> ClassGradingData::loadGradingDataForCourse(CourseModel course) {
    QPointer self(this);
    const qint64 id = course.id;
    // A second call for the same course returns at once while the first is loading it.
    if (m_loading.value(id)) co_return;
    if (!m_state->currentSchoolYear()) {
        co_await m_state->loadCurrentSchoolYear();
        if (!self) co_return;
        // loadCurrentSchoolYear() logs a failed read instead of throwing it, so the only sign of
        // failure is a year that is still missing.
        if (!m_state->currentSchoolYear()) {
            m_errors.insert(id, QStringLiteral("Impossible de charger l'année scolaire en cours"));
            m_loading.insert(id, false);
            emit changed(id);
            co_return;
        }
    }
    m_loading.insert(id, true);
    m_errors.insert(id, std::nullopt);
    emit changed(id);
    try {
        // The students come before the scores, because the scores' student references are resolved
        // against m_students further down.
        co_await ensureGradingStudentsLoaded();
        if (!self) co_return;
        const QString courseUuid = co_await m_courses->resolveCourseUuid(course);
        if (!self) co_return;
        const QString classId = m_state->displayedClassRoom().apiRouteId();
        const QString yearId = m_state->currentSchoolYear() ? m_state->currentSchoolYear()->routeId() : QString();
        const EvaluationsRemoteDataSource evaluations;
        QList<TermModel> terms = co_await evaluations.getEvaluations(classId, courseUuid, yearId);
        if (!self) co_return;
        // The scores of the loaded evaluations, local first (the kept ones when offline).
        const std::optional<CourseModel> known = m_courses->courseByLocalId(id);
        // Periods and exams get an index each, so that a period and an exam evaluation with the
        // same number are not taken for one another.
        EvaluationIndex periodIndex;
        EvaluationIndex examIndex;
        for (const TermModel& t : terms) {
            indexEvaluations(periodIndex, t.periods, &periodRecords, &periodEvaluations,
                             &ClassGrading::maxPeriodMatchesCourse, known);
            indexEvaluations(examIndex, t.exams, &examRecords, &examEvaluations, &ClassGrading::maxExamMatchesCourse,
                             known);
        }
        // Gathered in a local map and stored only at the end, so the grid in use keeps its scores
        // while the new ones arrive.
        QHash<QString, double> scores;
        const EvaluationScoresLocalFirstDataSource scoreSource;
        const std::optional<QString> classRef = classId;
        // A score is kept under its kind ("p" or "e"), its student and its evaluation.
        const auto keep = [&](const QString& kind, const EvaluationIndex& index, const auto& received) {
            // Student 12 and evaluation 5 give "p_12_5" for a period and "e_12_5" for an exam. If
            // two scores fall on the same key, the later one stays.
            for (const auto& s : received)
                if (const auto e = evaluationOf(index, s.evaluationId, s.evaluationRef))
                    scores.insert(QStringLiteral("%1_%2_%3")
                                      .arg(kind)
                                      .arg(resolveStudent(m_students, s.studentId, s.studentRef))
                                      .arg(*e),
                                  s.scoreObtained);
        };
        // Each kind of score has its own try: when one read fails, the grid is still built, with
        // the evaluations and the scores of the other kind.
        try {
            const auto periodScores = co_await scoreSource.getPeriodEvaluationScores(classRef);
            if (!self) co_return;
            keep(QStringLiteral("p"), periodIndex, periodScores);
        } catch (...) {
            Log::warning(QStringLiteral("Cotes des périodes indisponibles: ") +
                         Log::describe(std::current_exception()));
        }
        // Needed besides the check inside the try, which the path through the catch skips.
        if (!self) co_return;
        try {
            const auto examScores = co_await scoreSource.getExamEvaluationScores(classRef);
            if (!self) co_return;
            keep(QStringLiteral("e"), examIndex, examScores);
        } catch (...) {
            Log::warning(QStringLiteral("Cotes des examens indisponibles: ") + Log::describe(std::current_exception()));
        }
        if (!self) co_return;
        // Scores and terms must be stored before computeTable(), which reads both from the
        // members. The signal goes last, when the table can be fetched.
        m_scores.insert(id, scores);
        m_terms.insert(id, terms);
        m_loading.insert(id, false);
        m_errors.insert(id, std::nullopt);
        computeTable(id);
        emit changed(id);
    } catch (...) {
        const auto error = std::current_exception();
        Log::error(QStringLiteral("Erreur lors du chargement de la cotation: ") + Log::describe(error));
        if (!self) co_return;
        QString text = UserFacingError::message(error);
        // Drops the 11 characters of the prefix, so "Exception: accès refusé" is shown as "accès
        // refusé".
        if (text.startsWith(QLatin1String("Exception: "))) text = text.mid(11);
        // Only the error and the loading flag change: terms, scores and table from an earlier
        // successful load stay available.
        m_errors.insert(id, text);
        m_loading.insert(id, false);
        emit changed(id);
    }
}

QString ClassGradingData::gradingSheetFileName(const QString& courseTitle) {
    QString title = courseTitle;
    // The slash becomes a hyphen to keep the words apart, while the other characters simply go:
    // "Maths/Info: niveau 2?" gives "Fiche cotation Maths-Info niveau 2.pdf".
    title.replace(QLatin1Char('/'), QLatin1Char('-'));
    for (const QChar c : QStringView(u"<>:\"\\|?*")) title.remove(c);
    return QStringLiteral("Fiche cotation ") + title + QStringLiteral(".pdf");
}

QCoro::Task<> ClassGradingData::printGradingSheetForCourse(CourseModel course) {
    if (m_printing) co_return;
    QPointer self(this);
    QWidget* anchor = m_anchor;
    // The year is not loaded from here: the user is told to wait, and m_printing is still false,
    // so the next attempt is free to run.
    if (!m_state->currentSchoolYear()) {
        SnackBar::show(anchor, QStringLiteral("Veuillez attendre le chargement de l'année scolaire"),
                       SnackBar::Kind::Info, 2000);
        co_return;
    }
    // Set before the first wait, so a second request made while the sheet is being prepared stops
    // at the top.
    m_printing = true;
    co_await AppPdfPreviewDialog::showPreparing(anchor, QStringLiteral("Préparation de la fiche de cotation…"));
    if (!self) co_return;
    try {
        const QString courseUuid = co_await m_courses->resolveCourseUuid(course);
        if (!self) co_return;
        const auto& detail = m_state->classRoomDetail();
        const QString classId = detail ? detail->apiRouteId() : m_state->givenClassRoom().apiRouteId();
        // Read again after the waits, as the year may have been replaced meanwhile. Its API route
        // id is preferred, then its route id, and an empty text stands for no year.
        const auto& year = m_state->currentSchoolYear();
        const QString yearId =
            year && !year->apiRouteId().isEmpty() ? year->apiRouteId() : (year ? year->routeId() : QString());
        const CoursesRemoteDataSource source;
        const QByteArray bytes = co_await source.downloadGradingSheetPdf(classId, courseUuid, yearId);
        if (!self) co_return;
        // From here on the anchor is read from the QPointer, which is null if the widget was
        // deleted during the download.
        AppPdfPreviewDialog::hidePreparing(m_anchor);
        // Cleared before the preview opens, so the time it stays open does not block another
        // print.
        m_printing = false;
        co_await AppPdfPreviewDialog::show(m_anchor, gradingSheetFileName(course.title), bytes,
                                           QStringLiteral("Fiche de cotation"), PdfPageFormat::a4Landscape());
    } catch (...) {
        const auto error = std::current_exception();
        Log::error(QStringLiteral("Erreur lors de l'impression de la fiche de cotation: ") + Log::describe(error));
        if (!self) co_return;
        // The preparation notice and the flag must both be undone on failure too, or the notice
        // would stay and later prints would be refused.
        AppPdfPreviewDialog::hidePreparing(m_anchor);
        m_printing = false;
        SnackBar::error(m_anchor, QStringLiteral("Erreur lors de l'impression: ") + UserFacingError::message(error));
    }
}
