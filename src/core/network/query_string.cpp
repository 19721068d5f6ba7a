#include "core/network/query_string.h"

#include "core/utils/json_parse.h"

#include <QUrl>
#include <QUrlQuery>

#include <boost/json.hpp>

namespace {
// QUrlQuery keeps "&", "=" and "+" of a plain value as they are ("+" then reads as a space on the
// server), so keys and values go in already encoded.
QString encoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }
}  // namespace

QUrlQuery QueryString::toUrlQuery(const JsonObject& params) {
    QUrlQuery query;
    for (const auto& entry : params) {
        const std::optional<QString> value = JsonParse::asText(entry.value());
        if (!value) continue;
        query.addQueryItem(encoded(JsonValue::toQString(entry.key())), encoded(*value));
    }
    return query;
}

QUrl QueryString::apply(const QString& url, const JsonObject& params) {
    QUrl out(url);
    QUrlQuery query(out);
    const QUrlQuery extra = toUrlQuery(params);
    for (const auto& item : extra.queryItems(QUrl::FullyEncoded)) query.addQueryItem(item.first, item.second);
    out.setQuery(query);
    return out;
}
