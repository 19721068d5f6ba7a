#include "features/students/presentation/widgets/students_pagination.h"

#include "core/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

StudentsPagination::StudentsPagination(PaginationMeta meta, std::function<void()> onNext,
                                       std::function<void()> onPrevious, QWidget* parent)
    : QWidget(parent), m_meta(meta), m_onNext(std::move(onNext)), m_onPrevious(std::move(onPrevious)) {
    setObjectName(QStringLiteral("studentsPagination"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    m_range = new QLabel(this);
    m_range->setObjectName(QStringLiteral("paginationRange"));
    row->addWidget(m_range);
    row->addStretch();
    m_previous = new QToolButton(this);
    m_previous->setObjectName(QStringLiteral("paginationPrevious"));
    m_previous->setArrowType(Qt::LeftArrow);
    m_previous->setToolTip(QStringLiteral("Page précédente"));
    m_previous->setAccessibleName(QStringLiteral("Page précédente"));
    row->addWidget(m_previous);
    m_page = new QLabel(this);
    m_page->setObjectName(QStringLiteral("paginationPage"));
    const AppTheme& theme = AppTheme::current();
    QColor tint = theme.primary;
    tint.setAlphaF(0.12);
    m_page->setStyleSheet(QStringLiteral("QLabel{color:%1;background:%2;border-radius:6px;padding:2px 8px;font-weight:600;}")
                              .arg(theme.primary.name(), tint.name(QColor::HexArgb)));
    row->addWidget(m_page);
    m_next = new QToolButton(this);
    m_next->setObjectName(QStringLiteral("paginationNext"));
    m_next->setArrowType(Qt::RightArrow);
    m_next->setToolTip(QStringLiteral("Page suivante"));
    m_next->setAccessibleName(QStringLiteral("Page suivante"));
    row->addWidget(m_next);
    connect(m_previous, &QToolButton::clicked, this, [this] {
        if (m_meta.currentPage >= 2 && m_onPrevious) m_onPrevious();
    });
    connect(m_next, &QToolButton::clicked, this, [this] {
        if (m_meta.currentPage < m_meta.lastPage && m_onNext) m_onNext();
    });
    refresh();
}

void StudentsPagination::setMeta(const PaginationMeta& meta) {
    m_meta = meta;
    refresh();
}

QString StudentsPagination::rangeText(const PaginationMeta& meta) {
    if (meta.from && meta.to)
        return QStringLiteral("%1-%2 sur %3").arg(*meta.from).arg(*meta.to).arg(meta.total);
    return QStringLiteral("0 sur %1").arg(meta.total);
}

void StudentsPagination::refresh() {
    m_range->setText(rangeText(m_meta));
    m_page->setText(QStringLiteral("%1 / %2").arg(m_meta.currentPage).arg(m_meta.lastPage));
    m_previous->setEnabled(m_meta.currentPage >= 2);
    m_next->setEnabled(m_meta.currentPage < m_meta.lastPage);
}
