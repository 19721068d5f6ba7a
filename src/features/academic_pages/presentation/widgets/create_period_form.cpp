#include "features/academic_pages/presentation/widgets/create_period_form.h"

#include "features/academic/data/datasources/periods_remote_datasource.h"
#include "features/academic/domain/date_range_validation.h"
#include "features/academic_pages/presentation/widgets/date_range_fields.h"
#include "features/classes/presentation/state/section_cubit.h"

#include "core/navigation/snack_bar.h"
#include "core/network/user_facing_error.h"
#include "core/state/scope.h"
#include "core/theme/app_theme.h"
#include "core/utils/uuid_helper.h"
#include "core/widgets/catalogue_page_parts.h"
#include "core/widgets/custom_text_field.h"
#include "core/widgets/loading_indicator.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace {

const QDate kFirstDay(2020, 1, 1);
const QDate kLastDay(2100, 1, 1);

QString termValue(const TermModel& term) { return term.apiUuid().value_or(term.routeId()); }

std::optional<QString> checkEvaluations(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const qint64 value = t.toLongLong(&ok);
    if (!ok || value < 0) return QStringLiteral("Veuillez entrer un nombre valide (≥ 0)");
    return std::nullopt;
}

}  // namespace

CreatePeriodForm::CreatePeriodForm(std::optional<PeriodModel> period, QList<TermModel> terms,
                                   QList<PeriodModel> allPeriods, std::function<void()> onSaved,
                                   std::function<void()> onCancel, QWidget* parent)
    : QFrame(parent),
      m_period(std::move(period)),
      m_terms(std::move(terms)),
      m_allPeriods(std::move(allPeriods)),
      m_onSaved(std::move(onSaved)),
      m_onCancel(std::move(onCancel)) {
    setObjectName(QStringLiteral("periodForm"));
    setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(this);
    CataloguePageParts::formHeader(
        column, QStringLiteral("periodForm"),
        m_period ? QStringLiteral("Modifier la période") : QStringLiteral("Nouvelle période"), [this] { m_onCancel(); },
        this);

    m_title = new CustomTextField(
        QStringLiteral("Titre *"),
        {.hint = QStringLiteral("Ex: Période 1"), .validator = [](const QString& t) {
             return t.trimmed().isEmpty() ? std::optional(QStringLiteral("Le titre est requis")) : std::nullopt;
         }});
    m_title->setObjectName(QStringLiteral("periodTitleField"));
    column->addWidget(m_title);
    m_abbreviation =
        new CustomTextField(QStringLiteral("Abréviation"),
                            {.hint = QStringLiteral("Ex: P1"), .inputFormatters = {InputFilters::lengthLimit(10)}});
    m_abbreviation->setObjectName(QStringLiteral("periodAbbreviationField"));
    column->addWidget(m_abbreviation);

    column->addWidget(new QLabel(QStringLiteral("Trimestre *"), this));
    m_termCombo = new QComboBox(this);
    m_termCombo->setObjectName(QStringLiteral("periodTermCombo"));
    column->addWidget(m_termCombo);
    m_termError = new QLabel(this);
    m_termError->setObjectName(QStringLiteral("periodTermError"));
    QPalette errorPalette = m_termError->palette();
    errorPalette.setColor(QPalette::WindowText, AppTheme::current().error);
    m_termError->setPalette(errorPalette);
    m_termError->hide();
    column->addWidget(m_termError);
    connect(m_termCombo, &QComboBox::activated, this, [this](int index) {
        const QString value = m_termCombo->itemData(index).toString();
        if (!value.isEmpty()) chooseTerm(value);
    });

    m_dates = new DateRangeFields(QStringLiteral("period"), this);
    column->addWidget(m_dates);
    m_evaluations = new CustomTextField(QStringLiteral("Nombre d'évaluations"),
                                        {.hint = QStringLiteral("Ex: 2"), .validator = checkEvaluations});
    m_evaluations->setObjectName(QStringLiteral("periodEvaluationsField"));
    column->addWidget(m_evaluations);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Annuler"), this);
    m_cancel->setObjectName(QStringLiteral("periodFormCancel"));
    m_save = new QPushButton(QStringLiteral("Enregistrer"), this);
    m_save->setObjectName(QStringLiteral("periodFormSave"));
    m_spinner = new CircularSpinner(16, 2, m_save);
    m_spinner->setObjectName(QStringLiteral("periodFormSpinner"));
    auto* spinnerBox = new QHBoxLayout(m_save);
    spinnerBox->setContentsMargins(0, 0, 0, 0);
    spinnerBox->addWidget(m_spinner, 0, Qt::AlignCenter);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    column->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_onCancel(); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    connect(m_dates, &DateRangeFields::startClicked, this, [this] { selectStartDate(); });
    connect(m_dates, &DateRangeFields::endClicked, this, [this] { selectEndDate(); });

    if (m_period) {
        m_title->setText(m_period->title.value_or(QString()));
        m_abbreviation->setText(m_period->abbreviation.value_or(QString()));
        m_dates->setDays(DateRangeValidation::parseDate(m_period->startDate),
                         DateRangeValidation::parseDate(m_period->endDate));
        if (m_period->term)
            m_termId = termValue(*m_period->term);
        else if (m_period->termRef)
            m_termId = m_period->termRef;
        m_evaluations->setText(m_period->evaluationsCount ? QString::number(*m_period->evaluationsCount) : QString());
    }
    refreshTerms();
    refresh();
}

