// One line of a long identification sheet: on a wide row its label in a fixed column, a bold ":"
// and the field; on a narrow row (a phone) the label above the field, full width. The row follows
// its own width, so the same sheet reads right in a card, a dialog or a full page.
// Children: "sheetRowLabel", "sheetRowColon".
#pragma once

#include <QWidget>

class QBoxLayout;
class QLabel;

class IdentificationSheetRow : public QWidget {
    Q_OBJECT
public:
    IdentificationSheetRow(const QString& label, QWidget* field, int labelWidth = 250, QWidget* parent = nullptr);

    // Below this width the label goes above its field.
    static constexpr int kStackedBelow = 600;

    QLabel* label() const { return m_label; }
    QWidget* field() const { return m_field; }
    bool isStacked() const { return m_stacked; }
    // As narrow as the stacked form: a wide row turns stacked rather than push its parent wider.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyDirection(bool stacked);

    QLabel* m_label;
    QLabel* m_colon;
    QWidget* m_field;
    QBoxLayout* m_layout;
    int m_labelWidth;
    bool m_stacked = false;
};
