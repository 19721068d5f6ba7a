// The workspace of one class: a header with the class's name and a back button, the tabs the user
// may see and the body of the active tab. Opened from the classes page with every tab the user's
// rights allow, or in the courses-only mode with the courses body alone (no header, no tabs).
//
// Tab bodies are built the first time their tab is shown and kept by tab key: a tab list that
// changes (the class detail shows the user is the titular) keeps every pane whose key stays, and a
// student's or course's detail opened from a tab lies over the tabs without destroying them.
// Tabs of features built elsewhere plug in with registerTabBody; a key without a body is absent.
//
// Children: "classWorkspacePages", "backButton", "classTitle", "classTabs", "tabStack",
// "classDetailError", "classDetailRetry", "tabsLoading", "detailHost".
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/classes/data/models/class_room_model.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class ClassWorkspaceState;
class ClassWorkspaceTab;
class ElidingLabel;
class NestedBackScope;

class ClassRoomDetailContent : public QWidget {
    Q_OBJECT
public:
    struct Options {
        ClassRoomModel classRoom;
        std::function<void()> onBack;
        QString initialTab;
        bool coursesOnly = false;
        std::function<void()> onReload;
    };

    explicit ClassRoomDetailContent(Options options, QWidget* parent = nullptr);
    ~ClassRoomDetailContent() override;

    // The twelve keys in their order.
    static const QStringList& tabCatalogue();
    static QString tabLabel(const QString& key);

    // A body made as a child of `parent`, the widget that shows it.
    using TabBodyFactory = std::function<QWidget*(ClassRoomDetailContent& workspace, QWidget* parent)>;
    static void registerTabBody(const QString& key, TabBodyFactory factory);
    static void clearRegisteredTabBodies();

    ClassWorkspaceState* state() const { return m_state; }
    const Options& options() const { return m_options; }
    bool isCoursesOnly() const { return m_options.coursesOnly; }

    // The visible keys, the active key, and the pane of a key (nullptr before its first show).
    const QStringList& visibleTabKeys() const { return m_visibleKeys; }
    bool tabsReady() const { return m_tabsReady; }
    QString activeTabKey() const;
    QWidget* pane(const QString& key) const { return m_panes.value(key); }
    void showTab(const QString& key);
    QTabBar* tabBar() const { return m_tabBar; }

    // The number shown in the "Cours" tab's badge (none at 0).
    void setUntaughtCoursesCount(int count);

    // A student's or a course's detail over the tabs; back shows the same tab again.
    void openStudent(const JsonObject& student);
    void openCourse(const QByteArray& courseJson);
    QWidget* detailView() const { return m_detail; }
    void closeDetail();
    // The back action (mouse button, Alt+Left) first closes what lies over the tabs: a student's
    // or course's detail, else the active tab's own inner view; the opener closes the class only
    // when nothing is left. Tabs call this when their inner view opens or closes.
    void innerViewChanged();

    // Another class in the courses-only mode (the opener's choice changed).
    void setClassRoom(const ClassRoomModel& classRoom);

    // Runs the opener's reload action (after a change that shows in the opener's figures).
    void requestOpenerReload() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> initTabs();
    QStringList computeVisibleKeys() const;
    void rebuildTabs();
    int resolveInitialTabIndex() const;
    void activateIndex(int index);
    void loadDataForKey(const QString& key);
    QWidget* buildBody(const QString& key, QWidget* parent);
    bool hasBody(const QString& key) const;
    void refresh();
    void refreshPresencesHost();
    bool handleBack();
    ClassWorkspaceTab* activeTab() const;

    Options m_options;
    ClassWorkspaceState* m_state;
    QStackedWidget* m_pages;
    QWidget* m_main;
    QHBoxLayout* m_mainRow;
    QWidget* m_header;
    ElidingLabel* m_title;
    QStackedWidget* m_body;
    QWidget* m_tabsLoading;
    QWidget* m_emptyBody;
    QWidget* m_tabsArea;
    QTabBar* m_tabBar;
    QStackedWidget* m_tabStack;
    QWidget* m_errorPage;
    QLabel* m_errorText;
    QWidget* m_detailHost;
    NestedBackScope* m_back;
    QPointer<QWidget> m_detail;
    QPointer<QWidget> m_recoveryBody;
    QPointer<QWidget> m_coursesOnlyBody;
    QHash<QString, QWidget*> m_panes;
    QStringList m_visibleKeys;
    bool m_tabsReady = false;
    bool m_announcementsAutoLoadRequested = false;
    std::optional<QString> m_initError;
    int m_untaughtCount = 0;
};
