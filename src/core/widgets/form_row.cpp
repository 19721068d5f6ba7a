/*
 * Lays out a label, a colon and a field in one row; rows given the same label width line up their
 * colons and fields.
 */
#include "core/widgets/form_row.h"

#include <QHBoxLayout>
#include <QLabel>

FormRow::FormRow(const QString& label, QWidget* field, int labelWidth, QWidget* parent)
    : QWidget(parent), m_field(field) {
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    // No spacing between items: the colon follows the label column directly, and the 8 pixels
    // added below are the gap before the field.
    h->setSpacing(0);
    m_label = new QLabel(label, this);
    m_label->setObjectName(QStringLiteral("formRowLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setProperty("role", "labelMedium");
    m_label->setFixedWidth(labelWidth);
    m_label->setWordWrap(true);
    // Top-aligned inside the label, not by the layout: a layout-aligned label loses the height
    // its wrapped lines need.
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_colon = new QLabel(QStringLiteral(":"), this);
    m_colon->setObjectName(QStringLiteral("formRowColon"));
    m_colon->setStyleSheet(QStringLiteral("QLabel { font-weight: 700; }"));
    m_colon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    h->addWidget(m_label);
    h->addWidget(m_colon);
    h->addSpacing(8);
    // A null field is allowed: the row then has just its label and colon, and field() returns
    // null.
    if (field) {
        field->setParent(this);
        h->addWidget(field, 1);
    }
}
