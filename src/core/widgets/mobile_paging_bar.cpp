/*
 * Shows a pager whose whole look follows from three things: the page metadata, the loading flag
 * and the two callbacks. Each setter stores its value and calls refresh(), which works out
 * visibility, label and button states together, so the setters may be called in any order. A click
 * only runs the screen's callback; the page shown changes when setMeta() brings new metadata.
 */
#include "core/widgets/mobile_paging_bar.h"

#include "core/theme/app_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {
QToolButton* chevron(const QString& name, const QString& icon, const QString& tooltip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(AppIcons::icon(icon));
    b->setIconSize({22, 22});
    b->setMinimumSize(40, 40);
    b->setAutoRaise(true);
    b->setToolTip(tooltip);
    b->setAccessibleName(tooltip);
    return b;
}
}  // namespace

MobilePagingBar::MobilePagingBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mobilePagingBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    m_previous = chevron(QStringLiteral("mobilePagingPrevious"), QStringLiteral("chevron_left"),
                         QStringLiteral("Page précédente"), this);
    m_next = chevron(QStringLiteral("mobilePagingNext"), QStringLiteral("chevron_right"),
                     QStringLiteral("Page suivante"), this);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("mobilePagingLabel"));
    m_label->setProperty("role", "bodyMedium");
    m_label->setAlignment(Qt::AlignCenter);
    row->addWidget(m_previous);
    row->addWidget(m_label, 1);
    row->addWidget(m_next);
    // Read the callbacks at click time: a screen may replace them from inside one.
    connect(m_previous, &QToolButton::clicked, this, [this] {
        // The local copy keeps the function alive while it runs, even if it calls setOnPrevious()
        // and so replaces the member.
        const auto callback = m_onPrevious;
        if (callback && !m_loading) callback();
    });
    connect(m_next, &QToolButton::clicked, this, [this] {
        const auto callback = m_onNext;
        if (callback && !m_loading) callback();
    });
    refresh();
}

void MobilePagingBar::setMeta(std::optional<PaginationMeta> meta) {
    m_meta = std::move(meta);
    refresh();
}

void MobilePagingBar::setLoading(bool loading) {
    m_loading = loading;
    refresh();
}

void MobilePagingBar::setOnPrevious(std::function<void()> onPrevious) {
    m_onPrevious = std::move(onPrevious);
    refresh();
}

void MobilePagingBar::setOnNext(std::function<void()> onNext) {
    m_onNext = std::move(onNext);
    refresh();
}

QString MobilePagingBar::pageText(const PaginationMeta& meta) {
    // A last page of 0 counts as 1, which also keeps the clamp's bounds in order: page 7 of 5
    // reads "Page 5 sur 5", page 1 of 0 "Page 1 sur 1".
    const int last = std::max(meta.lastPage, 1);
    return QStringLiteral("Page %1 sur %2").arg(std::clamp(meta.currentPage, 1, last)).arg(last);
}

void MobilePagingBar::refresh() {
    const bool shown = m_meta && m_meta->lastPage >= 2;
    if (parentWidget() || !shown) setVisible(shown);  // never a window of its own
    if (!shown) return;
    m_label->setText(m_loading ? QStringLiteral("Chargement…") : pageText(*m_meta));
    // A button without a callback stays off. The raw page number is compared here: on page 1 of 5
    // only next is on, on page 5 only previous.
    m_previous->setEnabled(!m_loading && m_onPrevious && m_meta->currentPage >= 2);
    m_next->setEnabled(!m_loading && m_onNext && m_meta->currentPage < m_meta->lastPage);
}
