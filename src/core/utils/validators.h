// Checks of the sign-in and sign-up fields: none when valid, else the French message shown
// under the field.
#pragma once

#include <QString>

#include <optional>

class Validators {
public:
    Validators() = delete;

    static std::optional<QString> email(const std::optional<QString>& value);
    static std::optional<QString> password(const std::optional<QString>& value);
    static std::optional<QString> confirmPassword(const std::optional<QString>& value, const QString& password);
    // A name that must be given, at least `minLength` characters once trimmed; `subject` opens
    // the message ("Le nom" gives "Le nom est requis").
    static std::optional<QString> name(const QString& value, const QString& subject, int minLength);
};