QString CreatePeriodForm::keyFor(const std::optional<PeriodModel>& period) {
    return period ? period->apiUuid().value_or(period->routeId()) : QStringLiteral("new-period");
}

void CreatePeriodForm::setLists(QList<TermModel> terms, QList<PeriodModel> allPeriods) {
    m_terms = std::move(terms);
    m_allPeriods = std::move(allPeriods);
    refreshTerms();
}

QList<TermModel> CreatePeriodForm::termsForSection(const QList<TermModel>& terms,
                                                   const std::optional<DegreeModel>& section) {
    if (!section) return terms;
    QList<TermModel> out;
    const QString route = section->routeId();
    for (const TermModel& term : terms) {
        if ((term.degreeId && *term.degreeId == section->id) || (term.degreeRef && *term.degreeRef == route) ||
            (term.degree && term.degree->routeId() == route))
            out << term;
    }
    return out;
}

std::optional<TermModel> CreatePeriodForm::findTerm(const QList<TermModel>& terms,
                                                    const std::optional<QString>& termId) {
    if (!termId) return std::nullopt;
    for (const TermModel& t : terms)
        if (termValue(t) == *termId) return t;
    for (const TermModel& t : terms)
        if (t.uuid.value_or(QString::number(t.id)) == *termId) return t;
    for (const TermModel& t : terms)
        if (QString::number(t.id) == *termId) return t;
    return std::nullopt;
}

std::optional<DegreeModel> CreatePeriodForm::section() const {
    const auto* sections = Scope::of<SectionCubit>(this);
    return sections ? sections->state() : std::nullopt;
}

std::optional<TermModel> CreatePeriodForm::selectedTerm() const { return findTerm(m_terms, m_termId); }

void CreatePeriodForm::chooseTerm(const QString& termId) {
    m_termId = termId;
    m_termError->hide();
    if (selectedTerm()) clampDatesToTerm();
    refreshTerms();
    refresh();
}

void CreatePeriodForm::clampDatesToTerm() {
    const std::optional<TermModel> term = selectedTerm();
    if (!term) return;
    const std::optional<QDate> first = DateRangeValidation::parseDate(term->startDate);
    const std::optional<QDate> last = DateRangeValidation::parseDate(term->endDate);
    if (!first || !last) return;
    const std::optional<QDate> start = m_dates->start();
    const std::optional<QDate> end = m_dates->end();
    if (start && (*start < *first || *start > *last)) {
        m_dates->setDays(std::nullopt, std::nullopt);
        return;
    }
    if (end && (*end < *first || *end > *last || (start && !(*end > *start)))) m_dates->setDays(start, std::nullopt);
}

void CreatePeriodForm::refreshTerms() {
    const QList<TermModel> terms = termsForSection(m_terms, section());
    m_termCombo->clear();
    m_termCombo->setPlaceholderText(section() ? QString() : QStringLiteral("Aucune section sélectionnée"));
    for (const TermModel& term : terms) m_termCombo->addItem(term.title, termValue(term));
    const std::optional<TermModel> shown = findTerm(terms, m_termId);
    m_termCombo->setCurrentIndex(shown ? m_termCombo->findData(termValue(*shown)) : -1);
}

std::optional<QDate> CreatePeriodForm::startDay() const { return m_dates->start(); }
std::optional<QDate> CreatePeriodForm::endDay() const { return m_dates->end(); }

void CreatePeriodForm::refresh() {
    m_cancel->setEnabled(!m_saving);
    m_save->setEnabled(!m_saving);
    m_save->setText(m_saving ? QString() : QStringLiteral("Enregistrer"));
    m_spinner->setVisible(m_saving);
}

