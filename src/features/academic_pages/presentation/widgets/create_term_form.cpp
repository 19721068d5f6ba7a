/*
 * Builds the card that creates or edits a term and sends it to the selected section. `m_term`
 * decides the mode: when set, its title and days fill the fields and `m_edit` keeps the baseline
 * that a save is compared with. The date buttons start coroutines that open the pickers of
 * `m_dates`, which holds the chosen days. save() checks title, dates and section in that order,
 * then gives `m_buttons` a closure that either creates the term or sends only the changed fields.
 */
#include "features/academic_pages/presentation/widgets/create_term_form.h"

#include "features/academic/data/datasources/terms_remote_datasource.h"
#include "features/academic/domain/date_range_validation.h"
#include "features/academic_pages/presentation/widgets/date_range_fields.h"
#include "features/academic_pages/presentation/widgets/form_fields.h"
#include "features/academic_pages/presentation/widgets/form_save_buttons.h"

#include "core/navigation/snack_bar.h"
#include "core/network/api_endpoints.h"
#include "core/utils/api_id.h"
#include "core/utils/uuid_helper.h"
#include "core/widgets/catalogue_page_parts.h"
#include "core/widgets/custom_text_field.h"

#include <QBoxLayout>

namespace {

// The range the date pickers offer: 1 January 2020 to 1 January 2100.
constexpr QDate kFirstDay = QDate::fromJulianDay(2458850);
constexpr QDate kLastDay = QDate::fromJulianDay(2488070);

// Sends the term: an update of `termId` when given, else a creation; answers `success`.
QCoro::Task<QString> sendTerm(QString degreeId, QString start, QString end, QString title,
                              std::optional<QString> termId, std::optional<QString> uuid,
                              std::optional<QString> clientUuid, QString success) {
    // The parameters are taken by value so that they live in the coroutine frame: `success` is
    // read after the request has suspended, when a reference to the caller's string could dangle.
    const TermsRemoteDataSource remote;
    if (termId) {
        const QString id = *termId;
        co_await remote.updateTerm(degreeId, start, end, id, title, uuid);
    } else {
        co_await remote.createTerm(degreeId, start, end, title, clientUuid);
    }
    co_return success;
}

}  // namespace

CreateTermForm::CreateTermForm(std::optional<TermModel> term, QList<TermModel> allTerms, std::function<void()> onSaved,
                               std::function<void()> onCancel, QWidget* parent)
    : QFrame(parent),
      m_term(std::move(term)),
      m_allTerms(std::move(allTerms)),
      m_onSaved(std::move(onSaved)),
      m_onCancel(std::move(onCancel)) {
    setObjectName(QStringLiteral("termForm"));
    setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(this);
    CataloguePageParts::formHeader(
        column, QStringLiteral("termForm"),
        m_term ? QStringLiteral("Modifier le trimestre") : QStringLiteral("Nouveau trimestre"),
        [this] { m_onCancel(); }, this);

    // Created without a parent; adding it to the column, which is the layout installed on this
    // card, makes the card its owner.
    m_title = new CustomTextField(
        QStringLiteral("Titre *"),
        {.hint = QStringLiteral("Ex: Trimestre 1"), .validator = [](const QString& t) {
             return t.trimmed().isEmpty() ? std::optional(QStringLiteral("Le titre est requis")) : std::nullopt;
         }});
    m_title->setObjectName(QStringLiteral("termTitleField"));
    column->addWidget(m_title);
    m_dates = new DateRangeFields(QStringLiteral("term"), this);
    column->addWidget(m_dates);

    m_buttons = new FormSaveButtons(
        column, QStringLiteral("termForm"), this, [this] { m_onCancel(); }, [this] { save(); }, [this] { refresh(); },
        false);
    // `m_dates` only reports the clicks. The day to propose and the limits are chosen in
    // selectStartDate() and selectEndDate(), whose tasks run on without being awaited.
    connect(m_dates, &DateRangeFields::startClicked, this, [this] { selectStartDate(); });
    connect(m_dates, &DateRangeFields::endClicked, this, [this] { selectEndDate(); });

    if (m_term) {
        m_title->setText(m_term->title);
        // A stored date that cannot be parsed comes back empty, and a day left empty makes save()
        // ask for both dates.
        m_dates->setDays(DateRangeValidation::parseDate(m_term->startDate),
                         DateRangeValidation::parseDate(m_term->endDate));
        m_edit.setLabels({{QStringLiteral("title"), QStringLiteral("Titre")},
                          {QStringLiteral("start_date"), QStringLiteral("Date de début")},
                          {QStringLiteral("end_date"), QStringLiteral("Date de fin")}});
        m_edit.setContext({QStringLiteral("degree_id")});  // the section saved into goes with every save
        m_edit.load(bodyOf(*m_term), m_term->updatedAt);
    }
    refresh();
}

// Writes a term in the form save() uses for the fields. A start that parses to 2 September 2024
// becomes "2024-09-02", the same text as the picked day, so another stored date format does not
// count as a change; a date that does not parse becomes an empty text. The section is left blank
// because the card does not edit it and it is registered as context instead.
JsonObject CreateTermForm::bodyOf(const TermModel& term) {
    const auto day = [](const std::optional<QString>& text) {
        const std::optional<QDate> date = DateRangeValidation::parseDate(text);
        return date ? date->toString(QStringLiteral("yyyy-MM-dd")) : QString();
    };
    return TermsRemoteDataSource::termBody({}, day(term.startDate), day(term.endDate), term.title.trimmed(), term.uuid);
}

