// The "Titulaire" tab: who is in charge of the class, and, for users with the class-management
// right, the choice of another teacher of the selected degree school, saved on the class.
//
// Children: "titularName", "titularEmail", "teachersLoading", "teachersError", "teachersRetry",
// "teacherChoice", "saveTitularButton", "titularNotice".
#pragma once

#include "features/class_workspace/presentation/pages/class_workspace_tab.h"

#include "core/state/shared_load.h"
#include "core/utils/json.h"
#include "core/utils/qt_fwd.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class ClassRoomDetailContent;
class ClassWorkspaceState;

struct TitularChoice {
    QString routeId;
    QString name;
    std::optional<QString> email;
    bool operator==(const TitularChoice&) const = default;
};

class ClassTitularTab : public QWidget, public ClassWorkspaceTab {
    Q_OBJECT
public:
    explicit ClassTitularTab(ClassRoomDetailContent& workspace, QWidget* parent = nullptr);

    void tabShown() override;

    // One choice per user in the rows' order; rows without uuid or id are left out.
    static QList<TitularChoice> choicesFrom(const QList<JsonObject>& assignments);

    // The section's teachers; a call while a read runs (a pull to refresh) waits for that read.
    QCoro::Task<> loadTeachers();
    QCoro::Task<> readTeachers();
    QCoro::Task<> saveClassTeacher();
    const QList<TitularChoice>& teachers() const { return m_teachers; }
    const std::optional<QString>& selectedTitularRouteId() const { return m_selected; }
    void selectTeacher(const QString& routeId);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    ClassWorkspaceState* m_state;
    QVBoxLayout* m_contentLayout;
    QList<TitularChoice> m_teachers;
    bool m_loading = false;
    SharedLoad m_teachersLoad;
    std::optional<QString> m_error;
    std::optional<QString> m_selected;
    bool m_saving = false;
    int m_loadRequest = 0;

    QLabel* m_name;
    QLabel* m_email;
    QStackedWidget* m_below;
    QWidget* m_loadingView;
    QWidget* m_errorView;
    QLabel* m_errorText;
    QWidget* m_editor;
    QComboBox* m_choice;
    QPushButton* m_save;
    QWidget* m_notice;
};
