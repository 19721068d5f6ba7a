/*
 * Runs the form of a record dated inside a term: it fills the fields, keeps the days within the
 * chosen term and carries a save from checks to request. `m_termId` holds the choice, while the
 * combo is only a view of it, rebuilt by `refreshTerms` from the terms of the current section.
 * Picking a term goes through `chooseTerm`, which drops days that no longer fit before the combo
 * is redrawn. `save` stops at the first group of checks that fails, then asks the derived form
 * through `checkDates` and hands it the values through `send`.
 */
#include "features/academic_pages/presentation/widgets/term_dated_form.h"

#include "features/academic/domain/date_range_validation.h"
#include "features/academic_pages/presentation/widgets/date_range_fields.h"
#include "features/academic_pages/presentation/widgets/form_save_buttons.h"
#include "features/classes/presentation/state/section_cubit.h"

#include "core/navigation/snack_bar.h"
#include "core/state/scope.h"
#include "core/theme/app_theme.h"
#include "core/utils/uuid_helper.h"
#include "core/widgets/catalogue_page_parts.h"
#include "core/widgets/custom_text_field.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>

namespace {

// The range the date pickers offer: 1 January 2020 to 1 January 2100.
constexpr QDate kFirstDay = QDate::fromJulianDay(2458850);
constexpr QDate kLastDay = QDate::fromJulianDay(2488070);

// The identifier stored in the combo and sent in a save. Both have to come from here, or
// `findData` in `refreshTerms` would not find the term again.
QString termValue(const TermModel& term) { return term.apiUuid().value_or(term.routeId()); }

// Blank passes because the count is optional; "12" and "0" pass, "-1" and "abc" are refused.
std::optional<QString> checkEvaluations(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    const qint64 value = t.toLongLong(&ok);
    if (!ok || value < 0) return QStringLiteral("Veuillez entrer un nombre valide (≥ 0)");
    return std::nullopt;
}

// Awaits `request`, then answers the text that announces its success.
QCoro::Task<QString> announcing(QCoro::Task<bool> request, QString success) {
    // Both parameters are taken by value, so they live in the coroutine frame and remain valid
    // after the caller returns. A request that ends with nothing sent yields an empty text instead
    // of the success message.
    const bool sent = co_await std::move(request);
    co_return sent ? success : QString();
}

}  // namespace

