#include "features/evaluations/presentation/widgets/create_exam_form.h"

#include "features/academic/domain/date_range_validation.h"
#include "features/evaluations/data/datasources/exams_remote_datasource.h"

#include <QDateTime>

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

QCoro::Task<> sendExam(std::optional<QString> examId, ExamDraft draft) {
    const ExamsRemoteDataSource remote;
    if (examId) {
        const QString id = *examId;
        co_await remote.updateExam(id, draft);
    } else {
        co_await remote.createExam(draft);
    }
}

}  // namespace

CreateExamForm::CreateExamForm(std::optional<ExamModel> exam, QList<TermModel> terms, QList<ExamModel> allExams,
                               std::function<void()> onSaved, std::function<void()> onCancel, QWidget* parent)
    : TermDatedForm(examTexts(), prefillOf(exam), std::move(terms), std::move(onSaved), std::move(onCancel), parent),
      m_exam(std::move(exam)),
      m_allExams(std::move(allExams)) {}

QString CreateExamForm::keyFor(const std::optional<ExamModel>& exam) {
    return exam ? exam->apiRouteId() : QStringLiteral("new-exam");
}

void CreateExamForm::setLists(QList<TermModel> terms, QList<ExamModel> allExams) {
    m_allExams = std::move(allExams);
    setTerms(std::move(terms));
}

std::optional<QString> CreateExamForm::checkDates(QDate start, QDate end, const TermModel& term,
                                                  const QString& termId) const {
    // Whole days in UTC: a change of clock between the two days cannot move either of them.
    const QList<ExamModel> siblings = DateRangeValidation::filterByTerm(m_allExams, termId);
    const std::optional<QString> skip = m_exam ? std::optional(m_exam->apiRouteId()) : std::nullopt;
    return DateRangeValidation::validateExamDates(QDateTime(start, QTime(0, 0), Qt::UTC),
                                                  QDateTime(end, QTime(0, 0), Qt::UTC), term, siblings, skip);
}

QCoro::Task<> CreateExamForm::send(Values values) const {
    ExamDraft draft;
    if (!values.title.isEmpty()) draft.title = values.title;
    if (!values.abbreviation.isEmpty()) draft.abbreviation = values.abbreviation;
    draft.startDate = values.startDate;
    draft.endDate = values.endDate;
    draft.evaluationsCount = values.evaluationsCount;
    draft.degreeId = values.degreeId;
    draft.termId = values.termId;
    draft.uuid = values.clientUuid;
    const std::optional<QString> id = m_exam ? std::optional(m_exam->apiRouteId()) : std::nullopt;
    return sendExam(id, std::move(draft));
}
