// One field of a form behind its label: the label in a fixed-width column, a colon, then the
// field taking the rest of the width. Children: "formRowLabel", "formRowColon" (callers may rename).
#pragma once

#include "core/utils/qt_fwd.h"

#include <QWidget>

class FormRow : public QWidget {
    Q_OBJECT
public:
    FormRow(const QString& label, QWidget* field, int labelWidth, QWidget* parent = nullptr);

    QLabel* label() const { return m_label; }
    QLabel* colon() const { return m_colon; }
    QWidget* field() const { return m_field; }

private:
    QLabel* m_label;
    QLabel* m_colon;
    QWidget* m_field;
};
