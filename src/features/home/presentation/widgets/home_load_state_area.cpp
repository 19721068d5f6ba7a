/*
 * Shows one of three bodies, a loading indicator, an error card or content added by the caller's
 * fill function, and replaces the old body on every present() call.
 */
#include "features/home/presentation/widgets/home_load_state_area.h"

#include "features/home/presentation/widgets/home_card.h"
#include "features/home/presentation/widgets/home_content_parts.h"

#include "core/widgets/layout_clearing.h"
#include "core/widgets/loading_indicator.h"

#include <QVBoxLayout>

HomeLoadStateArea::HomeLoadStateArea(QString loadingName, QWidget* parent)
    : QWidget(parent), m_loadingName(std::move(loadingName)), m_layout(new QVBoxLayout(this)) {
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

QVBoxLayout* HomeLoadStateArea::replaceBody() {
    // Null until the first present().
    if (m_body) {
        m_layout->removeWidget(m_body);
        LayoutClearing::discard(m_body);
    }
    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_layout->addWidget(m_body);
    return column;
}

void HomeLoadStateArea::present(bool loading, const std::optional<QString>& error, std::function<void()> onRetry,
                                const Fill& fill) {
    QVBoxLayout* column = replaceBody();
    // Loading wins over an error, and an error over the fill; with none of them the new body stays
    // empty.
    if (loading) {
        m_body->setObjectName(m_loadingName);
        column->addSpacing(48);
        column->addWidget(new LoadingIndicator(m_body), 0, Qt::AlignHCenter);
        column->addSpacing(48);
    } else if (error) {
        column->addWidget(HomeContentParts::errorCard(*error, std::move(onRetry), m_body));
    } else if (fill) {
        fill(m_body, column);
    }
    // A child created under a visible parent starts hidden, so the new body is shown explicitly.
    m_body->show();
}
