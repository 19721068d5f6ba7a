// The super admin's catalogue of study days, one server page at a time: searched on the server
// (after a pause in the typing, the list always answering the last query), sorted on screen within
// the page, created and edited in an inline card above the list, deleted after confirmation.
//
// Children: "studyDayForm" while open, "studyDaysSearch", "studyDaysAddButton",
// "studyDaysPageSize", "catalogueSortButton", "studyDaysLoading", "studyDaysError" with
// "studyDaysRetryButton", "studyDaysEmpty", "studyDaysCount", "studyDaysTable" (painted
// "edit"/"delete", "studyDayDeleting"), "studyDaysCards" ("studyDayMenu_<n>") with "mobilePaging".
#pragma once

#include "features/timetable_rules/data/models/study_day_model.h"

#include "core/utils/pagination_meta.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QSet>
#include <QWidget>

#include <optional>

class CatalogueSortButton;
class CreateStudyDayForm;
class CustomSearchBar;
class MobilePagingBar;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;
class QVBoxLayout;
class TailwindDataTable;

class AllStudyDaysPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSearchPauseMs = 300;

    explicit AllStudyDaysPage(QWidget* parent = nullptr);
    ~AllStudyDaysPage() override;

    QCoro::Task<> loadStudyDays(std::optional<int> page = std::nullopt, std::optional<int> perPage = std::nullopt,
                                bool showLoading = true);
    void toggleAddForm();
    void startEdit(const StudyDayModel& day);
    void cancelEdit();
    QCoro::Task<> deleteStudyDay(StudyDayModel day);

    // One more than the largest order of the page, 1 for an empty page.
    static qint64 suggestedOrder(const QList<StudyDayModel>& days);
    // In place, by "order", "title", "abbreviation" or "schedules_count".
    static void applySort(QList<StudyDayModel>& days, const QString& key, bool ascending);

    const QList<StudyDayModel>& days() const { return m_days; }
    bool isLoading() const { return m_loading; }
    int currentPage() const { return m_page; }
    int perPage() const { return m_perPage; }
    CreateStudyDayForm* form() const { return m_form; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void refreshForm();
    void refreshList();

    QList<StudyDayModel> m_days;
    std::optional<PaginationMeta> m_meta;
    int m_page = 1;
    int m_perPage = 15;
    QString m_search;
    QString m_sortKey = QStringLiteral("order");
    bool m_ascending = true;
    bool m_loading = false;
    std::optional<QString> m_error;
    bool m_formShown = false;
    std::optional<StudyDayModel> m_edited;
    QSet<qint64> m_deleting;
    int m_loadCounter = 0;
    bool m_mobile = false;

    QWidget* m_column;  // at most 1500 wide from 1100, 800 from 700
    QVBoxLayout* m_formHost;
    CreateStudyDayForm* m_form = nullptr;
    CustomSearchBar* m_searchBar;
    QTimer* m_searchPause;
    QPushButton* m_addButton;
    QComboBox* m_pageSize;
    CatalogueSortButton* m_sort;
    QStackedWidget* m_stack;
    QLabel* m_errorLabel;
    QLabel* m_emptyLabel;
    QLabel* m_count;
    QStackedWidget* m_listStack;
    TailwindDataTable* m_table;
    QWidget* m_cards;
    QVBoxLayout* m_cardsLayout;
    MobilePagingBar* m_paging;
};
