// The exams of the selected section (every exam when none is selected), narrowed to one term,
// searched and sorted on screen, each with its dates, term and date status, created and edited in
// an inline form above the list, deleted after confirmation. A section change closes the form and
// reloads the terms and the exams, so the form's overlap check always sees the section's exams.
//
// Children: "examForm" (CreateExamForm) while open, "examsSearch", "examsAddButton",
// "examsTermFilter", "catalogueSortButton", "examsLoading", "examsError" with
// "examsRetryButton", "examsEmpty", "examsCount", "examsTable" (painted "edit"/"delete",
// "examDeleting"), "examsCards" ("examMenu_<n>").
#pragma once

#include "features/academic/data/models/exam_model.h"
#include "features/academic_pages/presentation/pages/term_dated_catalogue_page.h"

class CreateExamForm;

struct ExamsPageTraits {
    using Record = ExamModel;
    using Form = CreateExamForm;
    static const TermDatedPageTexts& texts();
    // "dd/MM/yyyy - dd/MM/yyyy", "—" when a day is missing.
    static QString dateRange(const std::optional<QString>& start, const std::optional<QString>& end);
    static QCoro::Task<QList<ExamModel>> fetchForSection(QString degreeUuid, QString relations);
    static QCoro::Task<QList<ExamModel>> fetchAll();
    static QCoro::Task<> remove(QString examId);
    // What the page lists, for the changes it follows.
    static QString endpoint();
};

class AllExamsPage : public TermDatedCataloguePage<ExamsPageTraits> {
    Q_OBJECT
public:
    explicit AllExamsPage(QWidget* parent = nullptr);
    ~AllExamsPage() override;

    const QList<ExamModel>& exams() const { return records(); }
};
