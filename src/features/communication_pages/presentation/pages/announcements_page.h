// Menu 14, the announcements ("communiqués") of the working degree school: a page of 15 at a time
// with a search (sent 500 ms after the last key), a filter and sort dialog and its chips, the
// detail of one announcement with its replies, and, for users who manage announcements, the
// creation and edit sheet with its recipient picker, and deletion.
//
// Children: the "announcementForm" (announcement_form.h), "announcementsSearch",
// "announcementsChips" ("announcementsChipSender", "announcementsChipMain", each with a
// "filterChipRemove"), "announcementsLoading", "announcementsError" ("announcementsErrorText",
// "announcementsRetry"), "announcementsEmpty", "announcementsList" (an "announcementCard" per
// announcement, its menu "announcementMenu" with "announcementActionView", "announcementActionEdit",
// "announcementActionDelete", or "announcementBusy"), "announcementsPagination"
// ("announcementsPrevious", "announcementsPageText", "announcementsNext"); the detail
// "announcementDetail" ("announcementDetailClose", "announcementDetailRow" lines, "announcementDetailBody",
// "announcementDetailReplies"); the filter dialog "announcementsFilterDialog" ("filterSenderType",
// "filterOnlyMain", "filterSortBy", "filterSortDirection", "filterReset", "filterCancel", "filterApply").
#pragma once

#include "features/communication/data/models/announcement_model.h"
#include "features/communication_pages/presentation/widgets/announcement_recipient_picker.h"
#include "features/communication_pages/presentation/widgets/announcement_recipients.h"

#include "core/forms/edited_record.h"
#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/school_year_model.h"
#include "features/auth/data/models/degree_school_model.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class AnnouncementForm;
class CustomSearchBar;

class AnnouncementsPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPageSize = 15;
    static constexpr int kSearchPauseMs = 500;

    // `canManage`: tests; by default the signed-in user's rights, loaded at start.
    explicit AnnouncementsPage(QWidget* parent = nullptr, std::optional<bool> canManage = std::nullopt);
    ~AnnouncementsPage() override;

    // The app bar's "Nouveau communiqué": opens (or closes and clears) the form of the page on screen.
    static void showAddForm();

    QCoro::Task<> loadAnnouncements(std::optional<int> page = std::nullopt);
    void toggleAddForm();
    void editAnnouncement(const AnnouncementModel& announcement);
    QCoro::Task<> saveAnnouncement();
    QCoro::Task<> showRecipientsSelectionDialog();
    QCoro::Task<> loadAnnouncementDetails(AnnouncementModel announcement);
    QCoro::Task<> deleteAnnouncement(AnnouncementModel announcement);
    QCoro::Task<> showFilterDialog();

    const QList<AnnouncementModel>& announcements() const { return m_announcements; }
    bool isLoading() const { return m_isLoading; }
    bool isFormShown() const { return m_showAddForm; }
    bool isSaving() const { return m_isSaving; }
    bool canManage() const { return m_canManageAnnouncements; }
    int currentPage() const { return m_currentPage; }
    int lastPage() const { return m_lastPage; }
    const std::optional<AnnouncementModel>& selectedAnnouncement() const { return m_selectedAnnouncement; }
    const RecipientSelection& selection() const { return m_selection; }
    const RecipientCandidates& candidates() const { return m_candidates; }
    AnnouncementForm* form() const { return m_form; }
    AnnouncementRecipientPicker* picker() const { return m_picker; }

private:
    QCoro::Task<> initialize();
    QCoro::Task<> loadCurrentDegreeSchool();
    QCoro::Task<> loadRecipientsData();
    void closeForm();
    void onDegreeSchoolChanged();
    void toggleRecipient(const QString& type, const QString& id, const QString& name);
    void selectionChanged();
    void refresh();
    void rebuildList();
    void rebuildChips();
    void rebuildDetail();
    QWidget* announcementCard(const AnnouncementModel& announcement, QWidget* parent);
    void applyCandidates();

    QList<AnnouncementModel> m_announcements;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    QString m_searchQuery;
    std::optional<DegreeSchoolModel> m_degreeSchool;
    std::optional<QString> m_degreeSchoolId;
    std::optional<QString> m_senderTypeFilter;
    bool m_onlyMain = false;
    QString m_sortBy = QStringLiteral("created_at");
    QString m_sortDirection = QStringLiteral("desc");
    int m_currentPage = 1;
    int m_lastPage = 1;
    int m_total = 0;
    std::optional<AnnouncementModel> m_selectedAnnouncement;
    bool m_isLoadingDetails = false;
    QSet<qint64> m_deletingIds;
    bool m_canManageAnnouncements = false;
    int m_loadCounter = 0;
    bool m_listDirty = true;  // the cards no longer show m_announcements

    // The form.
    bool m_showAddForm = false;
    bool m_isEditMode = false;
    std::optional<AnnouncementModel> m_editingAnnouncement;
    bool m_isSaving = false;
    // Each opening and closing of the form is a new session: a save that ends after the user
    // opened the form again never clears what is typed there.
    int m_formSession = 0;
    int m_submissionSession = -1;
    QString m_submissionUuid;
    EditedRecord m_edit;  // the announcement being edited as it was loaded

    // The recipients, keyed by the degree school they were loaded for.
    RecipientSelection m_selection;
    RecipientCandidates m_candidates;
    bool m_isLoadingRecipients = false;
    int m_recipientsCounter = 0;
    std::optional<SchoolYearModel> m_currentSchoolYear;
    RecipientPickerState m_pickerState;
    QPointer<AnnouncementRecipientPicker> m_picker;

    AnnouncementForm* m_form;
    QStackedWidget* m_views;  // list or detail
    CustomSearchBar* m_search;
    QTimer* m_searchPause;
    QWidget* m_chips;
    QStackedWidget* m_listStack;
    QLabel* m_errorText;
    QWidget* m_list;
    QVBoxLayout* m_listLayout;
    QWidget* m_pagination;
    QLabel* m_pageText;
    QPushButton* m_previous;
    QPushButton* m_next;
    QWidget* m_detail;
    QVBoxLayout* m_detailLayout;
};