TermDatedForm::TermDatedForm(Texts texts, std::optional<Prefill> prefill, QList<TermModel> terms,
                             std::function<void()> onSaved, std::function<void()> onCancel, QWidget* parent)
    : QFrame(parent),
      m_texts(std::move(texts)),
      m_editing(prefill.has_value()),
      m_terms(std::move(terms)),
      m_onSaved(std::move(onSaved)),
      m_onCancel(std::move(onCancel)) {
    // Refers to the member, since the `texts` parameter has already been moved from.
    const QString& prefix = m_texts.prefix;
    setObjectName(prefix + QStringLiteral("Form"));
    setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(this);
    CataloguePageParts::formHeader(
        column, prefix + QStringLiteral("Form"), m_editing ? m_texts.editTitle : m_texts.newTitle,
        [this] { m_onCancel(); }, this);

    CustomTextField::Options titleOptions{.hint = m_texts.titleHint};
    if (m_texts.titleRequired)
        titleOptions.validator = [](const QString& t) {
            return t.trimmed().isEmpty() ? std::optional(QStringLiteral("Le titre est requis")) : std::nullopt;
        };
    // Created without a parent; adding it to the column, the layout of this form, makes the form
    // its owner.
    m_title = new CustomTextField(m_texts.titleRequired ? QStringLiteral("Titre *") : QStringLiteral("Titre"),
                                  std::move(titleOptions));
    m_title->setObjectName(prefix + QStringLiteral("TitleField"));
    column->addWidget(m_title);
    m_abbreviation =
        new CustomTextField(QStringLiteral("Abréviation"),
                            {.hint = m_texts.abbreviationHint, .inputFormatters = {InputFilters::lengthLimit(10)}});
    m_abbreviation->setObjectName(prefix + QStringLiteral("AbbreviationField"));
    column->addWidget(m_abbreviation);

    column->addWidget(new QLabel(QStringLiteral("Trimestre *"), this));
    m_termCombo = new QComboBox(this);
    m_termCombo->setObjectName(prefix + QStringLiteral("TermCombo"));
    column->addWidget(m_termCombo);
    m_termError = new QLabel(this);
    m_termError->setObjectName(prefix + QStringLiteral("TermError"));
    // A copy of the label's own palette with one colour replaced, so its other colours stay as
    // they were.
    QPalette errorPalette = m_termError->palette();
    errorPalette.setColor(QPalette::WindowText, AppTheme::current().error);
    m_termError->setPalette(errorPalette);
    m_termError->hide();
    column->addWidget(m_termError);
    // `activated` fires on a user's choice and not on changes made by code, so `refreshTerms` can
    // rebuild the combo without coming back into `chooseTerm`.
    connect(m_termCombo, &QComboBox::activated, this, [this](int index) {
        const QString value = m_termCombo->itemData(index).toString();
        if (!value.isEmpty()) chooseTerm(value);
    });

    m_dates = new DateRangeFields(prefix, this);
    column->addWidget(m_dates);
    m_evaluations =
        new CustomTextField(QStringLiteral("Nombre d'évaluations"),
                            {.hint = m_texts.evaluationsHint,
                             .validator = checkEvaluations,
                             .keyboardType = m_texts.numberKeyboard ? KeyboardType::number : KeyboardType::text,
                             .numeric = NumericSpec::count(100)});
    m_evaluations->setObjectName(prefix + QStringLiteral("EvaluationsField"));
    column->addWidget(m_evaluations);

    m_buttons = new FormSaveButtons(
        column, prefix + QStringLiteral("Form"), this, [this] { m_onCancel(); }, [this] { save(); },
        [this] { refresh(); }, false);
    connect(m_dates, &DateRangeFields::startClicked, this, [this] { selectStartDate(); });
    connect(m_dates, &DateRangeFields::endClicked, this, [this] { selectEndDate(); });

    if (prefill) {
        m_title->setText(prefill->title.value_or(QString()));
        m_abbreviation->setText(prefill->abbreviation.value_or(QString()));
        m_dates->setDays(DateRangeValidation::parseDate(prefill->startDate),
                         DateRangeValidation::parseDate(prefill->endDate));
        // Set before `refreshTerms` below, which selects the combo entry from it. `chooseTerm` is
        // not used here, so the record's loaded days are not checked against the term.
        m_termId = prefill->termId;
        m_evaluations->setText(prefill->evaluationsCount ? QString::number(*prefill->evaluationsCount) : QString());
    }
    refreshTerms();
    refresh();
}

TermDatedForm::~TermDatedForm() = default;

// The chosen id and the picked days are kept; only the combo changes, and it shows no selection if
// the new terms do not offer the id.
void TermDatedForm::setTerms(QList<TermModel> terms) {
    m_terms = std::move(terms);
    refreshTerms();
}

QList<TermModel> TermDatedForm::termsForSection(const QList<TermModel>& terms,
                                                const std::optional<DegreeModel>& section) {
    if (!section) return terms;
    QList<TermModel> out;
    const QString route = section->routeId();
    for (const TermModel& term : terms) {
        // A term can point to its section by numeric id, by reference or through an embedded
        // section, and one match is enough. Terms carrying none of the three are left out as soon
        // as a section is selected.
        if ((term.degreeId && *term.degreeId == section->id) || (term.degreeRef && *term.degreeRef == route) ||
            (term.degree && term.degree->routeId() == route))
            out << term;
    }
    return out;
}

// Three full passes rather than one combined test: a match on the preferred identifier wins even
// when an earlier term in the list matches on a weaker one.
std::optional<TermModel> TermDatedForm::findTerm(const QList<TermModel>& terms, const std::optional<QString>& termId) {
    if (!termId) return std::nullopt;
    for (const TermModel& t : terms)
        if (termValue(t) == *termId) return t;
    for (const TermModel& t : terms)
        if (t.uuid.value_or(QString::number(t.id)) == *termId) return t;
    for (const TermModel& t : terms)
        if (QString::number(t.id) == *termId) return t;
    return std::nullopt;
}

std::optional<DegreeModel> TermDatedForm::section() const {
    // Without a cubit in scope the result is the same as with no section selected.
    const auto* sections = Scope::of<SectionCubit>(this);
    return sections ? sections->state() : std::nullopt;
}

// Searches all the terms, not just those of the section, so it can find a term the combo does not
// show.
std::optional<TermModel> TermDatedForm::selectedTerm() const { return findTerm(m_terms, m_termId); }

