#include "shell/shell_registry.h"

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

}  // namespace

void ShellRegistry::registerPage(MenuId id, PageFactory factory, HomePageVariant variant) {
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

bool ShellRegistry::runCreateAction(MenuId id, HomePageVariant variant) {
    const auto it = createActions().find({id, variant});
    if (it == createActions().end() || !it->second) return false;
    it->second();
    return true;
}

void ShellRegistry::clear() {
    pages().clear();
    createActions().clear();
}
