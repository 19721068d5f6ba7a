// The school-side list of levels: the levels of the working degree school's degree, one server
// page at a time, searched by the server after a pause in the typing, with a page-size picker and
// the quick shortcuts to the related pages. Read-only. Only the answer to the latest request is
// shown; a degree-school change starts again from page 1.
//
// Children: "levelsSearch", "levelsShortcuts", "pageSizeCombo", "levelsLoading", "levelsError"
// with "levelsRetryButton", "levelsEmpty", "levelsTable", "levelsCards".
#pragma once

#include "features/academic/data/models/level_model.h"
#include "features/auth/data/models/degree_school_model.h"

#include "features/academic_pages/presentation/widgets/paged_list_parts.h"

#include "core/utils/pagination_meta.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class CustomSearchBar;
class DegreeSchoolCubit;
class TailwindDataTable;

class LevelsPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSearchPauseMs = 300;
    static constexpr int kDefaultPerPage = 15;

    explicit LevelsPage(QWidget* parent = nullptr);
    ~LevelsPage() override;

    QCoro::Task<> loadLevels(std::optional<int> page = std::nullopt, std::optional<int> perPage = std::nullopt);

    const QList<LevelModel>& levels() const { return m_levels; }
    bool isLoading() const { return m_loading; }
    int currentPage() const { return m_page; }
    int perPage() const { return m_perPage; }
    TailwindDataTable* table() const { return m_list.table; }
    // Number of a row of the page: the reply's "from" (1 without one) plus the position.
    static int rowNumber(const std::optional<PaginationMeta>& meta, int position);

private:
    void initialize();
    void refresh();

    QList<LevelModel> m_levels;
    bool m_loading = false;
    std::optional<QString> m_error;
    QString m_search;
    int m_perPage = kDefaultPerPage;
    int m_page = 1;
    std::optional<PaginationMeta> m_meta;
    std::optional<DegreeSchoolModel> m_degreeSchool;
    int m_loadCounter = 0;
    bool m_mobile = false;
    QPointer<DegreeSchoolCubit> m_degreeSchools;

    CustomSearchBar* m_searchBar;
    QTimer* m_searchPause;
    QComboBox* m_pageSize;
    PagedListParts::ListStates m_list{};
};
