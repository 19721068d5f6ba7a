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
#include "features/academic_pages/presentation/widgets/catalogue_page.h"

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

class AllLevelsPage : public CataloguePage {
    Q_OBJECT
public:
    explicit AllLevelsPage(QWidget* parent = nullptr);
    ~AllLevelsPage() override;

    // The app bar's add button: opens the create form of the page on screen, or closes its form.
    static void showAddForm();

    QCoro::Task<> loadLevels(bool showLoading = true);
    void startEdit(const LevelModel& level);
    QCoro::Task<> deleteLevel(LevelModel level);

    // What the list shows now, in order.
    QList<LevelModel> filteredLevels() const;
    const QList<LevelModel>& levels() const { return m_levels; }
    CreateLevelForm* form() const { return m_form; }

    static std::optional<qint64> suggestedOrder(const QList<LevelModel>& levels);
    // Sorts in place by "order", "title" or "degree".
    static void applySort(QList<LevelModel>& levels, const QString& key, bool ascending);

protected:
    QCoro::Task<> reload(bool showLoading) override { return loadLevels(showLoading); }
    void refreshForm() override;
    void refreshList() override;
    void forgetEdited() override { m_edited.reset(); }

private:
    void refresh();

    QList<LevelModel> m_levels;
    QString m_search;
    QString m_sortKey = QStringLiteral("order");
    bool m_ascending = true;
    std::optional<LevelModel> m_edited;

    CreateLevelForm* m_form = nullptr;
    CustomSearchBar* m_searchBar;
    CatalogueSortButton* m_sort;
};
