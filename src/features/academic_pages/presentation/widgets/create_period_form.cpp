#include "features/academic_pages/presentation/widgets/create_period_form.h"

#include "features/academic/data/datasources/periods_remote_datasource.h"
#include "features/academic/domain/date_range_validation.h"

#include <QDateTime>

namespace {

TermDatedForm::Texts periodTexts() {
    return {.prefix = QStringLiteral("period"),
            .newTitle = QStringLiteral("Nouvelle période"),
            .editTitle = QStringLiteral("Modifier la période"),
            .titleRequired = true,
            .titleHint = QStringLiteral("Ex: Période 1"),
            .abbreviationHint = QStringLiteral("Ex: P1"),
            .evaluationsHint = QStringLiteral("Ex: 2"),
            .endPickerDays = 29,
            .created = QStringLiteral("Période créée avec succès"),
            .modified = QStringLiteral("Période modifiée avec succès")};
}

QCoro::Task<> sendPeriod(std::optional<QString> periodId, PeriodInput input, std::optional<QString> clientUuid) {
    const PeriodsRemoteDataSource remote;
    if (periodId) {
        const QString id = *periodId;
        co_await remote.updatePeriod(id, input);
    } else {
        co_await remote.createPeriod(input, clientUuid);
    }
}

}  // namespace

CreatePeriodForm::CreatePeriodForm(std::optional<PeriodModel> period, QList<TermModel> terms,
                                   QList<PeriodModel> allPeriods, std::function<void()> onSaved,
                                   std::function<void()> onCancel, QWidget* parent)
    : TermDatedForm(periodTexts(), prefillOf(period), std::move(terms), std::move(onSaved), std::move(onCancel),
                    parent),
      m_period(std::move(period)),
      m_allPeriods(std::move(allPeriods)) {}

QString CreatePeriodForm::keyFor(const std::optional<PeriodModel>& period) {
    return period ? period->apiRouteId() : QStringLiteral("new-period");
}

void CreatePeriodForm::setLists(QList<TermModel> terms, QList<PeriodModel> allPeriods) {
    m_allPeriods = std::move(allPeriods);
    setTerms(std::move(terms));
}

std::optional<QString> CreatePeriodForm::checkDates(QDate start, QDate end, const TermModel& term,
                                                    const QString& termId) const {
    const QList<PeriodModel> siblings = DateRangeValidation::filterByTerm(m_allPeriods, termId);
    const std::optional<QString> skip = m_period ? std::optional(m_period->apiRouteId()) : std::nullopt;
    return DateRangeValidation::validatePeriodDates(QDateTime(start, QTime(0, 0)), QDateTime(end, QTime(0, 0)), term,
                                                    siblings, skip);
}

QCoro::Task<> CreatePeriodForm::send(Values values) const {
    PeriodInput input;
    input.title = values.title;
    // On an edit an emptied abbreviation goes as "" so the server clears it.
    if (!values.abbreviation.isEmpty() || m_period) input.abbreviation = values.abbreviation;
    input.startDate = values.startDate;
    input.endDate = values.endDate;
    input.evaluationsCount = values.evaluationsCount;
    input.degreeId = values.degreeId;
    input.termId = values.termId;
    const std::optional<QString> id = m_period ? std::optional(m_period->apiRouteId()) : std::nullopt;
    return sendPeriod(id, std::move(input), values.clientUuid);
}
