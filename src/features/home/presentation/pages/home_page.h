// The page of a signed-in user. It owns the menu index on view and the back history of earlier
// indices, saves both and restores them at the next start, handles the back action (a pushed
// route, then the page's inner views, then the history, then the question before quitting), picks
// the desktop, tablet or mobile layout by window width, and leaves for the sign-in page when the
// session ends.
//
// One router lives for the whole page and moves between the layouts, so the page on view keeps
// its state when the window is resized.
#pragma once

#include "core/utils/qt_fwd.h"
#include "core/utils/responsive_helper.h"
#include "features/home/presentation/widgets/home_shell_layout.h"
#include "shell/home_menu_navigator.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class HomeContentRouter;
class ResponsiveWatcher;
class TabletSidebarProvider;

class HomePage : public QWidget {
    Q_OBJECT
public:
    explicit HomePage(QWidget* parent = nullptr);
    ~HomePage() override;

    int selectedIndex() const { return m_selectedIndex; }
    const QList<int>& menuHistory() const { return m_menuHistory; }
    std::optional<bool> sidebarExpanded() const { return m_sidebarExpanded; }
    bool isExitDialogOpen() const { return m_exitDialogOpen; }

    // The page's parts (nullptr before the first authenticated state).
    HomeContentRouter* router() const { return m_router; }
    HomeShellLayout* layoutShown() const { return m_layout; }
    QWidget* shell() const { return m_shell; }

    // The selection callback of the layouts: ignores the index on view, else (once the page on
    // view may be left: see LeaveGuard) records the previous index in the history and saves.
    void selectPage(int menuIndex);
    // The navigation function behind HomeMenuNavigator: performs the request, then selects.
    void goToMenu(int menuIndex, HomeNavAction action = HomeNavAction::none);
    // Back to the dashboard (the degree-school scope changed).
    void goToDashboard();
    void setSidebarExpanded(bool expanded);
    // The back action: true when something was closed or stepped back; false when the quit
    // question was asked (or is already open).
    bool handleSystemBack();

    // How the app is closed after the user confirmed quitting (tests replace it).
    static std::function<void()>& quitApplication();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void restoreNavigation();
    void persistNavigation() const;
    bool popMenuHistory();
    void showPage(int menuIndex);
    void runMenuRequest(HomeNavAction action);
    void applySelection();
    // Runs `change` at once when the page on view holds nothing unsaved; else asks first (one
    // question at a time) and runs it only when the user chose to leave.
    void leaveThen(std::function<void()> change);
    QCoro::Task<> askLeaveThen(std::function<void()> change);
    QCoro::Task<> askQuit();

    void onSessionChanged();
    void endSession();
    bool stillShown() const;

    void ensureShell();
    void relayout();
    HomeShellLayout* createLayout(DeviceType type);
    bool effectiveSidebarExpanded(DeviceType type) const;

    int m_selectedIndex = 0;
    QList<int> m_menuHistory;
    bool m_exitDialogOpen = false;
    bool m_leaveQuestionOpen = false;
    std::optional<bool> m_sidebarExpanded;
    bool m_isSuperAdmin = false;
    bool m_firstShown = false;

    QStackedLayout* m_screens = nullptr;
    QWidget* m_empty = nullptr;
    QWidget* m_shell = nullptr;       // the flow wrappers around the navigator
    QWidget* m_layoutHost = nullptr;  // inside the navigator: holds the current layout
    HomeContentRouter* m_router = nullptr;
    TabletSidebarProvider* m_contentProvider = nullptr;
    QPointer<HomeShellLayout> m_layout;
    std::optional<DeviceType> m_layoutType;
    ResponsiveWatcher* m_watcher = nullptr;
};
