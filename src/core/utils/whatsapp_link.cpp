/*
 * Builds a chat address from the digits and an optional message, and gives none unless the result
 * is an https URL with a host. A test base, when set, replaces the build's.
 */
#include "core/utils/whatsapp_link.h"

#include "core/constants/build_config.h"

namespace WhatsAppLink {

namespace {
std::optional<QString>& baseOverride() {
    static std::optional<QString> base;
    return base;
}
}  // namespace

std::optional<QUrl> chatUrl(const QString& digits, const QString& message) {
    if (digits.isEmpty()) return std::nullopt;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9') return std::nullopt;
    QString base = baseOverride().value_or(QString::fromUtf8(BuildConfig::kWhatsAppChatBaseUrl)).trimmed();
    while (base.endsWith(u'/')) base.chop(1);
    if (base.isEmpty()) return std::nullopt;
    // The message is percent-encoded before the URL is parsed, so an "&" in it travels as "%26"
    // and cannot start another query parameter.
    QByteArray encoded = base.toUtf8() + '/' + digits.toLatin1();
    if (!message.isEmpty()) encoded += "?text=" + QUrl::toPercentEncoding(message);
    const QUrl url = QUrl::fromEncoded(encoded, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("https") || url.host().isEmpty()) return std::nullopt;
    return url;
}

void setBaseForTests(std::optional<QString> base) { baseOverride() = std::move(base); }

}  // namespace WhatsAppLink
