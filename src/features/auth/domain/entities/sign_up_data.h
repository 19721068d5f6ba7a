// The fourteen values of an administrator's sign-up, in the order the wizard sends them. Texts
// are trimmed by the sender, except the password.
#pragma once

#include "features/auth/domain/entities/postal_address.h"

#include <QString>

#include <optional>

struct SignUpData {
    QString name;
    QString email;
    QString password;
    QString schoolName;
    std::optional<QString> schoolEmail;
    std::optional<QString> phone;  // the school's phone in full international form
    PostalAddress address;  // the school's
    std::optional<QString> regimeUuid;

    bool operator==(const SignUpData&) const = default;
};
