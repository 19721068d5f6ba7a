#include "features/evaluations/presentation/widgets/create_exam_form.h"

#include "features/academic/domain/date_range_validation.h"
#include "features/academic_pages/presentation/widgets/date_range_fields.h"
#include "features/classes/presentation/state/section_cubit.h"
#include "features/evaluations/data/datasources/exams_remote_datasource.h"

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

CreateExamForm::CreateExamForm(std::optional<ExamModel> exam, QList<TermModel> terms, QList<ExamModel> allExams,
                               std::function<void()> onSaved, std::function<void()> onCancel, QWidget* parent)
    : QFrame(parent),
      m_exam(std::move(exam)),
      m_terms(std::move(terms)),
      m_allExams(std::move(allExams)),
      m_onSaved(std::move(onSaved)),
      m_onCancel(std::move(onCancel)) {
    setObjectName(QStringLiteral("examForm"));
    setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(this);
    CataloguePageParts::formHeader(
        column, QStringLiteral("examForm"),
        m_exam ? QStringLiteral("Modifier l'examen") : QStringLiteral("Nouvel examen"), [this] { m_onCancel(); }, this);

    // No title is required: a blank one is simply not sent.
    m_title = new CustomTextField(QStringLiteral("Titre"), {.hint = QStringLiteral("Ex: Examen du trimestre 1")});
    m_title->setObjectName(QStringLiteral("examTitleField"));
    column->addWidget(m_title);
    m_abbreviation =
        new CustomTextField(QStringLiteral("Abréviation"),
                            {.hint = QStringLiteral("Ex: EX1"), .inputFormatters = {InputFilters::lengthLimit(10)}});
    m_abbreviation->setObjectName(QStringLiteral("examAbbreviationField"));
    column->addWidget(m_abbreviation);

    column->addWidget(new QLabel(QStringLiteral("Trimestre *"), this));
    m_termCombo = new QComboBox(this);
    m_termCombo->setObjectName(QStringLiteral("examTermCombo"));
    column->addWidget(m_termCombo);
    m_termError = new QLabel(this);
    m_termError->setObjectName(QStringLiteral("examTermError"));
    QPalette errorPalette = m_termError->palette();
    errorPalette.setColor(QPalette::WindowText, AppTheme::current().error);
    m_termError->setPalette(errorPalette);
    m_termError->hide();
    column->addWidget(m_termError);
    connect(m_termCombo, &QComboBox::activated, this, [this](int index) {
        const QString value = m_termCombo->itemData(index).toString();
        if (!value.isEmpty()) chooseTerm(value);
    });

    m_dates = new DateRangeFields(QStringLiteral("exam"), this);
    column->addWidget(m_dates);
    m_evaluations = new CustomTextField(
        QStringLiteral("Nombre d'évaluations"),
        {.hint = QStringLiteral("Ex: 5"), .validator = checkEvaluations, .keyboardType = KeyboardType::number});
    m_evaluations->setObjectName(QStringLiteral("examEvaluationsField"));
    column->addWidget(m_evaluations);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Annuler"), this);
    m_cancel->setObjectName(QStringLiteral("examFormCancel"));
    m_save = new QPushButton(QStringLiteral("Enregistrer"), this);
    m_save->setObjectName(QStringLiteral("examFormSave"));
    m_spinner = new CircularSpinner(16, 2, m_save);
    m_spinner->setObjectName(QStringLiteral("examFormSpinner"));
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

    if (m_exam) {
        m_title->setText(m_exam->title.value_or(QString()));
        m_abbreviation->setText(m_exam->abbreviation.value_or(QString()));
        m_dates->setDays(DateRangeValidation::parseDate(m_exam->startDate),
                         DateRangeValidation::parseDate(m_exam->endDate));
        if (m_exam->term)
            m_termId = termValue(*m_exam->term);
        else if (m_exam->termRef)
            m_termId = m_exam->termRef;
        m_evaluations->setText(m_exam->evaluationsCount ? QString::number(*m_exam->evaluationsCount) : QString());
    }
    refreshTerms();
    refresh();
}

QString CreateExamForm::keyFor(const std::optional<ExamModel>& exam) {
    return exam ? exam->apiRouteId() : QStringLiteral("new-exam");
}

void CreateExamForm::setLists(QList<TermModel> terms, QList<ExamModel> allExams) {
    m_terms = std::move(terms);
    m_allExams = std::move(allExams);
    refreshTerms();
}

