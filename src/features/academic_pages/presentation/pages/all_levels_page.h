// The super admin's catalogue of levels: the levels of the selected section (every level of every
// section when none is selected), searched and sorted on screen, created and edited in an inline
// form above the list, deleted after confirmation. A section change closes the form (it would save
// the level into the other section) and reloads the list.
//
// Children: "levelForm" (CreateLevelForm) while open, "levelsSearch", "catalogueSortButton",
// "levelsLoading", "levelsError" with "levelsRetryButton", "levelsEmpty", "levelsCount",
// "levelsTable" (painted actions "edit"/"delete", "levelDeleting" while a row is deleted),
// "levelsCards" with one card per level ("levelMenu_<n>" or "levelDeleting").
#pragma once

#include "features/academic/data/models/level_model.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class CatalogueSortButton;
class CreateLevelForm;
class CustomSearchBar;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class SectionCubit;
class TailwindDataTable;

class AllLevelsPage : public QWidget {
    Q_OBJECT
public:
    explicit AllLevelsPage(QWidget* parent = nullptr);
    ~AllLevelsPage() override;

    // The app bar's add button: opens the create form of the page on screen, or closes its form.
    static void showAddForm();

    QCoro::Task<> loadLevels(bool showLoading = true);
    void startEdit(const LevelModel& level);
    void cancelEdit();
    QCoro::Task<> deleteLevel(LevelModel level);

    // What the list shows now, in order.
    QList<LevelModel> filteredLevels() const;
    const QList<LevelModel>& levels() const { return m_levels; }
    bool isLoading() const { return m_loading; }
    bool isFormShown() const { return m_formShown; }
    CreateLevelForm* form() const { return m_form; }
    TailwindDataTable* table() const { return m_table; }

    static std::optional<qint64> suggestedOrder(const QList<LevelModel>& levels);
    // Sorts in place by "order", "title" or "degree".
    static void applySort(QList<LevelModel>& levels, const QString& key, bool ascending);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void initialize();
    void toggleForm();
    void refresh();
    void refreshForm();
    void refreshList();
    void afterSave();

    QList<LevelModel> m_levels;
    bool m_loading = false;
    std::optional<QString> m_error;
    QString m_search;
    QString m_sortKey = QStringLiteral("order");
    bool m_ascending = true;
    bool m_formShown = false;
    std::optional<LevelModel> m_edited;
    QSet<qint64> m_deleting;
    int m_loadCounter = 0;
    bool m_mobile = false;
    QPointer<SectionCubit> m_sections;

    QWidget* m_column;
    QVBoxLayout* m_formHost;
    CreateLevelForm* m_form = nullptr;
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
