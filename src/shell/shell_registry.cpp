/*
 * Keeps what features plug into the home shell in function-local statics: pages and create actions
 * in maps keyed by menu and variant, student tabs in a sorted list, and one course workspace
 * factory. Registering stores a function; creating or running looks it up at that moment and calls
 * it, so registration has to come first. A lookup matches the exact variant, with no fall back to
 * the standard one, and an empty function counts as not registered.
 */
#include "shell/shell_registry.h"

#include "shell/class_workspace_entry.h"

#include <algorithm>
#include <map>
#include <utility>

namespace {

using Key = std::pair<MenuId, HomePageVariant>;

std::map<Key, ShellRegistry::PageFactory>& pages() {
    static std::map<Key, ShellRegistry::PageFactory> registry;
    return registry;
}

std::map<Key, ShellRegistry::CreateAction>& createActions() {
    static std::map<Key, ShellRegistry::CreateAction> registry;
    return registry;
}

QList<ShellRegistry::StudentDetailTab>& studentTabs() {
    static QList<ShellRegistry::StudentDetailTab> registry;
    return registry;
}

ShellRegistry::CourseWorkspaceFactory& courseWorkspace() {
    static ShellRegistry::CourseWorkspaceFactory factory;
    return factory;
}

}  // namespace

void ShellRegistry::registerPage(MenuId id, PageFactory factory, HomePageVariant variant) {
    // A second registration for the same menu and variant replaces the first.
    pages()[{id, variant}] = std::move(factory);
}

bool ShellRegistry::isRegistered(MenuId id, HomePageVariant variant) {
    const auto it = pages().find({id, variant});
    return it != pages().end() && it->second;
}

QWidget* ShellRegistry::createPage(MenuId id, HomePageVariant variant, const HomeRouteContext& context) {
    const auto it = pages().find({id, variant});
    if (it == pages().end() || !it->second) return nullptr;
    return it->second(context);
}

void ShellRegistry::registerCreateAction(MenuId id, CreateAction action, HomePageVariant variant) {
    createActions()[{id, variant}] = std::move(action);
}

bool ShellRegistry::hasCreateAction(MenuId id, HomePageVariant variant) {
    const auto it = createActions().find({id, variant});
    return it != createActions().end() && it->second;
}

bool ShellRegistry::runCreateAction(MenuId id, HomePageVariant variant) {
    const auto it = createActions().find({id, variant});
    if (it == createActions().end() || !it->second) return false;
    it->second();
    return true;
}

void ShellRegistry::registerStudentDetailTab(StudentDetailTab tab) {
    QList<StudentDetailTab>& tabs = studentTabs();
    // Removing the old tab first keeps keys unique. A tab registered again also loses its place:
    // among tabs at positions 10, 20, 20, renewing the first 20 puts it behind the other.
    tabs.removeIf([&](const StudentDetailTab& t) { return t.key == tab.key; });
    tabs.append(std::move(tab));
    // Stable, so tabs of equal position stay in the order they were registered.
    std::stable_sort(tabs.begin(), tabs.end(),
                     [](const StudentDetailTab& a, const StudentDetailTab& b) { return a.position < b.position; });
}

QList<ShellRegistry::StudentDetailTab> ShellRegistry::studentDetailTabs() { return studentTabs(); }

void ShellRegistry::registerCourseWorkspace(CourseWorkspaceFactory factory) {
    courseWorkspace() = std::move(factory);
}

QWidget* ShellRegistry::createCourseWorkspace(const CourseWorkspaceRequest& request, QWidget* parent) {
    return courseWorkspace() ? courseWorkspace()(request, parent) : nullptr;
}

void ShellRegistry::clear() {
    courseWorkspace() = nullptr;
    ClassWorkspaceEntry::clear();
    pages().clear();
    createActions().clear();
    studentTabs().clear();
}
