/*
 * Builds the card for creating or editing a school year and sends its title and two days to the
 * server. Picking a day awaits a calendar and stores the answer in m_start or m_end, then
 * refresh() redraws the buttons, the date error and the save state from those fields. The start
 * has to be chosen before the end, and moving it past the chosen end clears that end. save()
 * checks the inputs, builds one send task, either a creation or an update compared with the body
 * held in m_edit, and hands it to m_buttons to run.
 */
#include "features/academic_pages/presentation/widgets/create_school_year_form.h"

#include "features/academic/data/datasources/school_years_remote_datasource.h"
#include "features/academic_pages/presentation/widgets/form_fields.h"
#include "features/academic_pages/presentation/widgets/form_save_buttons.h"

#include "core/navigation/snack_bar.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/network/api_endpoints.h"
#include "core/utils/api_id.h"
#include "core/utils/uuid_helper.h"
#include "core/widgets/catalogue_page_parts.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/date_picker.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace {

// The range the date pickers offer: 1 January 2020 to 1 January 2100.
constexpr QDate kFirstDay = QDate::fromJulianDay(2458850);
// Day numbers let both bounds be compile-time constants: QDate::fromJulianDay is constexpr, the
// year-month-day constructor is not.
constexpr QDate kLastDay = QDate::fromJulianDay(2488070);

QPushButton* dayButton(const QString& name, QWidget* parent) {
    auto* button = new QPushButton(AppIcons::icon(QStringLiteral("calendar_today")), QString(), parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; }"));
    return button;
}

}  // namespace

// Both callbacks are called without a test, and an empty std::function throws when called, so
// callers must pass real ones.
CreateSchoolYearForm::CreateSchoolYearForm(std::optional<SchoolYearModel> year, std::function<void()> onSaved,
                                           std::function<void()> onCancel, QWidget* parent)
    : QFrame(parent), m_year(std::move(year)), m_onSaved(std::move(onSaved)), m_onCancel(std::move(onCancel)) {
    setObjectName(QStringLiteral("schoolYearForm"));
    setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(this);
    CataloguePageParts::formHeader(
        column, QStringLiteral("schoolYearForm"),
        m_year ? QStringLiteral("Modifier l'année scolaire") : QStringLiteral("Nouvelle année scolaire"),
        [this] { m_onCancel(); }, this);
    m_title =
        FormFields::requiredTitle(column, QStringLiteral("schoolYearTitleField"), QStringLiteral("Ex: 2025-2026"));
    column->addWidget(new QLabel(QStringLiteral("Date de début *"), this));
    m_startButton = dayButton(QStringLiteral("schoolYearStartButton"), this);
    column->addWidget(m_startButton);
    column->addWidget(new QLabel(QStringLiteral("Date de fin *"), this));
    m_endButton = dayButton(QStringLiteral("schoolYearEndButton"), this);
    column->addWidget(m_endButton);
    m_datesError = new QLabel(QStringLiteral("La date de fin doit être après la date de début"), this);
    m_datesError->setObjectName(QStringLiteral("schoolYearDatesError"));
    m_datesError->setWordWrap(true);
    // palette() gives the label's current palette, so the change is made on a copy and has to be
    // set back to take effect.
    QPalette palette = m_datesError->palette();
    palette.setColor(QPalette::WindowText, AppTheme::current().error);
    m_datesError->setPalette(palette);
    column->addWidget(m_datesError);

    m_buttons = new FormSaveButtons(
        column, QStringLiteral("schoolYearForm"), this, [this] { m_onCancel(); }, [this] { save(); },
        [this] { refresh(); }, false);
    // The task returned by the picker is dropped here; a QCoro task starts at once and runs on
    // without its handle.
    connect(m_startButton, &QPushButton::clicked, this, [this] { selectStartDate(); });
    connect(m_endButton, &QPushButton::clicked, this, [this] { selectEndDate(); });

    if (m_year) {
        m_title->setText(m_year->title);
        m_start = m_year->startDate.date();
        m_end = m_year->endDate.date();
        m_edit.setLabels({{QStringLiteral("title"), QStringLiteral("Titre")},
                          {QStringLiteral("start_date"), QStringLiteral("Date de début")},
                          {QStringLiteral("end_date"), QStringLiteral("Date de fin")}});
        // The baseline is built by the same schoolYearBody() call, with the same trimming, as the
        // body in save(), so a card saved untouched yields equal values.
        m_edit.load(bodyOf(*m_year), m_year->updatedAt);
    }
    // Comes last because it writes to the buttons, the error label and m_buttons, and the two day
    // buttons have no text until it runs.
    refresh();
}

JsonObject CreateSchoolYearForm::bodyOf(const SchoolYearModel& year) {
    return SchoolYearsRemoteDataSource::schoolYearBody(year.title.trimmed(), year.startDate.date(), year.endDate.date());
}