void TermDatedForm::chooseTerm(const QString& termId) {
    m_termId = termId;
    m_termError->hide();
    // Uses the id set just above. An id that names no known term is still kept, with the days
    // untouched.
    if (selectedTerm()) clampDatesToTerm();
    refreshTerms();
    refresh();
}

// For a term from 8 January to 29 March, a start on 5 January clears both days; a start on 1
// February with an end on 2 April clears only the end.
void TermDatedForm::clampDatesToTerm() {
    const std::optional<TermModel> term = selectedTerm();
    if (!term) return;
    const std::optional<QDate> first = DateRangeValidation::parseDate(term->startDate);
    const std::optional<QDate> last = DateRangeValidation::parseDate(term->endDate);
    // Without both bounds there is nothing to compare with, so the days stay.
    if (!first || !last) return;
    const std::optional<QDate> start = m_dates->start();
    const std::optional<QDate> end = m_dates->end();
    if (start && (*start < *first || *start > *last)) {
        m_dates->setDays(std::nullopt, std::nullopt);
        return;
    }
    // The end must come strictly after the start: an end on the same day is cleared too.
    if (end && (*end < *first || *end > *last || (start && !(*end > *start)))) m_dates->setDays(start, std::nullopt);
}

void TermDatedForm::refreshTerms() {
    const QList<TermModel> terms = termsForSection(m_terms, section());
    m_termCombo->clear();
    // Set before the items are added. The index is then set explicitly in both cases, as Qt may
    // select the first item added to an empty combo by itself.
    m_termCombo->setPlaceholderText(section() ? QString() : QStringLiteral("Aucune section sélectionnée"));
    for (const TermModel& term : terms) m_termCombo->addItem(term.title, termValue(term));
    // Looked up among the section's terms only: a kept id from another section gives index -1,
    // while `m_termId` stays set.
    const std::optional<TermModel> shown = findTerm(terms, m_termId);
    m_termCombo->setCurrentIndex(shown ? m_termCombo->findData(termValue(*shown)) : -1);
}

// Applies the same trimming, day format and term identifier as `save`, so an unchanged record
// gives comparable values. A day that does not parse becomes empty.
TermDatedForm::Values TermDatedForm::valuesOf(const Prefill& prefill, const QList<TermModel>& terms) {
    const auto day = [](const std::optional<QString>& text) {
        const std::optional<QDate> date = DateRangeValidation::parseDate(text);
        return date ? date->toString(QStringLiteral("yyyy-MM-dd")) : QString();
    };
    Values values;
    values.title = prefill.title.value_or(QString()).trimmed();
    values.abbreviation = prefill.abbreviation.value_or(QString()).trimmed();
    values.startDate = day(prefill.startDate);
    values.endDate = day(prefill.endDate);
    values.evaluationsCount = prefill.evaluationsCount;
    const std::optional<TermModel> term = findTerm(terms, prefill.termId);
    // A term stored as "7" and found by its id, whose `apiUuid` is "ab1", becomes "ab1". If no
    // term matches, the stored id is kept as it is.
    values.termId = term ? termValue(*term) : prefill.termId.value_or(QString());
    return values;
}

std::optional<QDate> TermDatedForm::startDay() const { return m_dates->start(); }
std::optional<QDate> TermDatedForm::endDay() const { return m_dates->end(); }

void TermDatedForm::refresh() { m_buttons->showState(QStringLiteral("Enregistrer")); }

QCoro::Task<> TermDatedForm::selectStartDate() {
    const std::optional<TermModel> term = selectedTerm();
    std::optional<QDate> termFirst, termLast;
    if (term) {
        termFirst = DateRangeValidation::parseDate(term->startDate);
        termLast = DateRangeValidation::parseDate(term->endDate);
        // A chosen term must have both bounds, otherwise no picker opens; the wide default range
        // applies only when no term is found.
        if (!termFirst || !termLast) {
            SnackBar::validation(this, QStringLiteral("Le trimestre sélectionné n'a pas de dates valides"));
            co_return;
        }
    }
    const QDate first = termFirst.value_or(kFirstDay);
    const QDate last = termLast.value_or(kLastDay);
    // The day already picked is proposed first, then the term's first day, or today without a
    // term.
    const QDate initial =
        DateRangeValidation::pickerInitialDate(m_dates->start(), termFirst.value_or(QDate::currentDate()), first, last);
    co_await m_dates->pickStart(initial, first, last);
}

