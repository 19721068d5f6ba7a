// One row of a paper-like identification sheet: the label in a fixed column (280 px unless told),
// a bold ":" and the field taking the rest of the width; on a narrow row (a phone) the label stands
// above the field, full width. The row follows its own width, so the same sheet reads right in a
// card, a dialog or a full page. A message under the field tells why the row was refused.
//
// A row given its check re-checks itself whenever the user changes its field once a message is
// shown: the message goes as soon as the value is valid and comes back when it is not (the rule
// of every form of the app, as FormFieldChecks holds it for plain inputs).
//
// Children: "sheetRowLabel", "sheetRowColon", "sheetRowError".
#pragma once

#include "core/utils/qt_fwd.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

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
    // An empty text hides the message (and, with a check, ends the checking of every change until
    // the next validate(): a form emptied after its save).
    void setError(const QString& message);
    QString error() const;

    // The row's check: the French message for the field's value now, or none when it is valid.
    using Check = std::function<std::optional<QString>()>;
    void setCheck(Check check);
    bool hasCheck() const { return static_cast<bool>(m_check); }
    // Runs the check and shows its answer; true when valid (always true without a check).
    bool validate();
    // The value changed by other means than typing (a date picked in a dialog): checked again
    // once the row has been refused.
    void recheck();
    bool isStacked() const { return m_stacked; }
    // As narrow as the stacked form: a wide row turns stacked rather than push its parent wider.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyLayout(bool stacked);
    void showError(const QString& message);

    QLabel* m_label;
    QLabel* m_colon;
    QWidget* m_field;
    QLabel* m_error;
    QBoxLayout* m_column;
    QBoxLayout* m_line;
    Check m_check;
    bool m_checking = false;  // refused once: every change is checked until the form is cleared
    int m_labelWidth;
    bool m_stacked = false;
};