// All creation cards share one constant key, while an edit is keyed by the route id of its year.
QString CreateSchoolYearForm::keyFor(const std::optional<SchoolYearModel>& year) {
    return year ? year->routeId() : QStringLiteral("new-school-year");
}

void CreateSchoolYearForm::refresh() {
    m_startButton->setText(m_start ? m_start->toString(QStringLiteral("dd/MM/yyyy"))
                                   : QStringLiteral("Sélectionner la date de début"));
    m_endButton->setText(m_end ? m_end->toString(QStringLiteral("dd/MM/yyyy"))
                               : QStringLiteral("Sélectionner la date de fin"));
    // With either day still unset datesReversed() is false, so a half-filled card shows no error.
    m_datesError->setVisible(datesReversed());
    m_buttons->showState(m_year ? QStringLiteral("Modifier") : QStringLiteral("Créer"));
}

QCoro::Task<> CreateSchoolYearForm::selectStartDate() {
    QPointer self(this);
    const QDate initial = m_start.value_or(QDate::currentDate());
    const std::optional<QDate> day =
        co_await DatePicker::pick(this, QStringLiteral("Date de début"), initial, kFirstDay, kLastDay);
    // The card may be destroyed while the calendar is open. The QPointer is then null, and it must
    // be tested before any member is touched. An empty answer leaves both days as they were.
    if (!self || !day) co_return;
    m_start = *day;
    // With 01/09/2025 to 30/06/2026 chosen, a new start of 01/09/2026 drops the end and its button
    // asks for a date again; a new start of 01/10/2025 keeps it.
    if (m_end && *m_end < *day) m_end.reset();
    refresh();
}

QCoro::Task<> CreateSchoolYearForm::selectEndDate() {
    if (!m_start) {
        SnackBar::validation(this, QStringLiteral("Veuillez d'abord sélectionner la date de début"));
        co_return;
    }
    QPointer self(this);
    // For a start of 01/09/2025 the calendar begins at 02/09/2025 and, when no end is set yet,
    // opens on 01/09/2026, 365 days later.
    const QDate first = m_start->addDays(1);
    const QDate initial = m_end.value_or(m_start->addDays(365));
    const std::optional<QDate> day =
        co_await DatePicker::pick(this, QStringLiteral("Date de fin"), initial, first, kLastDay);
    if (!self || !day) co_return;
    m_end = *day;
    refresh();
}

QCoro::Task<> CreateSchoolYearForm::save() {
    // A second click during a running save stops here, so one card does not send twice at the same
    // time.
    if (m_buttons->isSaving()) co_return;
    if (!m_title->validate()) co_return;
    if (!m_start || !m_end) {
        SnackBar::validation(this, QStringLiteral("Veuillez sélectionner les dates de début et de fin"));
        co_return;
    }
    // The card already says the dates are reversed; saving them anyway would store that year.
    if (datesReversed()) {
        // A reversed pair can come from a loaded year, whose days are taken as they are, without
        // the limits the pickers apply.
        SnackBar::validation(this, QStringLiteral("La date de fin doit être après la date de début"));
        co_return;
    }
    const QString title = m_title->text().trimmed();
    const QDate start = *m_start;
    const QDate end = *m_end;
    std::function<QCoro::Task<QString>()> send;
    if (m_year) {
        // Only what the person changed goes, checked against the year as the server holds it now.
        const SchoolYearsRemoteDataSource remote;
        const QString id = m_year->routeId();
        send = FormFields::editSend<SchoolYearModel>(
            this, m_edit, ApiEndpoints::updateSchoolYear(ApiId::normalize(id)),
            SchoolYearsRemoteDataSource::schoolYearBody(title, start, end), [remote] { return remote.getSchoolYears(); },
            id, &bodyOf,
            [remote, id](JsonObject body) -> QCoro::Task<> { co_await remote.updateSchoolYear(id, std::move(body)); },
            QStringLiteral("Année scolaire modifiée avec succès"), QStringLiteral("Cette année scolaire n'existe plus"));
    } else {
        // The uuid is made on the first attempt and kept in the card, so a retry after a failed
        // creation sends the same one.
        if (!m_clientUuid) m_clientUuid = UuidHelper::v4();
        // The values are copied, so later edits in the card do not alter a request under way. A
        // coroutine lambda reads its captures from the closure, which must therefore outlive the
        // task; that is why send is moved into run().
        send = [title, start, end, clientUuid = m_clientUuid]() -> QCoro::Task<QString> {
            const SchoolYearsRemoteDataSource remote;
            co_await remote.createSchoolYear(title, start, end, clientUuid);
            co_return QStringLiteral("Année scolaire créée avec succès");
        };
    }
    co_await m_buttons->run(std::move(send), m_onSaved);
}
