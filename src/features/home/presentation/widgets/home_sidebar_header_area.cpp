/*
 * Holds at most one header widget, made by a factory from HomeShellSlots, above a divider that is
 * visible only while there is a header. setKind() does the whole swap: it retires the old header,
 * picks the factory for the new kind and inserts the result.
 */
#include "features/home/presentation/widgets/home_sidebar_header_area.h"

#include "core/widgets/divider_line.h"

#include "shell/home_shell_slots.h"

#include <QFrame>
#include <QVBoxLayout>

HomeSidebarHeaderArea::HomeSidebarHeaderArea(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("homeSidebarHeaderArea"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_divider = DividerLine::create(this);
    column->addWidget(m_divider);
    m_divider->hide();
}

void HomeSidebarHeaderArea::setKind(Kind kind) {
    // A repeated kind is skipped only if its header exists; when the factory was still unset last
    // time, the same kind tries again.
    if (kind == m_kind && (m_header || kind == Kind::none)) return;
    m_kind = kind;
    if (m_header) {
        // deleteLater() waits for the event loop, so the old header is hidden at once to keep it
        // from showing beside the new one.
        m_header->hide();
        m_header->deleteLater();
        m_header = nullptr;
    }
    const auto& shellSlots = HomeShellSlots::instance();
    const HomeShellSlots::WidgetFactory& factory =
        kind == Kind::superAdmin ? shellSlots.superAdminSectionSelector : shellSlots.schoolDegreeInfo;
    if (kind != Kind::none && factory) m_header = factory();
    if (m_header) {
        m_header->setParent(this);
        // Index 0 keeps the header above the divider, which the constructor added first.
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, m_header);
    }
    m_divider->setVisible(m_header != nullptr);
}
