// One row of a paper-like identification sheet: the label in a 280 px column, a bold ":" and the
// field taking the rest of the width; on a mobile-sized window the label stands above the field.
// A message under the field tells why the row was refused.
//
// Children: "sheetRowLabel", "sheetRowColon", "sheetRowError".
#pragma once

#include <QString>
#include <QWidget>

class QBoxLayout;
class QLabel;

class IdentificationSheetRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLabelWidth = 280;
    // The faded hint of an empty row: a line of 51 dots.
    static QString dots();

    IdentificationSheetRow(const QString& label, QWidget* field, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QString labelText() const;
    QLabel* label() const { return m_label; }
    QWidget* field() const { return m_field; }
    // An empty text hides the message.
    void setError(const QString& message);
    QString error() const;
    bool isStacked() const { return m_stacked; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyLayout();

    QLabel* m_label;
    QLabel* m_colon;
    QWidget* m_field;
    QLabel* m_error;
    QBoxLayout* m_line;
    bool m_stacked = false;
};
