// Provider lookup down the widget tree: Scope::of<T>(w) walks up the parent chain to the nearest
// widget that provides a T, then to the root scope, whose holders are created lazily, once.
#pragma once

#include <QObject>
#include <QWidget>

#include <functional>
#include <typeinfo>

namespace Scope {

namespace detail {
QObject* find(const QWidget* from, const char* typeName);
void provide(QWidget* widget, const char* typeName, QObject* holder);
void provideRoot(const char* typeName, std::function<QObject*()> factory);
void resetRoot();
}  // namespace detail

// Makes `holder` visible to `widget` and everything below it (shadowing providers further up).
// The caller keeps ownership; parent the holder to the widget to tie their lifetimes.
template <typename T>
void provide(QWidget* widget, T* holder) {
    detail::provide(widget, typeid(T).name(), holder);
}

// Registers a root holder, created by `factory` at its first lookup and kept for the run.
template <typename T>
void provideRoot(std::function<T*()> factory) {
    detail::provideRoot(typeid(T).name(), [f = std::move(factory)]() -> QObject* { return f(); });
}

// The nearest provided T, or nullptr when none is provided anywhere.
template <typename T>
T* of(const QWidget* from) {
    return static_cast<T*>(detail::find(from, typeid(T).name()));
}

// Root holders are deleted; tests start each case with a fresh root.
inline void resetRoot() { detail::resetRoot(); }

}  // namespace Scope
