/*
 * Adapts the shared term-dated form to exams: it supplies the texts, the date check and the
 * sending of values. A new exam is posted directly, while an edited one goes through EditedRecord,
 * which compares the form's body with the exam as loaded and as the server holds it now. For that
 * comparison to work, the bodies are built the same way, through draftOf and
 * ExamsRemoteDataSource::examBody. The sending itself is a free coroutine that owns copies of what
 * it needs, so it does not read members of the form while waiting.
 */
#include "features/evaluations/presentation/widgets/create_exam_form.h"

#include "features/academic/domain/date_range_validation.h"
#include "features/evaluations/data/datasources/exams_remote_datasource.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_exception.h"
#include "core/utils/api_id.h"

#include <QDateTime>
#include <QPointer>

namespace {

TermDatedForm::Texts examTexts() {
    return {.prefix = QStringLiteral("exam"),
            .newTitle = QStringLiteral("Nouvel examen"),
            .editTitle = QStringLiteral("Modifier l'examen"),
            // No title is required: a blank one is simply not sent.
            .titleRequired = false,
            .titleHint = QStringLiteral("Ex: Examen du trimestre 1"),
            .abbreviationHint = QStringLiteral("Ex: EX1"),
            .evaluationsHint = QStringLiteral("Ex: 5"),
            .numberKeyboard = true,
            // An exam's end opens a fortnight after its start.
            .endPickerDays = 14,
            .shownTermOnly = true,
            .created = QStringLiteral("Examen créé avec succès"),
            .modified = QStringLiteral("Examen modifié avec succès")};
}

// Empty title and abbreviation are left unset in the draft rather than set to empty text. bodyOf
// passes through here too, so a loaded exam and an edited one treat blanks alike.
ExamDraft draftOf(const TermDatedForm::Values& values) {
    ExamDraft draft;
    if (!values.title.isEmpty()) draft.title = values.title;
    if (!values.abbreviation.isEmpty()) draft.abbreviation = values.abbreviation;
    draft.startDate = values.startDate;
    draft.endDate = values.endDate;
    draft.evaluationsCount = values.evaluationsCount;
    draft.degreeId = values.degreeId;
    draft.termId = values.termId;
    draft.uuid = values.clientUuid;
    return draft;
}

// Parameters are taken by value because a coroutine keeps them in its own frame; references could
// dangle once send has returned. The form travels as a QPointer, which becomes null if the card is
// closed meanwhile.
QCoro::Task<bool> sendExam(std::optional<QString> examId, ExamDraft draft, QPointer<QWidget> form, EditedRecord edit,
                           QList<TermModel> terms) {
    const ExamsRemoteDataSource remote;
    if (!examId) {
        co_await remote.createExam(draft);
        co_return true;
    }
    // Only what the person changed goes, checked against the exam as the server holds it now.
    const QString id = *examId;
    const QString degreeId = draft.degreeId.value_or(QString());
    // A coroutine lambda reads its captures from the closure object, so reread and put are named
    // locals here: they stay alive until the save below has been awaited.
    const EditedRecord::Reread reread = [remote, id, degreeId, terms]() -> QCoro::Task<EditedRecord::Snapshot> {
        const QString relations = QStringLiteral("degree,term");
        const QList<ExamModel> all = co_await remote.getExamsByDegree(degreeId, relations);
        const std::optional<ExamModel> now = EditedRecord::findIn(all, id);
        // An exam that has disappeared from the section's list ends the save with this message
        // instead of sending an update for it.
        if (!now) throw ApiException(QStringLiteral("Cet examen n'existe plus"));
        co_return EditedRecord::snapshot(CreateExamForm::bodyOf(*now, terms), now->updatedAt);
    };
    const EditedRecord::Put put = [remote, id](JsonObject body) -> QCoro::Task<> {
        co_await remote.updateExam(id, std::move(body));
    };
    const QString url = ApiEndpoints::updateExam(ApiId::normalize(id));
    const JsonObject mine = ExamsRemoteDataSource::examBody(draft, false);
    co_return co_await edit.save(form, url, mine, reread, put);
}

}  // namespace

// The base is initialised first, so prefillOf reads exam before it is moved into m_exam.
CreateExamForm::CreateExamForm(std::optional<ExamModel> exam, QList<TermModel> terms, QList<ExamModel> allExams,
                               std::function<void()> onSaved, std::function<void()> onCancel, QWidget* parent)
    : TermDatedForm(examTexts(), prefillOf(exam), std::move(terms), std::move(onSaved), std::move(onCancel), parent),
      m_exam(std::move(exam)),
      m_allExams(std::move(allExams)) {
    if (!m_exam) return;
    // The terms parameter has already been moved into the base, so the list is read back from
    // there. A new exam returns above and leaves m_edit as default-constructed, which sendExam
    // does not use when there is no id.
    m_edit = editedRecord(bodyOf(*m_exam, TermDatedForm::terms()), m_exam->updatedAt);
}

JsonObject CreateExamForm::bodyOf(const ExamModel& exam, const QList<TermModel>& terms) {
    const std::optional<Prefill> prefill = prefillOf(std::optional<ExamModel>(exam));
    return ExamsRemoteDataSource::examBody(draftOf(valuesOf(*prefill, terms)), false);
}

// Identifies what the card is editing; every card for a new exam shares the key "new-exam".
QString CreateExamForm::keyFor(const std::optional<ExamModel>& exam) {
    return exam ? exam->apiRouteId() : QStringLiteral("new-exam");
}

// The exams are replaced before setTerms runs, so a date check made from there on sees the new
// list. m_edit is left alone and still describes the exam as it was when the card opened.
void CreateExamForm::setLists(QList<TermModel> terms, QList<ExamModel> allExams) {
    m_allExams = std::move(allExams);
    setTerms(std::move(terms));
}

std::optional<QString> CreateExamForm::checkDates(QDate start, QDate end, const TermModel& term,
                                                  const QString& termId) const {
    // Whole days in UTC: a change of clock between the two days cannot move either of them.
    const QList<ExamModel> siblings = DateRangeValidation::filterByTerm(m_allExams, termId);
    // The edited exam is itself in m_allExams, so its id is passed along to be skipped; otherwise
    // keeping its dates unchanged would count as an overlap with itself.
    const std::optional<QString> skip = m_exam ? std::optional(m_exam->apiRouteId()) : std::nullopt;
    return DateRangeValidation::validateExamDates(QDateTime(start, QTime(0, 0), Qt::UTC),
                                                  QDateTime(end, QTime(0, 0), Qt::UTC), term, siblings, skip);
}

// Not a coroutine itself: the id, draft, edit record and terms are copied out of the form before
// sendExam starts. The const_cast is needed because QPointer<QWidget> takes a non-const pointer
// and this method is const.
QCoro::Task<bool> CreateExamForm::send(Values values) const {
    const std::optional<QString> id = m_exam ? std::optional(m_exam->apiRouteId()) : std::nullopt;
    return sendExam(id, draftOf(values), QPointer<QWidget>(const_cast<CreateExamForm*>(this)), m_edit, terms());
}
