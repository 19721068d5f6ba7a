#include "core/widgets/identification_sheet_row.h"

#include <QBoxLayout>
#include <QLabel>
#include <QResizeEvent>

IdentificationSheetRow::IdentificationSheetRow(const QString& label, QWidget* field, int labelWidth, QWidget* parent)
    : QWidget(parent), m_field(field), m_labelWidth(labelWidth) {
    m_layout = new QBoxLayout(QBoxLayout::LeftToRight, this);
    m_layout->setContentsMargins(0, 2, 0, 2);
    m_label = new QLabel(label, this);
    m_label->setObjectName(QStringLiteral("sheetRowLabel"));
    m_label->setWordWrap(true);
    m_colon = new QLabel(QStringLiteral(":"), this);
    m_colon->setObjectName(QStringLiteral("sheetRowColon"));
    m_colon->setStyleSheet(QStringLiteral("font-weight:bold;"));
    m_layout->addWidget(m_label);
    m_layout->addWidget(m_colon);
    m_layout->addWidget(field, 1);
    m_layout->setSizeConstraint(QLayout::SetNoConstraint);
    applyDirection(false);
}

void IdentificationSheetRow::applyDirection(bool stacked) {
    m_stacked = stacked;
    m_layout->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_colon->setVisible(!stacked);
    if (stacked) {
        m_label->setMinimumWidth(0);
        m_label->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        m_label->setFixedWidth(m_labelWidth);
    }
}

void IdentificationSheetRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool stacked = event->size().width() < kStackedBelow;
    if (stacked != m_stacked) applyDirection(stacked);
}

QSize IdentificationSheetRow::minimumSizeHint() const {
    const QMargins margins = m_layout->contentsMargins();
    const QSize label = m_label->minimumSizeHint();
    const QSize field = m_field->minimumSizeHint().expandedTo(m_field->minimumSize());
    const int width = std::max(label.width(), field.width()) + margins.left() + margins.right();
    const int height = m_stacked ? label.height() + m_layout->spacing() + field.height()
                                 : std::max(label.height(), field.height());
    return {width, height + margins.top() + margins.bottom()};
}
