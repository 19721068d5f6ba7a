/*
 * Sets one equal margin on all four sides of its layout from the window class and the sidebar
 * state.
 */
#include "core/widgets/responsive_padding_builder.h"

#include "core/utils/responsive_helper.h"

#include <QVBoxLayout>

ResponsivePaddingBuilder::ResponsivePaddingBuilder(QWidget* child, QWidget* parent) : QWidget(parent), m_child(child) {
    auto* layout = new QVBoxLayout(this);
    if (m_child) layout->addWidget(m_child);
    // Must exist before apply(), which reads the sidebar state from it.
    m_watcher = new ResponsiveWatcher(this, true, [this] { apply(); });
    apply();
}

void ResponsivePaddingBuilder::apply() {
    const int padding =
        ResponsiveHelper::paddingFor(ResponsiveHelper::getDeviceType(this), m_watcher->sidebarExpanded());
    // The initial -1 lets the first real padding through.
    if (padding == m_padding) return;
    m_padding = padding;
    layout()->setContentsMargins(padding, padding, padding, padding);
}
