/*
 * Holds the rail's flag in a widget wrapped around the page content, which finds it by walking up
 * its parents with nearest or maybeOf.
 */
#include "core/widgets/tablet_sidebar_provider.h"

#include <QVBoxLayout>

TabletSidebarProvider::TabletSidebarProvider(bool isSidebarExpanded, QWidget* child, QWidget* parent)
    : QWidget(parent), m_expanded(isSidebarExpanded), m_child(child) {
    setObjectName(QStringLiteral("tabletSidebarProvider"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_child) layout->addWidget(m_child);
}

void TabletSidebarProvider::setSidebarExpanded(bool expanded) {
    if (expanded == m_expanded) return;
    // Stored before the signal, so slots that read isSidebarExpanded() see the new value.
    m_expanded = expanded;
    emit sidebarExpandedChanged(expanded);
}

TabletSidebarProvider* TabletSidebarProvider::nearest(const QWidget* context) {
    // Starts at the parent: a provider passed as context finds the one above it, not itself.
    for (QWidget* w = context ? context->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* provider = qobject_cast<TabletSidebarProvider*>(w)) return provider;
    }
    return nullptr;
}

std::optional<bool> TabletSidebarProvider::maybeOf(const QWidget* context) {
    if (const TabletSidebarProvider* provider = nearest(context)) return provider->isSidebarExpanded();
    return std::nullopt;
}
