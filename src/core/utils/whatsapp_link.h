// The WhatsApp chat link of a telephone number: the click-to-chat address of the build
// (VELTRA_WHATSAPP_CHAT_BASE_URL, the service's standard form by default) followed by the digits
// in international form. None when no link can be made: no digits, or no usable address.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace WhatsAppLink {

// `digits`: the number in international form, digits only (243812345678); `message`, when not
// empty, is sent as the chat's first text ("?text=").
std::optional<QUrl> chatUrl(const QString& digits, const QString& message = {});

// Another click-to-chat address for the tests; none puts the build's back.
void setBaseForTests(std::optional<QString> base);

}  // namespace WhatsAppLink
