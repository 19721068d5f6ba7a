// The inline card that creates or edits a record dated inside one term of the selected section
// (a period, an exam): title, abbreviation, term, two days picked inside the term, and an
// optional number of evaluations. The record's own form gives the texts, checks the days against
// the term's other records and sends what was typed.
//
// Children: "<prefix>FormTitle", "<prefix>FormClose", "<prefix>TitleField",
// "<prefix>AbbreviationField", "<prefix>TermCombo", "<prefix>TermError", "<prefix>StartButton",
// "<prefix>EndButton", "<prefix>EvaluationsField", "<prefix>FormCancel", "<prefix>FormSave",
// "<prefix>FormSpinner".
#pragma once

#include "core/forms/edited_record.h"
#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/degree_model.h"
#include "features/academic/data/models/term_model.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QFrame>
#include <QList>

#include <functional>
#include <optional>

class CustomTextField;
class DateRangeFields;
class FormSaveButtons;

class TermDatedForm : public QFrame {
public:
    // What differs between the kinds of record.
    struct Texts {
        QString prefix;  // "period": the children's names
        QString newTitle;
        QString editTitle;
        // A required title is checked on save; an optional one shows no "*".
        bool titleRequired = true;
        QString titleHint;
        QString abbreviationHint;
        QString evaluationsHint;
        bool numberKeyboard = false;  // for the evaluations count
        // The end picker opens this many days after the start.
        int endPickerDays = 29;
        // Only the term the combo shows counts as chosen: the kept id of a term the section does
        // not offer is no choice.
        bool shownTermOnly = false;
        QString created;
        QString modified;
    };
    // What an edited record fills in.
    struct Prefill {
        std::optional<QString> title;
        std::optional<QString> abbreviation;
        std::optional<QString> startDate;
        std::optional<QString> endDate;
        std::optional<QString> termId;
        std::optional<qint64> evaluationsCount;
    };
    // What a save sends: the texts trimmed, the days as "yyyy-MM-dd".
    struct Values {
        QString title;
        QString abbreviation;
        QString startDate;
        QString endDate;
        std::optional<qint64> evaluationsCount;
        QString degreeId;
        QString termId;
        // The one UUID of a new record's submission (a retry is the same record); none on an edit.
        std::optional<QString> clientUuid;
    };

    template <typename Record>
    static std::optional<Prefill> prefillOf(const std::optional<Record>& record);

    // The terms of the selected section (all of them without one).
    static QList<TermModel> termsForSection(const QList<TermModel>& terms, const std::optional<DegreeModel>& section);
    // The term a chosen id names: by apiUuid (else routeId), by uuid (else id), then by id.
    static std::optional<TermModel> findTerm(const QList<TermModel>& terms, const std::optional<QString>& termId);

    std::optional<QDate> startDay() const;
    std::optional<QDate> endDay() const;
    std::optional<QString> chosenTermId() const { return m_termId; }
    void chooseTerm(const QString& termId);

    QCoro::Task<> selectStartDate();
    QCoro::Task<> selectEndDate();
    QCoro::Task<> save();

protected:
    TermDatedForm(Texts texts, std::optional<Prefill> prefill, QList<TermModel> terms, std::function<void()> onSaved,
                  std::function<void()> onCancel, QWidget* parent);
    ~TermDatedForm() override;

    // The page's latest terms (those of a new section).
    void setTerms(QList<TermModel> terms);
    // Why the days cannot be kept next to the term's other records, or nothing.
    virtual std::optional<QString> checkDates(QDate start, QDate end, const TermModel& term,
                                              const QString& termId) const = 0;
    // The request; it may end after the form is gone, so it keeps no pointer to the form.
    // True once sent; false when nothing was (an edit whose person went back to the form).
    virtual QCoro::Task<bool> send(Values values) const = 0;
    // What a save of a record filled in as `prefill` sends, its term named as `terms` name it
    // (the section left out: it is the one saved into).
    static Values valuesOf(const Prefill& prefill, const QList<TermModel>& terms);
    const QList<TermModel>& terms() const { return m_terms; }
    // The edit of a record loaded as `body`: its fields named as the form labels them, the section
    // saved into sent with every save.
    static EditedRecord editedRecord(JsonObject body, const std::optional<QString>& updatedAt);

private:
    std::optional<DegreeModel> section() const;
    std::optional<TermModel> selectedTerm() const;
    void clampDatesToTerm();
    void refresh();
    void refreshTerms();

    Texts m_texts;
    bool m_editing;
    QList<TermModel> m_terms;
    std::function<void()> m_onSaved;
    std::function<void()> m_onCancel;
    std::optional<QString> m_termId;
    std::optional<QString> m_clientUuid;

    CustomTextField* m_title;
    CustomTextField* m_abbreviation;
    QComboBox* m_termCombo;
    QLabel* m_termError;
    DateRangeFields* m_dates;
    CustomTextField* m_evaluations;
    FormSaveButtons* m_buttons;
};

template <typename Record>
std::optional<TermDatedForm::Prefill> TermDatedForm::prefillOf(const std::optional<Record>& record) {
    if (!record) return std::nullopt;
    Prefill prefill{.title = record->title,
                    .abbreviation = record->abbreviation,
                    .startDate = record->startDate,
                    .endDate = record->endDate,
                    .evaluationsCount = record->evaluationsCount};
    if (record->term)
        prefill.termId = record->term->apiUuid().value_or(record->term->routeId());
    else if (record->termRef)
        prefill.termId = record->termRef;
    return prefill;
}
