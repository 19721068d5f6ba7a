/*
 * Supplies the exam-specific half of a generic catalogue page: its French texts, the way a date
 * range is written, and the requests that list and delete exams. TermDatedCataloguePage reaches
 * these through ExamsPageTraits, so the page class itself adds little more than a constructor and
 * a destructor. The functions that talk to the server build their own data source per call and
 * share no state.
 */
#include "features/evaluations/presentation/pages/all_exams_page.h"

#include "features/academic_pages/presentation/pages/term_dated_catalogue_page_impl.h"
#include "features/evaluations/data/datasources/exams_remote_datasource.h"
#include "features/evaluations/presentation/widgets/create_exam_form.h"

#include "core/network/api_endpoints.h"

// The template's member bodies come from the _impl header, and this instantiation emits them here,
// so code that includes only the page's header can link against them.
template class TermDatedCataloguePage<ExamsPageTraits>;

namespace {

QString formatDay(const std::optional<QString>& text) {
    const std::optional<QDate> day = DateRangeValidation::parseDate(text);
    return day ? DateRangeValidation::formatDate(*day) : QStringLiteral("—");
}

}  // namespace

const TermDatedPageTexts& ExamsPageTraits::texts() {
    static const TermDatedPageTexts texts{
        .pageName = QStringLiteral("allExamsPage"),
        .listName = QStringLiteral("exams"),
        .recordName = QStringLiteral("exam"),
        .searchHint = QStringLiteral("Rechercher un examen..."),
        .unnamed = QStringLiteral("Examen %1"),
        .noRecord = QStringLiteral("Aucun examen"),
        .noneFound = QStringLiteral("Aucun examen trouvé"),
        .oneRecord = QStringLiteral(" examen"),
        .records = QStringLiteral(" examens"),
        .deleteTitle = QStringLiteral("Supprimer l'examen"),
        .deleteQuestion = QStringLiteral("Êtes-vous sûr de vouloir supprimer cet examen ?"),
        .deleted = QStringLiteral("Examen supprimé avec succès")};
    return texts;
}

QString ExamsPageTraits::dateRange(const std::optional<QString>& start, const std::optional<QString>& end) {
    // A missing or empty bound gives one dash for the whole range; a bound that is present but
    // does not parse gives a dash on its own side only, as in "— - 17/12/2024".
    if (!start || !end || start->isEmpty() || end->isEmpty()) return QStringLiteral("—");
    return formatDay(start) + QStringLiteral(" - ") + formatDay(end);
}

QCoro::Task<QList<ExamModel>> ExamsPageTraits::fetchForSection(QString degreeUuid, QString relations) {
    // remote is a local of the coroutine, so it stays alive until the awaited request has
    // finished.
    const ExamsRemoteDataSource remote;
    co_return co_await remote.getExamsByDegree(degreeUuid, relations);
}

QCoro::Task<QList<ExamModel>> ExamsPageTraits::fetchAll() {
    const ExamsRemoteDataSource remote;
    co_return co_await remote.getExams();
}

QString ExamsPageTraits::endpoint() { return ApiEndpoints::exams(); }

QCoro::Task<> ExamsPageTraits::remove(QString examId) {
    const ExamsRemoteDataSource remote;
    co_await remote.deleteExam(examId);
}

AllExamsPage::AllExamsPage(QWidget* parent) : TermDatedCataloguePage(parent) {}

AllExamsPage::~AllExamsPage() = default;
