// Phone numbers with the country code 243: stored as "+243" followed by the local digits.
#pragma once

#include <QString>

#include <optional>
#include <utility>

class PhoneNumberUtils {
public:
    PhoneNumberUtils() = delete;

    static inline const QString kCountryCode = QStringLiteral("243");

    // The decimal digits of `text`, everything else removed.
    static QString digits(const QString& text);
    // "+243" and the digits of the local number; the empty text when it holds no digit.
    static QString compose(const QString& localNumber);
    // (country code, local digits) of a stored number: "+243…", "00243…" and "0…" all read.
    static std::pair<QString, QString> parseStored(const QString& stored);
    // None when the local number holds 8 to 12 digits, else the French error message.
    static std::optional<QString> validateLocalNumber(const std::optional<QString>& localNumber);
};
