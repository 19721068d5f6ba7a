/*
 * Reduces phone text to its digits, then takes off or puts back the country code; no state is kept
 * between calls.
 */
#include "core/utils/phone_number_utils.h"

QString PhoneNumberUtils::digits(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c >= u'0' && c <= u'9') out.append(c);
    return out;
}

QString PhoneNumberUtils::compose(const QString& localNumber) {
    const QString d = digits(localNumber);
    return d.isEmpty() ? QString() : u'+' + kCountryCode + d;
}

std::pair<QString, QString> PhoneNumberUtils::parseStored(const QString& stored) {
    if (stored.trimmed().isEmpty()) return {kCountryCode, QString()};
    QString d = digits(stored);
    // The order matters: "00243812345678" loses "00" here and "243" on the next line, leaving
    // "812345678". With the single-zero test first, it would lose one zero and keep the code.
    if (d.startsWith(QLatin1String("00"))) d = d.mid(2);
    if (d.startsWith(kCountryCode) && d.size() > 3) return {kCountryCode, d.mid(3)};
    if (d.startsWith(u'0') && d.size() >= 2) return {kCountryCode, d.mid(1)};
    return {kCountryCode, d};
}

std::optional<QString> PhoneNumberUtils::validateLocalNumber(const std::optional<QString>& localNumber) {
    // Separators do not count: "812 345 678" is 9 digits and passes.
    const qsizetype count = digits(localNumber.value_or(QString())).size();
    if (count == 0) return QStringLiteral("Le numéro local est requis");
    if (count < 8 || count > 12) return QStringLiteral("Le numéro local doit contenir entre 8 et 12 chiffres");
    return std::nullopt;
}
