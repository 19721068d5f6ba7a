// The super admin's catalogue of study days, one server page at a time: searched on the server
// (after a pause in the typing, the list always answering the last query), sorted on screen within
// the page, created and edited in an inline card above the list, deleted after confirmation.
//
// Children: "studyDayForm" while open, "studyDaysSearch", "studyDaysAddButton",
// "studyDaysPageSize", "catalogueSortButton", "studyDaysLoading", "studyDaysError" with
// "studyDaysRetryButton", "studyDaysEmpty", "studyDaysCount", "studyDaysTable" (painted
// "edit"/"delete", "studyDayDeleting"), "studyDaysCards" ("studyDayMenu_<n>") with "mobilePaging".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/academic_pages/presentation/widgets/paged_catalogue_page.h"
#include "features/timetable_rules/data/models/study_day_model.h"

#include <qcoro/qcorotask.h>

#include <QList>

#include <optional>

class CreateStudyDayForm;

extern template class CatalogueRecordsPage<StudyDayModel, CreateStudyDayForm>;
extern template class PagedCataloguePage<StudyDayModel, CreateStudyDayForm>;

class AllStudyDaysPage : public PagedCataloguePage<StudyDayModel, CreateStudyDayForm> {
    Q_OBJECT
public:
    explicit AllStudyDaysPage(QWidget* parent = nullptr);
    ~AllStudyDaysPage() override;

    QCoro::Task<> loadStudyDays(std::optional<int> page = std::nullopt, std::optional<int> perPage = std::nullopt,
                                bool showLoading = true) {
        return loadPage(page, perPage, showLoading);
    }
    void toggleAddForm() { toggleForm(); }
    QCoro::Task<> deleteStudyDay(StudyDayModel day);

    // One more than the largest order of the page, 1 for an empty page.
    static qint64 suggestedOrder(const QList<StudyDayModel>& days);
    // In place, by "order", "title", "abbreviation" or "schedules_count".
    static void applySort(QList<StudyDayModel>& days, const QString& key, bool ascending);

    const QList<StudyDayModel>& days() const { return m_records; }

protected:
    QCoro::Task<PaginatedResult<StudyDayModel>> fetchPage(int page, int perPage,
                                                          std::optional<QString> search) override;
    // The sort orders the loaded page only: the server is not asked.
    void sortLoaded() override { applySort(m_records, m_sortKey, m_ascending); }
    CreateStudyDayForm* createForm() override;
    QCoro::Task<> deleteRecordOf(StudyDayModel day) override { return deleteStudyDay(std::move(day)); }
    void refreshForm() override;
    void refreshList() override;

private:
    QPushButton* m_addButton;
    QComboBox* m_pageSize;
};