QCoro::Task<> CreatePeriodForm::selectStartDate() {
    const std::optional<TermModel> term = selectedTerm();
    std::optional<QDate> termFirst, termLast;
    if (term) {
        termFirst = DateRangeValidation::parseDate(term->startDate);
        termLast = DateRangeValidation::parseDate(term->endDate);
        if (!termFirst || !termLast) {
            SnackBar::validation(this, QStringLiteral("Le trimestre sélectionné n'a pas de dates valides"));
            co_return;
        }
    }
    const QDate first = termFirst.value_or(kFirstDay);
    const QDate last = termLast.value_or(kLastDay);
    const QDate initial =
        DateRangeValidation::pickerInitialDate(m_dates->start(), termFirst.value_or(QDate::currentDate()), first, last);
    co_await m_dates->pickStart(initial, first, last);
}

QCoro::Task<> CreatePeriodForm::selectEndDate() {
    const std::optional<TermModel> term = selectedTerm();
    const std::optional<QDate> termLast = term ? DateRangeValidation::parseDate(term->endDate) : std::nullopt;
    const QDate last = termLast.value_or(kLastDay);
    std::function<QDate(QDate)> initial = [end = m_dates->end(), last](QDate first) {
        return DateRangeValidation::pickerInitialDate(end, first.addDays(29), first, last);
    };
    const QString noRoom = QStringLiteral("Aucune date de fin possible dans l'intervalle du trimestre");
    co_await m_dates->pickEnd(std::move(initial), last, noRoom);
}

QCoro::Task<> CreatePeriodForm::save() {
    if (m_saving) co_return;
    const bool titleOk = m_title->validate();
    const bool countOk = m_evaluations->validate();
    const bool termOk = m_termId.has_value();
    m_termError->setText(QStringLiteral("Le trimestre est requis"));
    m_termError->setVisible(!termOk);
    if (!titleOk || !countOk || !termOk) co_return;
    const std::optional<QDate> startDay = m_dates->start();
    const std::optional<QDate> endDay = m_dates->end();
    if (!startDay || !endDay) {
        SnackBar::validation(this, QStringLiteral("Veuillez sélectionner les dates de début et de fin"));
        co_return;
    }
    const std::optional<DegreeModel> chosenSection = section();
    if (!chosenSection) {
        SnackBar::validation(this, QStringLiteral("Aucune section sélectionnée"));
        co_return;
    }
    const std::optional<TermModel> term = selectedTerm();
    if (!term) {
        SnackBar::validation(this, QStringLiteral("Trimestre sélectionné introuvable"));
        co_return;
    }
    const QList<PeriodModel> siblings = DateRangeValidation::filterByTerm(m_allPeriods, *m_termId);
    const std::optional<QString> skip =
        m_period ? std::optional(m_period->apiUuid().value_or(m_period->routeId())) : std::nullopt;
    if (const std::optional<QString> refusal = DateRangeValidation::validatePeriodDates(
            QDateTime(*startDay, QTime(0, 0)), QDateTime(*endDay, QTime(0, 0)), *term, siblings, skip)) {
        SnackBar::error(this, *refusal);
        co_return;
    }
    QPointer self(this);
    m_saving = true;
    refresh();
    PeriodInput input;
    input.title = m_title->text().trimmed();
    const QString abbreviation = m_abbreviation->text().trimmed();
    // On an edit an emptied abbreviation goes as "" so the server clears it.
    if (!abbreviation.isEmpty() || m_period) input.abbreviation = abbreviation;
    input.startDate = startDay->toString(QStringLiteral("yyyy-MM-dd"));
    input.endDate = endDay->toString(QStringLiteral("yyyy-MM-dd"));
    const QString count = m_evaluations->text().trimmed();
    if (!count.isEmpty()) input.evaluationsCount = count.toLongLong();
    input.degreeId = chosenSection->apiUuid().value_or(chosenSection->routeId());
    input.termId = termValue(*term);
    try {
        const PeriodsRemoteDataSource remote;
        if (m_period) {
            const QString id = m_period->apiUuid().value_or(m_period->routeId());
            co_await remote.updatePeriod(id, input);
            if (!self) co_return;
            SnackBar::success(this, QStringLiteral("Période modifiée avec succès"));
        } else {
            if (!m_clientUuid) m_clientUuid = UuidHelper::v4();
            const std::optional<QString> clientUuid = m_clientUuid;
            co_await remote.createPeriod(input, clientUuid);
            if (!self) co_return;
            SnackBar::success(this, QStringLiteral("Période créée avec succès"));
        }
        m_saving = false;
        refresh();
        if (m_onSaved) m_onSaved();
        co_return;
    } catch (...) {
        if (!self) co_return;
        SnackBar::error(this, UserFacingError::message(std::current_exception()));
    }
    m_saving = false;
    refresh();
}
