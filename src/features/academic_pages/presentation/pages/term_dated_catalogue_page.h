// The catalogue of records dated inside a term (periods, exams): those of the selected section
// (every record when none is selected), narrowed to one term, searched and sorted on screen, each
// with its dates, term and date status, created and edited in an inline form above the list,
// deleted after confirmation. A section change closes the form, reloads the terms with the records
// and drops a term filter that the new section does not have.
//
// `Traits` names the record and its form and gives what differs between records: the texts and
// names, the date range text and the requests. The members are defined in
// term_dated_catalogue_page_impl.h, which only the pages' own .cpp files include.
//
// Children: "<record>Form" while open, "<list>Search", "<list>AddButton", "<list>TermFilter",
// "catalogueSortButton", the list states named after <list> ("<list>Loading", "<list>Error",
// "<list>RetryButton", "<list>Empty", "<list>Count", "<list>Table", "<list>Cards"), the table's
// painted "edit"/"delete" or "<record>Deleting", the cards' "<record>Menu_<n>".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/term_model.h"
#include "features/academic_pages/presentation/widgets/catalogue_page.h"

#include <qcoro/qcorotask.h>

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class CatalogueSortButton;
class CustomSearchBar;

// The words and names of one kind of term-dated record.
struct TermDatedPageTexts {
    QString pageName;    // the page's object name
    QString listName;    // "periods": the tools and the list states
    QString recordName;  // "period": the deleting spinner and the cards' menus
    QString searchHint;
    QString unnamed;  // the name of a record with neither abbreviation nor title, "%1" its id
    QString noRecord;
    QString noneFound;  // with a search or a term filter
    QString oneRecord;  // " période", after the count
    QString records;    // " périodes", for two and more
    QString deleteTitle;
    QString deleteQuestion;
    QString deleted;
};

template <typename Traits>
class TermDatedCataloguePage : public CataloguePage {
public:
    using Record = typename Traits::Record;
    using Form = typename Traits::Form;

    explicit TermDatedCataloguePage(QWidget* parent);
    ~TermDatedCataloguePage() override;

    QCoro::Task<> loadTerms();
    QCoro::Task<> loadRecords(bool showLoading = true);
    void toggleAddForm();
    void startEdit(const Record& record);
    QCoro::Task<> deleteOne(Record record);
    // Narrows the list to a term (nullopt: every term).
    void chooseTerm(std::optional<TermModel> term);
    void setSort(const QString& key, bool ascending);

    QList<TermModel> filteredTerms() const;
    const QList<Record>& records() const { return m_records; }
    const QList<TermModel>& terms() const { return m_terms; }
    std::optional<TermModel> chosenTerm() const { return m_chosenTerm; }
    Form* form() const { return m_form; }

    // The abbreviation, else the title, else the unnamed text with the id.
    static QString recordName(const Record& record);
    static void applySort(QList<Record>& records, const QString& key, bool ascending);
    // The record names its term by text id, nested route id or integer id, in any of the term's forms.
    static bool belongsTo(const Record& record, const TermModel& term);

protected:
    QCoro::Task<> reload(bool showLoading) override { return loadRecords(showLoading); }
    // The form and the filter need the section's terms too.
    void startLoads() override;
    void refreshForm() override;
    void refreshList() override;
    void forgetEdited() override { m_edited.reset(); }
    void deletingChanged() override;

private:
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

    void refresh() override;
    void refreshFilter();
    // Every loaded record as a table row, in the loaded order.
    void fillTable(const std::function<void(qint64)>& edit, const std::function<void(qint64)>& remove);
    void rebuildDisplay();
    const Record* recordById(qint64 id) const;

    QList<Record> m_records;
    QList<Display> m_display;   // parallel to m_records
    QList<int> m_shownIndexes;  // the rows the table holds now
    bool m_tableStale = true;
    QList<TermModel> m_terms;
    QString m_search;
    QString m_sortKey = QStringLiteral("start_date");
    bool m_ascending = true;
    std::optional<TermModel> m_chosenTerm;
    std::optional<Record> m_edited;
    int m_termsCounter = 0;

    Form* m_form = nullptr;
    CustomSearchBar* m_searchBar;
    QPushButton* m_addButton;
    QComboBox* m_termFilter;
    CatalogueSortButton* m_sort;
};
