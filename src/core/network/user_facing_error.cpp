/*
 * Gives the text to show for an error in three forms: an exception, an exception pointer or a
 * plain text. All but the offline case and the bare fallback pass through sanitize(), which strips
 * the prefix, falls back when nothing is left, then rewords connection errors in local mode and
 * translates known English texts. A text that matches none of these is shown as it came.
 */
#include "core/network/user_facing_error.h"

#include "core/network/api_base_url_service.h"
#include "core/network/api_exception.h"
#include "core/utils/static_text.h"

namespace {
constexpr StaticText kSchoolWifi =
    u"Impossible de joindre le serveur de l'école. Vérifiez que vous êtes sur le Wi‑Fi de l'établissement.";
constexpr StaticText kUnreadable = u"Réponse du serveur illisible. Réessayez Générer.";
}  // namespace

QString UserFacingError::message(const std::exception& error, const QString& fallback) {
    if (const auto* api = dynamic_cast<const ApiException*>(&error)) {
        // Tested before the message is read: an offline failure has its own fixed text, whatever
        // the exception says.
        if (api->isOffline()) return ApiException::kNotOnDeviceText;
        return sanitize(api->message(), fallback);
    }
    return sanitize(QString::fromUtf8(error.what()), fallback);
}

QString UserFacingError::message(const std::exception_ptr& error, const QString& fallback) {
    // Rethrowing a null pointer is undefined, so this test must stay ahead of the rethrow, which
    // is the way to reach the exception's type.
    if (!error) return fallback;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return message(e, fallback);
    } catch (...) {
        return fallback;
    }
}

QString UserFacingError::message(const QString& text, const QString& fallback) { return sanitize(text, fallback); }

QString UserFacingError::sanitize(QString text, const QString& fallback) {
    text = text.trimmed();
    // Removed as often as it is repeated: "Exception: Exception: Refus" becomes "Refus", and
    // "Exception:" alone becomes empty and gives the fallback.
    static const QString prefix = QStringLiteral("Exception:");
    while (text.startsWith(prefix)) text = text.mid(prefix.size()).trimmed();
    if (text.isEmpty()) return fallback;
    return localizeCommonEnglish(rewriteLocalConnectionMessage(text));
}

QString UserFacingError::rewriteLocalConnectionMessage(const QString& text) {
    if (!ApiBaseUrlService::instance().isLocalMode()) return text;
    const QString lower = text.toLower();
    if (lower.contains(QLatin1String("connexion internet")) || lower.contains(QLatin1String("check your internet")) ||
        lower.contains(QLatin1String("network error"))) {
        return kSchoolWifi;
    }
    return text;
}

QString UserFacingError::localizeCommonEnglish(const QString& text) {
    const QString lower = text.toLower();
    const auto has = [&lower](const char* words) { return lower.contains(QLatin1String(words)); };
    // Both words are needed: "name has already been taken" matches neither this nor the e-mail
    // case and stays as it is.
    if (has("already been taken") && has("phone")) {
        return QStringLiteral("Ce numéro de téléphone est déjà associé à un compte.");
    }
    if (has("already been taken") && has("email")) return QStringLiteral("Cette adresse e-mail est déjà utilisée.");
    if (has("credentials are incorrect") || has("provided credentials") || has("invalid credentials")) {
        return QStringLiteral("Identifiants incorrects. Vérifiez vos informations de connexion.");
    }
    if (has("null") && has("type")) return QStringLiteral("Impossible de lire les données de la section. Réessayez.");
    if (has("invalid argument")) return kUnreadable;
    if (has("expected json")) return kUnreadable;
    return text;
}
