// One row of a paper-like identification sheet: the label in a fixed column (280 px unless told),
// a bold ":" and the field taking the rest of the width; on a narrow row (a phone) the label stands
// above the field, full width. The row follows its own width, so the same sheet reads right in a
// card, a dialog or a full page. A message under the field tells why the row was refused.
//
// Children: "sheetRowLabel", "sheetRowColon", "sheetRowError".
#pragma once

#include "core/utils/qt_fwd.h"

#include <QString>
#include <QWidget>

class IdentificationSheetRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLabelWidth = 280;
    // Below this width the label goes above its field.
    static constexpr int kStackedBelow = 600;
    // The faded hint of an empty row: a line of 51 dots.
    static QString dots();

    IdentificationSheetRow(const QString& label, QWidget* field, QWidget* parent = nullptr,
                           int labelWidth = kLabelWidth);

    void setLabel(const QString& label);
    QString labelText() const;
    QLabel* label() const { return m_label; }
    QWidget* field() const { return m_field; }
    // An empty text hides the message.
    void setError(const QString& message);
    QString error() const;
    bool isStacked() const { return m_stacked; }
    // As narrow as the stacked form: a wide row turns stacked rather than push its parent wider.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyLayout(bool stacked);

    QLabel* m_label;
    QLabel* m_colon;
    QWidget* m_field;
    QLabel* m_error;
    QBoxLayout* m_column;
    QBoxLayout* m_line;
    int m_labelWidth;
    bool m_stacked = false;
};