QList<TermModel> CreateExamForm::termsForSection(const QList<TermModel>& terms,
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

std::optional<TermModel> CreateExamForm::findTerm(const QList<TermModel>& terms, const std::optional<QString>& termId) {
    if (!termId) return std::nullopt;
    for (const TermModel& t : terms)
        if (termValue(t) == *termId) return t;
    for (const TermModel& t : terms)
        if (t.uuid.value_or(QString::number(t.id)) == *termId) return t;
    for (const TermModel& t : terms)
        if (QString::number(t.id) == *termId) return t;
    return std::nullopt;
}

std::optional<DegreeModel> CreateExamForm::section() const {
    const auto* sections = Scope::of<SectionCubit>(this);
    return sections ? sections->state() : std::nullopt;
}

std::optional<TermModel> CreateExamForm::selectedTerm() const { return findTerm(m_terms, m_termId); }

void CreateExamForm::chooseTerm(const QString& termId) {
    m_termId = termId;
    m_termError->hide();
    if (selectedTerm()) clampDatesToTerm();
    refreshTerms();
    refresh();
}

void CreateExamForm::clampDatesToTerm() {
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

void CreateExamForm::refreshTerms() {
    const QList<TermModel> terms = termsForSection(m_terms, section());
    m_termCombo->clear();
    m_termCombo->setPlaceholderText(section() ? QString() : QStringLiteral("Aucune section sélectionnée"));
    for (const TermModel& term : terms) m_termCombo->addItem(term.title, termValue(term));
    const std::optional<TermModel> shown = findTerm(terms, m_termId);
    m_termCombo->setCurrentIndex(shown ? m_termCombo->findData(termValue(*shown)) : -1);
}

std::optional<QDate> CreateExamForm::startDay() const { return m_dates->start(); }
std::optional<QDate> CreateExamForm::endDay() const { return m_dates->end(); }

void CreateExamForm::refresh() {
    m_cancel->setEnabled(!m_saving);
    m_save->setEnabled(!m_saving);
    m_save->setText(m_saving ? QString() : QStringLiteral("Enregistrer"));
    m_spinner->setVisible(m_saving);
}

QCoro::Task<> CreateExamForm::selectStartDate() {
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

QCoro::Task<> CreateExamForm::selectEndDate() {
    const std::optional<TermModel> term = selectedTerm();
    const std::optional<QDate> termLast = term ? DateRangeValidation::parseDate(term->endDate) : std::nullopt;
    const QDate last = termLast.value_or(kLastDay);
    // An exam's end opens a fortnight after its start.
    std::function<QDate(QDate)> initial = [end = m_dates->end(), last](QDate first) {
        return DateRangeValidation::pickerInitialDate(end, first.addDays(14), first, last);
    };
    const QString noRoom = QStringLiteral("Aucune date de fin possible dans l'intervalle du trimestre");
    co_await m_dates->pickEnd(std::move(initial), last, noRoom);
}

QCoro::Task<> CreateExamForm::save() {
    if (m_saving) co_return;
    const bool countOk = m_evaluations->validate();
    // The shown choice counts: a kept id of a term the section does not offer is no choice.
    const bool termOk = m_termCombo->currentIndex() >= 0;
    m_termError->setText(QStringLiteral("Le trimestre est requis"));
    m_termError->setVisible(!termOk);
    if (!countOk || !termOk) co_return;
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
    // Whole days in UTC: a change of clock between the two days cannot move either of them.
    const QList<ExamModel> siblings = DateRangeValidation::filterByTerm(m_allExams, *m_termId);
    const std::optional<QString> skip = m_exam ? std::optional(m_exam->apiRouteId()) : std::nullopt;
    if (const std::optional<QString> refusal =
            DateRangeValidation::validateExamDates(QDateTime(*startDay, QTime(0, 0), Qt::UTC),
                                                   QDateTime(*endDay, QTime(0, 0), Qt::UTC), *term, siblings, skip)) {
        SnackBar::error(this, *refusal);
        co_return;
    }
    QPointer self(this);
    m_saving = true;
    refresh();
    ExamDraft draft;
    const QString title = m_title->text().trimmed();
    const QString abbreviation = m_abbreviation->text().trimmed();
    if (!title.isEmpty()) draft.title = title;
    if (!abbreviation.isEmpty()) draft.abbreviation = abbreviation;
    draft.startDate = startDay->toString(QStringLiteral("yyyy-MM-dd"));
    draft.endDate = endDay->toString(QStringLiteral("yyyy-MM-dd"));
    const QString count = m_evaluations->text().trimmed();
    if (!count.isEmpty()) draft.evaluationsCount = count.toLongLong();
    draft.degreeId = chosenSection->apiUuid().value_or(chosenSection->routeId());
    draft.termId = termValue(*term);
    try {
        const ExamsRemoteDataSource remote;
        if (m_exam) {
            const QString id = m_exam->apiRouteId();
            co_await remote.updateExam(id, draft);
            if (!self) co_return;
            SnackBar::success(this, QStringLiteral("Examen modifié avec succès"));
        } else {
            if (!m_clientUuid) m_clientUuid = UuidHelper::v4();
            draft.uuid = m_clientUuid;
            co_await remote.createExam(draft);
            if (!self) co_return;
            SnackBar::success(this, QStringLiteral("Examen créé avec succès"));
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
