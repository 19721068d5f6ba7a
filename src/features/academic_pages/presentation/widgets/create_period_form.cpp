/*
 * Adapts the shared term-dated form to periods: it supplies the texts, checks the chosen days
 * against the term and its other periods, and sends the result. Form values become a PeriodInput
 * through inputOf(), both for a save and for the loaded period that an edit is compared with. A
 * create is sent directly, while an edit goes through the edited record, which can reread the
 * period before the update. The lists of terms and periods come from the page and can be replaced
 * while the form is open.
 */
#include "features/academic_pages/presentation/widgets/create_period_form.h"

#include "features/academic/data/datasources/periods_remote_datasource.h"
#include "features/academic/domain/date_range_validation.h"

#include "core/network/api_endpoints.h"
#include "core/network/api_exception.h"
#include "core/utils/api_id.h"

#include <QDateTime>
#include <QPointer>

namespace {

// Designated initialisers must follow the order in which Texts declares its fields, so a new entry
// goes at its declared place.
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

// With an empty abbreviation, a create leaves the field unset and an edit sets it to ""; "P1" is
// passed on in both cases.
PeriodInput inputOf(const TermDatedForm::Values& values, bool editing) {
    PeriodInput input;
    input.title = values.title;
    // On an edit an emptied abbreviation goes as "" so the server clears it.
    if (!values.abbreviation.isEmpty() || editing) input.abbreviation = values.abbreviation;
    input.startDate = values.startDate;
    input.endDate = values.endDate;
    input.evaluationsCount = values.evaluationsCount;
    input.degreeId = values.degreeId;
    input.termId = values.termId;
    return input;
}

// Creates when there is no id, otherwise updates. The parameters are taken by value because the
// coroutine still needs them after it suspends, when the caller's variables may be gone.
QCoro::Task<bool> sendPeriod(std::optional<QString> periodId, PeriodInput input, std::optional<QString> clientUuid,
                             QPointer<QWidget> form, EditedRecord edit, QList<TermModel> terms) {
    const PeriodsRemoteDataSource remote;
    if (!periodId) {
        co_await remote.createPeriod(input, clientUuid);
        co_return true;
    }
    // Only what the person changed goes, checked against the period as the server holds it now.
    const QString id = *periodId;
    const QString degreeId = input.degreeId;
    // Fetches the section's periods again and picks this one by id. A period deleted meanwhile
    // raises an error, so no update is built on a record that has gone.
    const EditedRecord::Reread reread = [remote, id, degreeId, terms]() -> QCoro::Task<EditedRecord::Snapshot> {
        const QString relations = QStringLiteral("degree,term");
        const QList<PeriodModel> all = co_await remote.getPeriodsByDegree(degreeId, relations);
        const std::optional<PeriodModel> now = EditedRecord::findIn(all, id);
        if (!now) throw ApiException(QStringLiteral("Cette période n'existe plus"));
        // The terms travel along because bodyOf() needs them to rebuild the form's values from the
        // period.
        co_return EditedRecord::snapshot(CreatePeriodForm::bodyOf(*now, terms), now->updatedAt);
    };
    const EditedRecord::Put put = [remote, id](JsonObject body) -> QCoro::Task<> {
        co_await remote.updatePeriod(id, std::move(body));
    };
    const QString url = ApiEndpoints::updatePeriod(ApiId::normalize(id));
    const JsonObject mine = PeriodsRemoteDataSource::updateBody(input);
    // Awaited here instead of handing the task back, which keeps `reread`, `put` and the other
    // locals alive until the save has finished.
    co_return co_await edit.save(form, url, mine, reread, put);
}

}  // namespace

// The base is built before the members, so prefillOf() reads `period` before it is moved into
// m_period.
CreatePeriodForm::CreatePeriodForm(std::optional<PeriodModel> period, QList<TermModel> terms,
                                   QList<PeriodModel> allPeriods, std::function<void()> onSaved,
                                   std::function<void()> onCancel, QWidget* parent)
    : TermDatedForm(periodTexts(), prefillOf(period), std::move(terms), std::move(onSaved), std::move(onCancel),
                    parent),
      m_period(std::move(period)),
      m_allPeriods(std::move(allPeriods)) {
    // A create has nothing to compare with, so its edited record stays as default-built.
    if (!m_period) return;
    // The list is read back from the base: the parameter `terms` hides the accessor and has
    // already been moved from.
    m_edit = editedRecord(bodyOf(*m_period, TermDatedForm::terms()), m_period->updatedAt);
}

// Sends the period through the same steps as the form's own values, with `editing` true, so that a
// missing abbreviation is written as it would be on a save. The dereference relies on prefillOf()
// giving a value for a period that is present.
JsonObject CreatePeriodForm::bodyOf(const PeriodModel& period, const QList<TermModel>& terms) {
    const std::optional<Prefill> prefill = prefillOf(std::optional<PeriodModel>(period));
    return PeriodsRemoteDataSource::updateBody(inputOf(valuesOf(*prefill, terms), true));
}

QString CreatePeriodForm::keyFor(const std::optional<PeriodModel>& period) {
    return period ? period->apiRouteId() : QStringLiteral("new-period");
}

void CreatePeriodForm::setLists(QList<TermModel> terms, QList<PeriodModel> allPeriods) {
    // Replaced before setTerms(), so a date check started from there would already see the new
    // periods.
    m_allPeriods = std::move(allPeriods);
    setTerms(std::move(terms));
}

// Returns the message to show, or nothing when the days are accepted. Only periods of the chosen
// term count as siblings.
std::optional<QString> CreatePeriodForm::checkDates(QDate start, QDate end, const TermModel& term,
                                                    const QString& termId) const {
    const QList<PeriodModel> siblings = DateRangeValidation::filterByTerm(m_allPeriods, termId);
    // The edited period is itself in the list, so its id is passed to be skipped; otherwise its
    // own stored days could count against it.
    const std::optional<QString> skip = m_period ? std::optional(m_period->apiRouteId()) : std::nullopt;
    // Both days are taken at midnight: 3 to 28 March becomes 3 March 00:00 to 28 March 00:00, so
    // the end stands for the day, not its last moment.
    return DateRangeValidation::validatePeriodDates(QDateTime(start, QTime(0, 0)), QDateTime(end, QTime(0, 0)), term,
                                                    siblings, skip);
}

// Not a coroutine itself: the edited record and the terms are copied into sendPeriod() at the
// call, so a later setLists() does not alter a save under way.
QCoro::Task<bool> CreatePeriodForm::send(Values values) const {
    const std::optional<QString> id = m_period ? std::optional(m_period->apiRouteId()) : std::nullopt;
    // The guarded pointer turns null if the form is destroyed during the save. The cast is needed
    // because this method is const while the pointer is to a plain QWidget.
    return sendPeriod(id, inputOf(values, m_period.has_value()), values.clientUuid,
                      QPointer<QWidget>(const_cast<CreatePeriodForm*>(this)), m_edit, terms());
}