QCoro::Task<> TermDatedForm::selectEndDate() {
    const std::optional<TermModel> term = selectedTerm();
    const std::optional<QDate> termLast = term ? DateRangeValidation::parseDate(term->endDate) : std::nullopt;
    const QDate last = termLast.value_or(kLastDay);
    // A function, because the first selectable day is only supplied when it is called. With no end
    // picked and 29 days, a first day of 10 January proposes 8 February. The current end is
    // captured by value, as it stood when the picker was asked for.
    std::function<QDate(QDate)> initial = [end = m_dates->end(), last, days = m_texts.endPickerDays](QDate first) {
        return DateRangeValidation::pickerInitialDate(end, first.addDays(days), first, last);
    };
    const QString noRoom = QStringLiteral("Aucune date de fin possible dans l'intervalle du trimestre");
    co_await m_dates->pickEnd(std::move(initial), last, noRoom);
}

QCoro::Task<> TermDatedForm::save() {
    // Stops a second call while a save is under way, before any check touches the fields.
    if (m_buttons->isSaving()) co_return;
    // Each check is stored before they are combined: a single `&&` chain would stop at the first
    // failure and leave the other fields unmarked.
    const bool titleOk = !m_texts.titleRequired || m_title->validate();
    const bool countOk = m_evaluations->validate();
    // With a kept id the combo does not show (index -1), `shownTermOnly` refuses the save; without
    // that flag the id alone is enough to go on.
    const bool termOk = m_texts.shownTermOnly ? m_termCombo->currentIndex() >= 0 : m_termId.has_value();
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
    // An id can be set and still name nothing, for instance after `setTerms` replaced the list.
    const std::optional<TermModel> term = selectedTerm();
    if (!term) {
        SnackBar::validation(this, QStringLiteral("Trimestre sélectionné introuvable"));
        co_return;
    }
    // `*m_termId` can be read here because `selectedTerm` returns a term only when an id is set.
    if (const std::optional<QString> refusal = checkDates(*startDay, *endDay, *term, *m_termId)) {
        SnackBar::error(this, *refusal);
        co_return;
    }
    Values values;
    values.title = m_title->text().trimmed();
    values.abbreviation = m_abbreviation->text().trimmed();
    values.startDate = startDay->toString(QStringLiteral("yyyy-MM-dd"));
    values.endDate = endDay->toString(QStringLiteral("yyyy-MM-dd"));
    const QString count = m_evaluations->text().trimmed();
    // The validator has already accepted this text, so the conversion succeeds; a blank field
    // leaves the count unset rather than 0.
    if (!count.isEmpty()) values.evaluationsCount = count.toLongLong();
    values.degreeId = chosenSection->apiUuid().value_or(chosenSection->routeId());
    values.termId = termValue(*term);
    if (!m_editing) {
        // Created at the first attempt that passes the checks and then reused, so trying again
        // after a failure sends the same identifier.
        if (!m_clientUuid) m_clientUuid = UuidHelper::v4();
        values.clientUuid = m_clientUuid;
    }
    const QString success = m_editing ? m_texts.modified : m_texts.created;
    // Called once, at once, while the form is shown; the request it starts keeps no pointer to it.
    std::function<QCoro::Task<QString>()> sending = [this, values = std::move(values), success] {
        // `send` takes its values by copy and is called while the form exists; after that, only
        // the task and the success text are passed on, neither of them tied to `this`.
        QCoro::Task<bool> request = send(values);
        return announcing(std::move(request), success);
    };
    co_await m_buttons->run(std::move(sending), m_onSaved);
}

EditedRecord TermDatedForm::editedRecord(JsonObject body, const std::optional<QString>& updatedAt) {
    EditedRecord edit({{QStringLiteral("title"), QStringLiteral("Titre")},
                       {QStringLiteral("abbreviation"), QStringLiteral("Abréviation")},
                       {QStringLiteral("start_date"), QStringLiteral("Date de début")},
                       {QStringLiteral("end_date"), QStringLiteral("Date de fin")},
                       {QStringLiteral("evaluations_count"), QStringLiteral("Nombre d'évaluations")},
                       {QStringLiteral("term_id"), QStringLiteral("Trimestre")}});
    // The section has no labelled entry above because the form offers no field for it.
    edit.setContext({QStringLiteral("degree_id")});
    edit.load(std::move(body), updatedAt);
    return edit;
}
