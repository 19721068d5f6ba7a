#include "core/local/stored_json.h"

#include <QByteArray>
#include <QString>

#include <boost/json.hpp>

namespace StoredJson {

std::optional<JsonObject> object(std::string_view text) {
    if (text.empty()) return std::nullopt;
    boost::system::error_code ec;
    Json value = boost::json::parse(boost::json::string_view(text.data(), text.size()), ec);
    if (ec) return std::nullopt;
    if (JsonObject* map = value.if_object()) return std::move(*map);
    return std::nullopt;
}

std::optional<JsonObject> object(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return object(std::string_view(utf8.constData(), size_t(utf8.size())));
}

}  // namespace StoredJson
