#include "core/widgets/identification_sheet_row.h"

#include "core/theme/app_theme.h"
#include "core/utils/responsive_helper.h"

#include <QBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

QString IdentificationSheetRow::dots() { return QString(51, u'.'); }

IdentificationSheetRow::IdentificationSheetRow(const QString& label, QWidget* field, QWidget* parent)
    : QWidget(parent), m_field(field) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(2);
    m_line = new QBoxLayout(QBoxLayout::LeftToRight);
    m_line->setSpacing(8);
    m_label = new QLabel(label, this);
    m_label->setObjectName(QStringLiteral("sheetRowLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    QFont medium = m_label->font();
    medium.setWeight(QFont::Medium);
    m_label->setFont(medium);
    m_colon = new QLabel(QStringLiteral(":"), this);
    m_colon->setObjectName(QStringLiteral("sheetRowColon"));
    QFont bold = m_colon->font();
    bold.setBold(true);
    m_colon->setFont(bold);
    m_line->addWidget(m_label);
    m_line->addWidget(m_colon);
    field->setParent(this);
    m_line->addWidget(field, 1);
    column->addLayout(m_line);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("sheetRowError"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color:%1;").arg(AppTheme::current().error.name()));
    m_error->hide();
    column->addWidget(m_error);
    applyLayout();
}

void IdentificationSheetRow::setLabel(const QString& label) { m_label->setText(label); }

QString IdentificationSheetRow::labelText() const { return m_label->text(); }

void IdentificationSheetRow::setError(const QString& message) {
    m_error->setText(message);
    m_error->setVisible(!message.isEmpty());
}

QString IdentificationSheetRow::error() const { return m_error->isVisible() ? m_error->text() : QString(); }

void IdentificationSheetRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (ResponsiveHelper::isMobile(this) != m_stacked) applyLayout();
}

void IdentificationSheetRow::applyLayout() {
    m_stacked = ResponsiveHelper::isMobile(this);
    m_line->setDirection(m_stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    m_colon->setVisible(!m_stacked);
    if (m_stacked) {
        m_label->setMinimumWidth(0);
        m_label->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        m_label->setFixedWidth(kLabelWidth);
    }
    m_line->setAlignment(m_colon, Qt::AlignTop);
}
