// The inline card that creates or edits a period of one term of the selected section: title,
// abbreviation, term, two days picked inside the term, and an optional number of evaluations.
// Saving checks the days against the term and the term's other periods.
//
// Children: "periodFormTitle", "periodFormClose", "periodTitleField", "periodAbbreviationField",
// "periodTermCombo", "periodTermError", "periodStartButton", "periodEndButton",
// "periodEvaluationsField", "periodFormCancel", "periodFormSave", "periodFormSpinner".
#pragma once

#include "features/academic/data/models/period_model.h"
#include "features/academic_pages/presentation/widgets/term_dated_form.h"

#include "core/forms/edited_record.h"

class CreatePeriodForm : public TermDatedForm {
    Q_OBJECT
public:
    CreatePeriodForm(std::optional<PeriodModel> period, QList<TermModel> terms, QList<PeriodModel> allPeriods,
                     std::function<void()> onSaved, std::function<void()> onCancel, QWidget* parent = nullptr);

    static QString keyFor(const std::optional<PeriodModel>& period);
    QString key() const { return keyFor(m_period); }
    // The page's latest lists (terms of a new section, periods after a reload).
    void setLists(QList<TermModel> terms, QList<PeriodModel> allPeriods);
    // What a save of `period` as the card shows it sends (its section aside).
    static JsonObject bodyOf(const PeriodModel& period, const QList<TermModel>& terms);

protected:
    std::optional<QString> checkDates(QDate start, QDate end, const TermModel& term,
                                      const QString& termId) const override;
    QCoro::Task<bool> send(Values values) const override;

private:
    std::optional<PeriodModel> m_period;
    QList<PeriodModel> m_allPeriods;
    EditedRecord m_edit;  // the period edited, as it was loaded
};