// All creations share one key, while an edited term is told apart by its API id.
QString CreateTermForm::keyFor(const std::optional<TermModel>& term) {
    return term ? term->apiRouteId() : QStringLiteral("new-term");
}

std::optional<QDate> CreateTermForm::startDay() const { return m_dates->start(); }
std::optional<QDate> CreateTermForm::endDay() const { return m_dates->end(); }

void CreateTermForm::refresh() { m_buttons->showState(QStringLiteral("Enregistrer")); }

// The picker opens on the start already chosen, else on today.
QCoro::Task<> CreateTermForm::selectStartDate() {
    const QDate initial = m_dates->start().value_or(QDate::currentDate());
    co_await m_dates->pickStart(initial, kFirstDay, kLastDay);
}

QCoro::Task<> CreateTermForm::selectEndDate() {
    // The day to propose is given as a function because it depends on the first day that pickEnd()
    // hands in. With no end chosen, a first day of 1 January 2025 proposes 31 March 2025; an end
    // already chosen is proposed unchanged.
    std::function<QDate(QDate)> initial = [end = m_dates->end()](QDate first) {
        return end.value_or(first.addDays(89));  // about a term after the start
    };
    const QString noRoom = QStringLiteral("Aucune date de fin possible");
    co_await m_dates->pickEnd(std::move(initial), kLastDay, noRoom);
}

// Each failed check returns at once, so the user meets one problem at a time, and the local checks
// come before the section is looked up.
QCoro::Task<> CreateTermForm::save() {
    if (m_buttons->isSaving()) co_return;
    if (!m_title->validate()) co_return;
    const std::optional<QDate> startDay = m_dates->start();
    const std::optional<QDate> endDay = m_dates->end();
    if (!startDay || !endDay) {
        SnackBar::validation(this, QStringLiteral("Veuillez sélectionner les dates de début et de fin"));
        co_return;
    }
    // `m_allTerms` can contain the edited term itself. Its id is passed along so that it is not
    // compared with its own old dates; a creation has nothing to leave out.
    const std::optional<QString> skip =
        m_term ? std::optional(m_term->apiUuid().value_or(m_term->routeId())) : std::nullopt;
    // Both days are taken at midnight, so the time of day plays no part in the comparison.
    if (const std::optional<QString> refusal = DateRangeValidation::validateTermDates(
            QDateTime(*startDay, QTime(0, 0)), QDateTime(*endDay, QTime(0, 0)), m_allTerms, skip)) {
        SnackBar::error(this, *refusal);
        co_return;
    }
    // The section is looked up at each save and not kept from construction; without one the save
    // stops before a uuid is drawn.
    const std::optional<DegreeModel> section = FormFields::sectionToSaveInto(this);
    if (!section) co_return;
    const QString title = m_title->text().trimmed();
    const QString start = startDay->toString(QStringLiteral("yyyy-MM-dd"));
    const QString end = endDay->toString(QStringLiteral("yyyy-MM-dd"));
    const QString degreeId = section->apiUuid().value_or(section->routeId());
    std::optional<QString> termId, uuid, clientUuid;
    if (m_term) {
        termId = m_term->apiUuid().value_or(m_term->routeId());
        uuid = m_term->uuid;
    } else {
        // Drawn at the first attempt and kept in the member, so a retry after a failure repeats
        // the same uuid instead of looking like another term.
        if (!m_clientUuid) m_clientUuid = UuidHelper::v4();
        clientUuid = m_clientUuid;
    }
    const QString success =
        m_term ? QStringLiteral("Trimestre modifié avec succès") : QStringLiteral("Trimestre créé avec succès");
    // Copies the local values and uses no member, so it does not depend on the card still
    // existing. For an edited term it is replaced below before it is run.
    std::function<QCoro::Task<QString>()> send = [=] {
        return sendTerm(degreeId, start, end, title, termId, uuid, clientUuid, success);
    };
    if (m_term) {
        // Only what the person changed goes, checked against the term as the server holds it now.
        const TermsRemoteDataSource remote;
        const QString id = *termId;
        // The section's terms are read again, the one with this API id is picked out and put
        // through bodyOf(), which gives it the same form as the baseline in `m_edit`. The last
        // text is for a term that is no longer in that list. The lambdas capture `remote` and the
        // ids by value because they run after this statement has finished.
        send = FormFields::editSend<TermModel>(
            this, m_edit, ApiEndpoints::updateTerm(ApiId::normalize(id)),
            TermsRemoteDataSource::termBody(degreeId, start, end, title, uuid),
            [remote, degreeId] { return remote.getTermsByDegree(degreeId); }, m_term->apiRouteId(), &bodyOf,
            [remote, id](JsonObject body) -> QCoro::Task<> { co_await remote.updateTerm(id, std::move(body)); }, success,
            QStringLiteral("Ce trimestre n'existe plus"));
    }
    // Nothing follows this await, which matters because the card may be gone by the time the
    // request ends; code added after it could not rely on the members.
    co_await m_buttons->run(std::move(send), m_onSaved);
}
