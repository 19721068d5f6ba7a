#include "core/network/school_local_qr_payload.h"

#include "core/network/api_base_url_service.h"
#include "core/utils/json.h"
#include "core/utils/json_parse.h"
#include "core/utils/static_text.h"

#include <QHash>
#include <QList>
#include <QStringTokenizer>
#include <QUrl>

#include <stdexcept>
#include <utility>

namespace {

constexpr StaticText kApiSuffix = u"/api/v1";

QString normalize(const QString& url) { return ApiBaseUrlService::normalize(url); }

// `url` is `text` as parsed (tolerant), for callers that go on to read its parts.
bool looksLikeHttpUrl(const QString& text, const QUrl& url) {
    // A control character (a NUL, an escape, a vertical tab) has no place in an address. Blanks at
    // either end and before the trailing slashes go with normalizing; one left inside would be
    // taken, then written into the QR code's launch URL in a form that no longer reads back.
    const QString normalized = normalize(text);
    for (const QChar c : normalized)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool looksLikeHttpUrl(const QString& text) { return looksLikeHttpUrl(text, QUrl(text, QUrl::TolerantMode)); }

using QueryItems = QList<std::pair<QString, QString>>;

QString decodeFormComponent(QStringView text) {
    // "+" is a space; it is never part of a character's UTF-8 bytes, so it is replaced in those.
    QByteArray utf8 = text.toUtf8();
    utf8.replace('+', ' ');
    if (!utf8.contains('%')) return QString::fromUtf8(utf8);  // what decoding would give, without its copy
    return QUrl::fromPercentEncoding(utf8);
}

QString encodeFormComponent(const QString& text) {
    // Everything but the unreserved characters is percent-encoded, and a space becomes "+".
    QString out = QString::fromLatin1(QUrl::toPercentEncoding(text));
    out.replace(QLatin1String("%20"), QLatin1String("+"));
    return out;
}

void setItem(QueryItems& items, const QString& key, const QString& value) {
    for (auto& item : items) {
        if (item.first == key) {
            item.second = value;
            return;
        }
    }
    items.append({key, value});
}

// A form-encoded query as ordered, unique keys: a repeated key keeps its first place and its last value.
// Past a few keys, those already met are found through a hash: a scanned code may hold thousands.
QueryItems parseFormQuery(const QString& query) {
    constexpr qsizetype kScannedKeys = 16;
    QueryItems items;
    QHash<QString, qsizetype> placeOf;
    for (const QStringView part : QStringView(query).tokenize(u'&', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq == 0) continue;
        QString key = decodeFormComponent(eq < 0 ? part : part.first(eq));
        QString value = eq < 0 ? QString() : decodeFormComponent(part.sliced(eq + 1));
        qsizetype at = -1;
        if (items.size() <= kScannedKeys) {
            for (qsizetype i = 0; i < items.size() && at < 0; ++i)
                if (items[i].first == key) at = i;
        } else {
            if (placeOf.isEmpty())
                for (qsizetype i = 0; i < items.size(); ++i) placeOf.insert(items[i].first, i);
            at = placeOf.value(key, -1);
        }
        if (at >= 0) {
            items[at].second = std::move(value);
            continue;
        }
        if (!placeOf.isEmpty()) placeOf.insert(key, items.size());
        items.append({std::move(key), std::move(value)});
    }
    return items;
}

std::optional<QString> itemValue(const QueryItems& items, const QString& key) {
    for (const auto& item : items) {
        if (item.first == key) return item.second;
    }
    return std::nullopt;
}

std::optional<SchoolLocalQrPayload> fromJsonText(const QString& text) {
    const std::optional<Json> json = JsonText::parse(text);
    if (!json || !json->is_object()) return std::nullopt;
    const JsonObject& map = json->get_object();
    if (const auto type = JsonParse::asText(map, "type"); type && *type != SchoolLocalQrPayload::kType) {
        return std::nullopt;
    }
    const QString api = JsonParse::asText(map, "api").value_or(QString()).trimmed();
    if (!looksLikeHttpUrl(api)) return std::nullopt;
    std::optional<QString> web;
    if (const QString w = JsonParse::asText(map, "web").value_or(QString()).trimmed(); looksLikeHttpUrl(w)) {
        web = normalize(w);
    }
    return SchoolLocalQrPayload{normalize(api), web, JsonParse::asText(map, "school_id"),
                                JsonParse::asText(map, "school_name")};
}

std::optional<SchoolLocalQrPayload> fromUrlText(const QString& text) {
    const QUrl url(text, QUrl::TolerantMode);
    if (!looksLikeHttpUrl(text, url)) return std::nullopt;
    const QueryItems items = parseFormQuery(url.query(QUrl::FullyEncoded));
    const QString localApi = itemValue(items, QStringLiteral("local_api")).value_or(QString()).trimmed();
    if (localApi.isEmpty() || !looksLikeHttpUrl(localApi)) return SchoolLocalQrPayload{normalize(text), {}, {}, {}};

    // The web app's address is the scanned one without its query, fragment or credentials.
    QUrl web;
    web.setScheme(url.scheme());
    web.setHost(url.host());
    if (url.port() != -1) web.setPort(url.port());
    web.setPath(url.path(QUrl::FullyEncoded), QUrl::TolerantMode);
    return SchoolLocalQrPayload{normalize(localApi), normalize(web.toString(QUrl::FullyEncoded)),
                                itemValue(items, QStringLiteral("school_id")),
                                itemValue(items, QStringLiteral("school_name"))};
}

bool hasText(const std::optional<QString>& s) { return s && !s->isEmpty(); }

// Whether the JSON form is within the limit whatever its texts hold: a character is written as six
// at most ("\u001f"), around them the names and punctuation take under a hundred and twenty.
bool surelyFits(const SchoolLocalQrPayload& p) {
    constexpr qsizetype kFrame = 120;
    const qsizetype texts = p.localApiBaseUrl.size() + p.localWebBaseUrl.value_or(QString()).size() +
                            p.schoolId.value_or(QString()).size() + p.schoolName.value_or(QString()).size();
    return kFrame + 6 * texts <= SchoolLocalQrPayload::kMaxLength;
}

// The base of the launch URL: the web address, else the API address with "/api/v1" made "/app".
std::optional<QString> launchBase(const SchoolLocalQrPayload& p) {
    const QString web = p.localWebBaseUrl ? p.localWebBaseUrl->trimmed() : QString();
    if (!web.isEmpty()) return web;
    const QString api = p.localApiBaseUrl.trimmed();
    if (api.endsWith(kApiSuffix)) return api.chopped(kApiSuffix.size()) + QStringLiteral("/app");
    return std::nullopt;
}

}  // namespace

std::optional<SchoolLocalQrPayload> SchoolLocalQrPayload::tryParse(const QString& raw) {
    if (raw.size() > 4 * kMaxLength) return std::nullopt;  // checked again once trimmed
    const QString text = raw.trimmed();
    if (text.isEmpty() || text.size() > kMaxLength) return std::nullopt;
    try {
        std::optional<SchoolLocalQrPayload> payload = text.startsWith(u'{') ? fromJsonText(text) : fromUrlText(text);
        // What is taken must read back from its own JSON form: an address whose path grows past the
        // limit once percent-encoded is refused here rather than stored and lost on the next read.
        if (payload && !surelyFits(*payload) && payload->encode().size() > kMaxLength) return std::nullopt;
        return payload;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QString SchoolLocalQrPayload::encode() const {
    JsonObject map;
    map["v"] = 1;
    map["type"] = JsonValue::fromQString(kType);
    if (localWebBaseUrl && !localWebBaseUrl->trimmed().isEmpty()) {
        map["web"] = JsonValue::fromQString(normalize(*localWebBaseUrl));
    }
    map["api"] = JsonValue::fromQString(normalize(localApiBaseUrl));
    if (hasText(schoolId)) map["school_id"] = JsonValue::fromQString(*schoolId);
    if (hasText(schoolName)) map["school_name"] = JsonValue::fromQString(*schoolName);
    return JsonText::toString(map);
}

std::optional<QString> SchoolLocalQrPayload::buildLocalWebLaunchUrl() const {
    const std::optional<QString> base = launchBase(*this);
    if (!base) return std::nullopt;
    const QUrl url(normalize(*base), QUrl::TolerantMode);
    if (!url.isValid()) {
        throw std::invalid_argument(("Adresse web de l'école invalide : " + url.errorString()).toStdString());
    }
    QueryItems items = parseFormQuery(url.query(QUrl::FullyEncoded));
    setItem(items, QStringLiteral("local_api"), normalize(localApiBaseUrl));
    setItem(items, QStringLiteral("local_mode"), QStringLiteral("1"));
    if (hasText(schoolId)) setItem(items, QStringLiteral("school_id"), *schoolId);
    if (hasText(schoolName)) setItem(items, QStringLiteral("school_name"), *schoolName);

    QStringList pairs;
    pairs.reserve(items.size());
    for (const auto& [key, value] : items) pairs << encodeFormComponent(key) + u'=' + encodeFormComponent(value);
    QString out = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment).toString(QUrl::FullyEncoded);
    out += u'?' + pairs.join(u'&');
    if (url.hasFragment()) out += u'#' + url.fragment(QUrl::FullyEncoded);
    return out;
}

QString SchoolLocalQrPayload::encodeForQr() const {
    if (launchBase(*this)) return *buildLocalWebLaunchUrl();
    return encode();
}
