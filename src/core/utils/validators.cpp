/*
 * Checks one form field per call and returns the first message that applies, or none. Emptiness is
 * tested before format, length or equality, so a blank field is reported as missing.
 */
#include "core/utils/validators.h"

#include <QRegularExpression>

std::optional<QString> Validators::email(const std::optional<QString>& value) {
    // Tested before trimming: a text of spaces only gets past here and is reported as invalid, not
    // as missing.
    if (!value || value->isEmpty()) return QStringLiteral("Email requis");
    static const QRegularExpression kEmail(QStringLiteral(
        R"(^[a-zA-Z0-9.!#$%&'*+/=?^_`{|}~-]+@[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?(?:\.[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)+$)"));
    // The trimmed text has no final line break, so "$" can only match at its very end.
    if (!kEmail.match(value->trimmed()).hasMatch()) return QStringLiteral("Email invalide");
    return std::nullopt;
}

std::optional<QString> Validators::password(const std::optional<QString>& value) {
    if (!value || value->isEmpty()) return QStringLiteral("Mot de passe requis");
    // The text is not trimmed, so spaces count towards the eight.
    if (value->size() < 8) return QStringLiteral("Le mot de passe doit contenir au moins 8 caractères");
    return std::nullopt;
}

std::optional<QString> Validators::confirmPassword(const std::optional<QString>& value, const QString& password) {
    if (!value || value->isEmpty()) return QStringLiteral("Mot de passe requis");
    if (*value != password) return QStringLiteral("Les mots de passe ne correspondent pas");
    return std::nullopt;
}

std::optional<QString> Validators::name(const QString& value, const QString& subject, int minLength) {
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty()) return subject + QStringLiteral(" est requis");
    // Outer spaces do not count: " Al " has length 2 and fails a minimum of 3.
    if (trimmed.size() < minLength)
        return subject + QStringLiteral(" doit contenir au moins %1 caractères").arg(minLength);
    return std::nullopt;
}
