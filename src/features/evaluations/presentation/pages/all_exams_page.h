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
#include "features/academic/data/models/term_model.h"
#include "features/academic_pages/presentation/widgets/catalogue_page.h"

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class CatalogueSortButton;
class CreateExamForm;
class CustomSearchBar;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class SectionCubit;
class TailwindDataTable;

class AllExamsPage : public CataloguePage {
    Q_OBJECT
public:
    explicit AllExamsPage(QWidget* parent = nullptr);
    ~AllExamsPage() override;

    QCoro::Task<> loadTerms();
    QCoro::Task<> loadExams(bool showLoading = true);
    void toggleAddForm();
    void startEdit(const ExamModel& exam);
    QCoro::Task<> deleteExam(ExamModel exam);
    // Narrows the list to a term (nullopt: every term).
    void chooseTerm(std::optional<TermModel> term);
    void setSort(const QString& key, bool ascending);

    QList<ExamModel> filteredExams() const;
    QList<TermModel> filteredTerms() const;
    const QList<ExamModel>& exams() const { return m_exams; }
    const QList<TermModel>& terms() const { return m_terms; }
    std::optional<TermModel> chosenTerm() const { return m_chosenTerm; }
    CreateExamForm* form() const { return m_form; }

    // The abbreviation, else the title, else "Examen <id>".
    static QString examName(const ExamModel& exam);
    static void applySort(QList<ExamModel>& exams, const QString& key, bool ascending);
    // The exam names its term by text id, nested route id or integer id, in any of the term's forms.
    static bool belongsTo(const ExamModel& exam, const TermModel& term);

protected:
    QCoro::Task<> reload(bool showLoading) override { return loadExams(showLoading); }
    // The form and the filter need the section's terms too.
    void startLoads() override;
    void refreshForm() override;
    void refreshList() override;
    void forgetEdited() override { m_edited.reset(); }
    void deletingChanged() override;

private:
    void refresh();
    void refreshFilter();
    void rebuildDisplay();
    const ExamModel* examById(qint64 id) const;

    // What a row shows, worked out once per load or sort rather than on every keystroke.
    struct Display {
        QString name;
        QString range;
        QString term;
        QString status;
        QColor statusColour;
        QString titleLower;
        QString abbreviationLower;
    };

    QList<ExamModel> m_exams;
    QList<Display> m_display;   // parallel to m_exams
    QList<int> m_shownIndexes;  // the rows the table holds now
    bool m_tableStale = true;
    QList<TermModel> m_terms;
    QString m_search;
    QString m_sortKey = QStringLiteral("start_date");
    bool m_ascending = true;
    std::optional<TermModel> m_chosenTerm;
    std::optional<ExamModel> m_edited;
    int m_termsCounter = 0;
    bool m_fillingFilter = false;

    CreateExamForm* m_form = nullptr;
    CustomSearchBar* m_searchBar;
    QPushButton* m_addButton;
    QComboBox* m_termFilter;
    CatalogueSortButton* m_sort;
};
