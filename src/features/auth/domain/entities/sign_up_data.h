// The fourteen values of an administrator's sign-up, in the order the wizard sends them. Texts
// are trimmed by the sender, except the password.
#pragma once

#include <QString>

#include <optional>

struct SignUpData {
    QString name;
    QString email;
    QString password;
    QString schoolName;
    std::optional<QString> schoolEmail;
    std::optional<QString> phone;  // the school's phone in full international form
    QString cityId;
    QString commune;
    QString avenue;
    std::optional<QString> number;
    std::optional<double> latitude;
    std::optional<double> longitude;
    std::optional<double> altitude;
    std::optional<QString> regimeUuid;

    bool operator==(const SignUpData&) const = default;
};
