/*
 * Supplies what is specific to periods to the generic TermDatedCataloguePage, through the static
 * functions of PeriodsPageTraits: texts, date format, requests and endpoint. The page class itself
 * adds no behaviour in its constructor or destructor, so a change to how the page works belongs in
 * the template, and a change to wording or requests belongs here.
 */
#include "features/academic_pages/presentation/pages/all_periods_page.h"

#include "features/academic/data/datasources/periods_remote_datasource.h"
#include "features/academic_pages/presentation/pages/all_terms_page.h"
#include "features/academic_pages/presentation/pages/term_dated_catalogue_page_impl.h"
#include "features/academic_pages/presentation/widgets/create_period_form.h"

#include "core/network/api_endpoints.h"

// Generates the template's code for periods here, where the _impl header and the complete form
// type are included.
template class TermDatedCataloguePage<PeriodsPageTraits>;

const TermDatedPageTexts& PeriodsPageTraits::texts() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The %1 in `unnamed` is a placeholder to be filled by the user of the text.
    static const TermDatedPageTexts texts{
        .pageName = QStringLiteral("allPeriodsPage"),
        .listName = QStringLiteral("periods"),
        .recordName = QStringLiteral("period"),
        .searchHint = QStringLiteral("Rechercher une période..."),
        .unnamed = QStringLiteral("Période %1"),
        .noRecord = QStringLiteral("Aucune période"),
        .noneFound = QStringLiteral("Aucune période trouvée"),
        .oneRecord = QStringLiteral(" période"),
        .records = QStringLiteral(" périodes"),
        .deleteTitle = QStringLiteral("Supprimer la période"),
        .deleteQuestion = QStringLiteral("Êtes-vous sûr de vouloir supprimer cette période ?"),
        .deleted = QStringLiteral("Période supprimée avec succès")};
    return texts;
}

QString PeriodsPageTraits::dateRange(const std::optional<QString>& start, const std::optional<QString>& end) {
    // Delegates to the terms page so both catalogues write date ranges alike.
    return AllTermsPage::formatDateRange(start, end);
}

// The strings are taken by value on purpose: a coroutine keeps its value parameters in its frame,
// while a reference could dangle once the caller has moved on.
QCoro::Task<QList<PeriodModel>> PeriodsPageTraits::fetchForSection(QString degreeUuid, QString relations) {
    const PeriodsRemoteDataSource remote;
    co_return co_await remote.getPeriodsByDegree(degreeUuid, relations);
}

// Unlike fetchForSection, it passes neither a degree nor relations.
QCoro::Task<QList<PeriodModel>> PeriodsPageTraits::fetchAll() {
    const PeriodsRemoteDataSource remote;
    co_return co_await remote.getPeriods();
}

QString PeriodsPageTraits::endpoint() { return ApiEndpoints::periods(); }

QCoro::Task<> PeriodsPageTraits::remove(QString periodId) {
    const PeriodsRemoteDataSource remote;
    co_await remote.deletePeriod(periodId);
}

AllPeriodsPage::AllPeriodsPage(QWidget* parent) : TermDatedCataloguePage(parent) {}

AllPeriodsPage::~AllPeriodsPage() = default;
