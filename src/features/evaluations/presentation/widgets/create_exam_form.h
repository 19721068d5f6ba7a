// The inline card that creates or edits an exam of one term of the selected section: title,
// abbreviation, term, two days picked inside the term, and an optional number of evaluations.
// Saving checks the days against the term and the term's other exams (one shared day overlaps).
//
// Children: "examFormTitle", "examFormClose", "examTitleField", "examAbbreviationField",
// "examTermCombo", "examTermError", "examStartButton", "examEndButton",
// "examEvaluationsField", "examFormCancel", "examFormSave", "examFormSpinner".
#pragma once

#include "features/academic/data/models/exam_model.h"
#include "features/academic_pages/presentation/widgets/term_dated_form.h"

#include "core/forms/edited_record.h"

class CreateExamForm : public TermDatedForm {
    Q_OBJECT
public:
    CreateExamForm(std::optional<ExamModel> exam, QList<TermModel> terms, QList<ExamModel> allExams,
                   std::function<void()> onSaved, std::function<void()> onCancel, QWidget* parent = nullptr);

    static QString keyFor(const std::optional<ExamModel>& exam);
    QString key() const { return keyFor(m_exam); }
    // The page's latest lists (terms of a new section, exams after a reload).
    void setLists(QList<TermModel> terms, QList<ExamModel> allExams);

    // What a save of `exam` as the card shows it sends (its section aside).
    static JsonObject bodyOf(const ExamModel& exam, const QList<TermModel>& terms);

protected:
    std::optional<QString> checkDates(QDate start, QDate end, const TermModel& term,
                                      const QString& termId) const override;
    QCoro::Task<bool> send(Values values) const override;

private:
    std::optional<ExamModel> m_exam;
    QList<ExamModel> m_allExams;
    EditedRecord m_edit;  // the exam edited, as it was loaded
};
