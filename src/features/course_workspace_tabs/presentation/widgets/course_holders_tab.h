// The "Titulaire" tab of the course workspace: who teaches the course in the class worked on this
// school year — the active holder(s), then the history — and, for a user who may manage holders,
// adding one (the server retires the class's current holder) and deactivating an active one after
// a confirmation.
//
// The workspace feeds it:
//     tab->setContext(context);
//     tab->setHolders(classHolders, loading, error);   // the class's holders, in display order
//     tab->setCanManage(canManageCourseHolders);
// and reloads its holders on holdersChanged() (after an add, a deactivation, or "Réessayer").
// The teachers offered by the add dialog are loaded on its first opening and kept.
//
// Children: "holdersCountLine", "holdersAddButton", "holdersLoading", "holdersError",
// "holdersRetry", "holdersEmpty", "holdersActiveCaption", "holdersHistoryCaption", one
// "holderCard" per holder with "holderName", "holderStatus", "holderContext", "holderEmail",
// "holderUpdatedAt" and "holderDeactivate"; the dialog "addCourseHolderDialog" with
// "holderClassCombo" or "holderClassField", "holderTeacherCombo", "holderTeachersError",
// "holderTeachersRetry", "holderClassError", "holderTeacherError", "holderDialogCancel",
// "holderDialogAdd".
#pragma once

#include "features/course_workspace_tabs/domain/course_workspace_context.h"

#include "features/courses/data/models/course_holder_model.h"

#include "core/network/api_client.h"
#include "core/state/shared_load.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QWidget>

#include <optional>

// A teacher the add dialog offers: the user's UUID, a name never empty, the e-mail when known.
struct HolderTeacherRow {
    QString id;
    QString name;
    std::optional<QString> email;

    bool operator==(const HolderTeacherRow&) const = default;
};

class CourseHoldersTab : public QWidget {
    Q_OBJECT
public:
    explicit CourseHoldersTab(ApiClient api = ApiClient(), QWidget* parent = nullptr);

    void setContext(const CourseWorkspaceContext& context);
    void setHolders(QList<CourseHolderModel> holders, bool loading, std::optional<QString> error);
    void setCanManage(bool canManage);

    QCoro::Task<> showAddCourseHolderDialog();
    QCoro::Task<> confirmDeactivateCourseHolder(CourseHolderModel holder);

    const QList<HolderTeacherRow>& teachers() const { return m_teachers; }

    // One row per user with a UUID (first assignment wins), named by the user, the person or the e-mail.
    static QList<HolderTeacherRow> teacherRows(const QList<JsonObject>& assignments);
    // The class of a holder as the cards show it; "—" when none is known.
    QString holderClassRoomLabel(const CourseHolderModel& holder) const;
    QString holderSchoolYearTitle(const CourseHolderModel& holder) const;

signals:
    void holdersChanged();

private:
    void refresh();
    QWidget* buildCard(const CourseHolderModel& holder, bool showDeactivate);
    // The section's teachers; a call while a read runs waits for that read.
    QCoro::Task<> loadUsers();
    QCoro::Task<> readUsers();
    QCoro::Task<> createCourseHolder(QString classRoomId, QString userId);
    QCoro::Task<> deactivateCourseHolder(CourseHolderModel holder);

    ApiClient m_api;
    CourseWorkspaceContext m_context;
    QList<CourseHolderModel> m_holders;
    bool m_loading = false;
    std::optional<QString> m_error;
    bool m_canManage = false;
    QList<HolderTeacherRow> m_teachers;
    SharedLoad m_teachersLoad;
    std::optional<QString> m_teachersError;

    QLabel* m_countLine;
    QToolButton* m_add;
    QStackedWidget* m_body;
    QLabel* m_errorText;
    QWidget* m_listPage;
    QVBoxLayout* m_list;
};
