// The error line under each text field of the agent forms: made with its field, shown by set(),
// and hidden again as soon as the user edits the field.
#pragma once

#include "core/utils/qt_fwd.h"

#include <QMap>
#include <QString>

#include <optional>

class AgentFieldErrors {
public:
    // A text field named `name` with its hidden error line named `<name>Error`, both owned by `owner`.
    QLineEdit* lineEdit(QWidget* owner, const QString& name, const QString& hint);
    // The same for a password: typed hidden, with an eye at its end (named `eyeName`) that shows
    // and hides it again.
    QLineEdit* passwordEdit(QWidget* owner, const QString& name, const QString& hint, const QString& eyeName = {});
    // Shows `message` under `field`, or hides the line when there is none.
    void set(QLineEdit* field, const std::optional<QString>& message) const;
    // Brings the highest error shown in `form` into view (the form's scroll area moves to it) and
    // focuses its field; false when no error is shown.
    bool revealFirst(QWidget* form) const;
    // The error line of `field`; nullptr for a field not made here.
    QLabel* errorOf(QLineEdit* field) const { return m_errors.value(field); }

private:
    QMap<QLineEdit*, QLabel*> m_errors;
};
