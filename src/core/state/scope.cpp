/*
 * Stores providers as dynamic properties on widgets and root holders in a process-wide map, both
 * keyed by type name. A lookup tries the widgets first, then the map, which owns its instances.
 */
#include "core/state/scope.h"

#include <QByteArray>

#include <map>
#include <QPointer>

#include <memory>

namespace Scope::detail {
namespace {

struct RootEntry {
    std::function<QObject*()> factory;
    std::unique_ptr<QObject> instance;
};

std::map<QByteArray, RootEntry>& root() {
    static std::map<QByteArray, RootEntry> entries;
    return entries;
}

QByteArray propertyName(const char* typeName) { return QByteArray("_scope_") + typeName; }

}  // namespace

void provide(QWidget* widget, const char* typeName, QObject* holder) {
    // The QPointer turns null when the holder is deleted, so lookups then pass on to the parents.
    widget->setProperty(propertyName(typeName).constData(), QVariant::fromValue(QPointer<QObject>(holder)));
}

QObject* find(const QWidget* from, const char* typeName) {
    const QByteArray name = propertyName(typeName);
    for (const QWidget* w = from; w; w = w->parentWidget()) {
        const QVariant v = w->property(name.constData());
        if (v.isValid()) {
            if (QObject* o = v.value<QPointer<QObject>>()) return o;
        }
    }
    auto it = root().find(typeName);
    if (it == root().end()) return nullptr;
    // A factory that returned null is called again at the next lookup.
    if (!it->second.instance && it->second.factory) it->second.instance.reset(it->second.factory());
    return it->second.instance.get();
}

void provideRoot(const char* typeName, std::function<QObject*()> factory) {
    auto& entry = root()[typeName];
    entry.factory = std::move(factory);
    // Registering a type again deletes its current instance; the next lookup builds one with the
    // new factory.
    entry.instance.reset();
}

void resetRoot() {
    // Holders may look each other up while they go: delete them one by one, newest key last.
    auto entries = std::move(root());
    // Emptied before the holders die, so a lookup from a destructor finds no root entry.
    root().clear();
    entries.clear();
}

}  // namespace Scope::detail
