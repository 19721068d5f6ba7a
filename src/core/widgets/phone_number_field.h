// The local part of a phone number, after the fixed prefix "+243 ". Digits only: every other
// character is dropped as typed. The field edits the line edit of a PhoneNumberInputController
// (which composes and parses full numbers); the prefix is never part of its text. Its check and
// server message work as in CustomTextField.
//
// Children: "phoneNumberLocalField" (the input), "phonePrefix", "fieldError".
#pragma once

#include "core/utils/qt_fwd.h"
#include "core/widgets/form_field_support.h"

#include <QWidget>

#include <functional>
#include <optional>

class PhoneNumberInputController;

struct PhoneNumberFieldOptions {
    bool enabled = true;
    QString hint;          // an example local number of nine digits
    bool isDense = false;  // compact, underlined: for rows of fields
    std::optional<QString> externalError;
    std::function<void(const QString&)> onChanged;
};

class PhoneNumberField : public QWidget {
    Q_OBJECT
public:
    using Options = PhoneNumberFieldOptions;

    PhoneNumberField(PhoneNumberInputController& controller, FieldValidator validator, Options options = {},
                     QWidget* parent = nullptr);

    static constexpr const char* kPrefix = "+243 ";

    QString text() const;
    QLineEdit* lineEdit() const { return m_edit; }

    void setExternalError(const std::optional<QString>& error);
    std::optional<QString> externalError() const { return m_errors.externalError(); }
    std::optional<QString> check() const { return m_errors.check(text()); }
    bool validate();
    QString errorText() const { return m_errors.shownError(); }
    void setFieldEnabled(bool enabled);

signals:
    void externalErrorCleared();

protected:
    void changeEvent(QEvent* event) override;

private:
    void onUserEdit();
    void applyStyle();

    QLineEdit* m_edit;
    QLabel* m_prefix;
    QLabel* m_errorLabel;
    FieldErrorSlot m_errors;
    std::function<void(const QString&)> m_onChanged;
    bool m_dense;
};
