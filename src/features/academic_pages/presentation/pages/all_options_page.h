// The super admin's catalogue of options: the options of the selected section (those of every
// degree when none is selected), searched and sorted on screen, created and edited in an inline
// form above the list, deleted after confirmation. A section change closes the form (it would save
// the option into the other section) and reloads the list.
//
// Children: "optionForm" (CreateOptionForm) while open, "optionsSearch", "catalogueSortButton",
// "optionsLoading", "optionsError" with "optionsRetryButton", "optionsEmpty", "optionsCount",
// "optionsTable" (painted actions "edit"/"delete", "optionDeleting" while a row is deleted),
// "optionsCards" with one card per option ("optionMenu_<n>" or its "Deleting" spinner).
#pragma once

#include "features/academic/data/models/option_model.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class CatalogueSortButton;
class CreateOptionForm;
class CustomSearchBar;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class SectionCubit;
class TailwindDataTable;

class AllOptionsPage : public QWidget {
    Q_OBJECT
public:
    explicit AllOptionsPage(QWidget* parent = nullptr);
    ~AllOptionsPage() override;

    // The app bar's add button: opens the create form of the page on screen, or closes its form.
    static void showAddForm();

    QCoro::Task<> loadOptions(bool showLoading = true);
    void startEdit(const OptionModel& option);
    void cancelEdit();
    QCoro::Task<> deleteOption(OptionModel option);

    // What the list shows now, in order.
    QList<OptionModel> filteredOptions() const;
    const QList<OptionModel>& options() const { return m_options; }
    bool isLoading() const { return m_loading; }
    bool isFormShown() const { return m_formShown; }
    CreateOptionForm* form() const { return m_form; }
    TailwindDataTable* table() const { return m_table; }

    // Sorts in place by "title" or "degree" (another key sorts by title).
    static void applySort(QList<OptionModel>& options, const QString& key, bool ascending);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void initialize();
    void toggleForm();
    void refresh();
    void refreshForm();
    void refreshList();
    void afterSave();

    QList<OptionModel> m_options;
    bool m_loading = false;
    std::optional<QString> m_error;
    QString m_search;
    QString m_sortKey = QStringLiteral("title");
    bool m_ascending = true;
    bool m_formShown = false;
    std::optional<OptionModel> m_edited;
    QSet<qint64> m_deleting;
    int m_loadCounter = 0;
    bool m_mobile = false;
    QPointer<SectionCubit> m_sections;

    QWidget* m_column;
    QVBoxLayout* m_formHost;
    CreateOptionForm* m_form = nullptr;
    CustomSearchBar* m_searchBar;
    CatalogueSortButton* m_sort;
    QStackedWidget* m_stack;
    QLabel* m_errorLabel;
    QLabel* m_emptyLabel;
    QLabel* m_count;
    QStackedWidget* m_listStack;
    TailwindDataTable* m_table;
    QWidget* m_cards;
    QVBoxLayout* m_cardsLayout;
};
