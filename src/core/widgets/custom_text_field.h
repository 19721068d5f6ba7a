// A labelled text field: the label above, the input below, and an error line under it.
//
// The field owns its input (a QLineEdit, or a QPlainTextEdit when maxLines > 1); the screen reads
// and sets the text through text()/setText(). Its check (validate()) answers the server message
// (externalError) while one stands, else the validator's answer. A server message is shown at once,
// with the error borders and the label in the error colour, and stays until the user edits the
// field: that edit removes it and emits externalErrorCleared(), so the form can drop its key.
//
//     auto* email = new CustomTextField(QStringLiteral("Adresse e-mail"),
//         {.hint = QStringLiteral("nom@ecole.cd"), .validator = [](const QString& t) { return Validators::email(t); },
//          .keyboardType = KeyboardType::emailAddress});
//     auto* count = new CustomTextField(QStringLiteral("Examens"), {.numeric = NumericSpec::count(100)});
//     email->setObjectName(QStringLiteral("emailField"));
//     email->setExternalError(serverErrors.value(QStringLiteral("email")));
//
// Children: "fieldLabel", "input", "fieldError", "passwordToggle" (password fields), "suffixButton".
#pragma once

#include "core/utils/number_input.h"
#include "core/utils/qt_fwd.h"
#include "core/widgets/form_field_support.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

enum class KeyboardType { text, emailAddress, number, decimal, phone, name, url, multiline };

struct CustomTextFieldOptions {
    QString hint;
    FieldValidator validator;
    KeyboardType keyboardType = KeyboardType::text;
    // A password: the text is hidden and an eye button shows it (the open eye while hidden, the
    // crossed-out one while shown); forces one line and replaces the suffix button.
    bool obscureText = false;
    QString prefixIcon;  // icon name, 20 px, before the text (single-line fields)
    QString suffixIcon;  // icon name of a button after the text (single-line fields)
    std::function<void()> onSuffixIconPressed;
    int maxLines = 1;
    // The length the record's field holds (TextBounds); 0: the server's text bound on one line,
    // none on several.
    int maxLength = 0;
    bool enabled = true;
    QList<InputFilter> inputFormatters;
    // Called on every change the user makes, with the (filtered) text.
    std::function<void(const QString&)> onChanged;
    std::optional<QString> externalError;
    // A number field (NumericField): refuses as typed what no number holds, and its check gives
    // the number's message after `validator`'s. Sets the keyboard of the kind.
    std::optional<NumericSpec> numeric;
};

class CustomTextField : public QWidget {
    Q_OBJECT
public:
    using Options = CustomTextFieldOptions;

    CustomTextField(QString label, Options options = {}, QWidget* parent = nullptr);

    QString text() const;
    // Sets the text as the program (not an edit by the user: a server message stays).
    void setText(const QString& text);
    QString label() const;

    void setExternalError(const std::optional<QString>& error);
    std::optional<QString> externalError() const { return m_errors.externalError(); }
    // A number field keeps its number's check after `validator`.
    void setValidator(FieldValidator validator);
    // The field's check without showing it.
    std::optional<QString> check() const { return m_errors.check(text()); }
    // Runs the check and shows its answer under the field; true when valid.
    bool validate();
    // The message under the field now (empty when none).
    QString errorText() const { return m_errors.shownError(); }

    bool isObscured() const { return m_obscured; }
    int lineCount() const { return m_lines; }
    void setFieldEnabled(bool enabled);

    // The input: one of the two is set.
    QLineEdit* lineEdit() const { return m_lineEdit; }
    QPlainTextEdit* plainTextEdit() const { return m_plainEdit; }
    QWidget* input() const;

signals:
    void textChanged(const QString& text);
    void externalErrorCleared();

protected:
    void changeEvent(QEvent* event) override;

private:
    void onUserEdit();
    void applyTheme();
    void setObscured(bool obscured);

    QLabel* m_label;
    QLineEdit* m_lineEdit = nullptr;
    QPlainTextEdit* m_plainEdit = nullptr;
    QToolButton* m_eye = nullptr;
    QToolButton* m_suffix = nullptr;
    QLabel* m_prefixIcon = nullptr;
    QString m_prefixName, m_suffixName;
    QLabel* m_errorLabel;
    FieldErrorSlot m_errors;
    QList<InputFilter> m_filters;
    std::function<void(const QString&)> m_onChanged;
    bool m_obscured;
    int m_lines;
    bool m_programmatic = false;
};
