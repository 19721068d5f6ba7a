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
#include "features/academic_pages/presentation/widgets/catalogue_records_page.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <optional>

class CreateLevelForm;

extern template class CatalogueRecordsPage<LevelModel, CreateLevelForm>;

class AllLevelsPage : public CatalogueRecordsPage<LevelModel, CreateLevelForm> {
    Q_OBJECT
public:
    explicit AllLevelsPage(QWidget* parent = nullptr);
    ~AllLevelsPage() override;

    // The app bar's add button: opens the create form of the page on screen, or closes its form.
    static void showAddForm();

    QCoro::Task<> loadLevels(bool showLoading = true);
    QCoro::Task<> deleteLevel(LevelModel level);

    // What the list shows now, in order.
    QList<LevelModel> filteredLevels() const;
    const QList<LevelModel>& levels() const { return m_records; }

    static std::optional<qint64> suggestedOrder(const QList<LevelModel>& levels);
    // Sorts in place by "order", "title" or "degree".
    static void applySort(QList<LevelModel>& levels, const QString& key, bool ascending);

protected:
    QCoro::Task<> reload(bool showLoading) override { return loadLevels(showLoading); }
    void sortLoaded() override { applySort(m_records, m_sortKey, m_ascending); }
    CreateLevelForm* createForm() override;
    void updateForm() override;
    QCoro::Task<> deleteRecordOf(LevelModel level) override { return deleteLevel(std::move(level)); }
    void refreshList() override;
};
