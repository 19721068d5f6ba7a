// What CustomTextField and PhoneNumberField share: input filters, the check function, and the
// error slot that shows a server message (the "external error") in place of the field's own check
// until the user edits the field.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Rewrites the text as typed (digits only, a length limit); the cursor keeps its place.
using InputFilter = std::function<QString(const QString&)>;
// The field's check: the French error text, or nothing when the text is valid.
using FieldValidator = std::function<std::optional<QString>(const QString&)>;

namespace InputFilters {
InputFilter digitsOnly();
InputFilter lengthLimit(int maxLength);
QString apply(const QList<InputFilter>& filters, QString text);
}  // namespace InputFilters

// The error state of one field: the server message when there is one, else the message of the
// last check. It styles the input (the theme's error borders), the caption (error colour while a
// server message stands) and the error line under the field (up to three lines).
class FieldErrorSlot {
public:
    FieldErrorSlot(QWidget* input, QLabel* errorLabel, QLabel* caption = nullptr);

    void setValidator(FieldValidator validator) { m_validator = std::move(validator); }
    // An empty text counts as no error.
    void setExternalError(const std::optional<QString>& error);
    std::optional<QString> externalError() const;
    bool hasExternalError() const { return !m_external.isEmpty(); }

    // The check: the server message while it stands, else the validator's answer.
    std::optional<QString> check(const QString& text) const;
    // Runs the check and shows its answer; true when valid.
    bool validate(const QString& text);
    // The user changed the text: a server message goes (true when one was removed), and a shown
    // check error is checked again so it never describes old text.
    bool userEdited(const QString& text);
    // The message of a number that does not read, shown as the user types it (NumericField);
    // empty when there is none.
    void setTypingError(const QString& error);
    // The message under the field now (empty when none).
    QString shownError() const;
    // No message any more (a form emptied after its save).
    void clear();

    void refresh();

private:
    QWidget* m_input;
    QLabel* m_errorLabel;
    QLabel* m_caption;
    FieldValidator m_validator;
    QString m_external;
    std::optional<QString> m_checkError;
    QString m_typing;
};

// The checks of a form made of plain inputs (line edits, text areas): each input with its error
// line and its check. validate() shows every answer; from then on each edit of the user checks its
// field again, so an error goes as soon as the value is valid and comes back when it is not.
// Before the first validate() nothing is shown while the user types.
//
//     m_checks.add(m_title, m_titleError, [](const QString& t) { return required(t); });
//     if (!m_checks.validate()) return;
class FormFieldChecks {
public:
    FormFieldChecks() = default;
    FormFieldChecks(const FormFieldChecks&) = delete;
    FormFieldChecks& operator=(const FormFieldChecks&) = delete;

    void add(QLineEdit* input, QLabel* errorLabel, FieldValidator validator);
    void add(QPlainTextEdit* input, QLabel* errorLabel, FieldValidator validator);
    // Checks every field and shows each answer; true when all are valid.
    bool validate();
    // Back to a form not yet checked: no message shown (after a save that succeeded).
    void reset();
    // The message under `input` now (empty when none).
    QString shownError(const QWidget* input) const;

private:
    struct Entry {
        QWidget* input;
        std::function<QString()> text;
        std::unique_ptr<FieldErrorSlot> slot;
    };
    Entry& append(QWidget* input, QLabel* errorLabel, FieldValidator validator, std::function<QString()> text);
    void edited(FieldErrorSlot* slot, const QString& text);

    std::vector<Entry> m_entries;
    bool m_validated = false;
    QObject m_connections;  // the edits' connections, gone before the slots they call
};

// The error line under a field: error colour, wraps, at most three lines.
QLabel* makeFieldErrorLabel(QWidget* parent);

// Keeps small widgets inside a line edit, before its text (a fixed prefix) or after it (an eye
// button, an action button), and reserves their room in the text margins.
class LineEditInlays : public QObject {
public:
    explicit LineEditInlays(QLineEdit* edit);

    void setLeading(QWidget* widget);
    void addTrailing(QWidget* widget);
    void place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    QPointer<QWidget> m_leading;
    QList<QPointer<QWidget>> m_trailing;
};
