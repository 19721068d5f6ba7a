// The content area of every home layout: turns the selected menu index (0 to 43) into its page,
// the one a feature registered in the ShellRegistry for it; an index whose page is not registered
// yet shows a placeholder with the page's name. The router does not check rights: the
// menus offer only visible indices and the pages apply their own.
//
// The home page keeps one router for its whole life and moves it between the desktop, tablet and
// mobile layouts, so the page on view keeps its state across a resize.
#pragma once

#include "core/utils/qt_fwd.h"
#include "features/academic/data/models/degree_model.h"
#include "shell/shell_registry.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class NestedBackScope;

class HomeContentRouter : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLastMenuIndex = MenuIds::kLastIndex;

    // The variant an index shows to a user.
    static HomePageVariant variantFor(int menuIndex, const HomeRouteContext& context);
    // Whether a feature registered the page the router builds for `menuIndex` and this user (an
    // index without one shows a placeholder).
    static bool hasPage(int menuIndex, const HomeRouteContext& context);
    // The app bar's title of an index, the same in every layout: the page's own name, as its menu
    // names it; "Accueil" only for the home content and the indices that show nothing. Index 23
    // is named after the super admin's selected section.
    static QString pageTitle(int menuIndex, const std::optional<DegreeModel>& section, bool tablet = false);
    // The name a placeholder page shows for an index.
    static QString pageName(int menuIndex);
    // Indices that show nothing at all: below 0, 16, 17 and above 43.
    static bool isEmptyIndex(int menuIndex);

    explicit HomeContentRouter(QWidget* parent = nullptr);
    ~HomeContentRouter() override;

    int selectedIndex() const { return m_selectedIndex; }
    // Builds the page of `menuIndex` afresh when it differs from the one shown.
    void setSelectedIndex(int menuIndex);
    const HomeRouteContext& context() const { return m_context; }

    // The page on view (inside its page frame), nullptr for an empty index.
    QWidget* currentPage() const { return m_page; }

    // The activity log in place of the home content of index 0; its back arrow and the back
    // action turn it off again.
    void setShowAllActivities(bool show);
    bool showAllActivities() const { return m_showAllActivities; }

private:
    void rebuild();
    QWidget* buildPage(int menuIndex);

    HomeRouteContext m_context;
    int m_selectedIndex = -1;
    bool m_showAllActivities = false;
    QVBoxLayout* m_layout;
    QPointer<QWidget> m_frame;  // the page or its wrapper
    QPointer<QWidget> m_page;
    NestedBackScope* m_activitiesBack;
};
