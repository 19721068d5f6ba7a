#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

std::optional<qint64> parseInt(std::string_view text) {
    std::string_view s = trimmed(text);
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (s.empty() || !std::isdigit(static_cast<unsigned char>(s.front()))) return std::nullopt;
    }
    qint64 out = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, 10);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return out;
}

std::optional<double> parseDouble(std::string_view text) {
    std::string_view s = trimmed(text);
    const bool plus = !s.empty() && s.front() == '+';
    if (plus) s.remove_prefix(1);
    const std::string_view digits = (!plus && !s.empty() && s.front() == '-') ? s.substr(1) : s;
    // Plain decimal forms only: from_chars would also take "inf", "nan" and hexadecimal.
    if (digits.empty() || !(std::isdigit(static_cast<unsigned char>(digits.front())) || digits.front() == '.'))
        return std::nullopt;
    for (char c : digits)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
            return std::nullopt;
    double out = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::general);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(out)) return std::nullopt;
    return out;
}

std::optional<qint64> truncated(double d) {
    if (!std::isfinite(d)) return std::nullopt;
    const double t = std::trunc(d);
    // 2^63 is exact in a double; anything at or beyond it does not fit.
    if (t >= 9223372036854775808.0 || t < -9223372036854775808.0) return std::nullopt;
    return static_cast<qint64>(t);
}

const Json& nullJson() {
    static const Json kNull;
    return kNull;
}

}  // namespace

const Json& JsonParse::field(const JsonObject& map, std::string_view key) {
    const Json* v = map.if_contains(key);
    return v ? *v : nullJson();
}

std::optional<qint64> JsonParse::asInt(const Json& value) {
    switch (value.kind()) {
        case boost::json::kind::null:
            return std::nullopt;
        case boost::json::kind::int64:
            return value.get_int64();
        case boost::json::kind::uint64:
            if (value.get_uint64() > quint64(std::numeric_limits<qint64>::max())) return std::nullopt;
            return qint64(value.get_uint64());
        case boost::json::kind::double_:
            return truncated(value.get_double());
        case boost::json::kind::string: {
            const auto& s = value.get_string();
            return parseInt(std::string_view(s.data(), s.size()));
        }
        default:
            return std::nullopt;  // booleans, lists and maps have no integer text
    }
}

qint64 JsonParse::asIntOr(const Json& value, qint64 fallback) { return asInt(value).value_or(fallback); }

std::optional<double> JsonParse::asDouble(const Json& value) {
    switch (value.kind()) {
        case boost::json::kind::double_:
            return value.get_double();
        case boost::json::kind::int64:
            return double(value.get_int64());
        case boost::json::kind::uint64:
            return double(value.get_uint64());
        case boost::json::kind::string: {
            const auto& s = value.get_string();
            return parseDouble(std::string_view(s.data(), s.size()));
        }
        default:
            return std::nullopt;
    }
}

double JsonParse::asDoubleOr(const Json& value, double fallback) { return asDouble(value).value_or(fallback); }

const JsonObject* JsonParse::asObjectMapOrNull(const Json& value) { return value.if_object(); }

const JsonObject& JsonParse::asObjectMap(const Json& value) {
    if (const JsonObject* map = value.if_object()) return *map;
    throw std::invalid_argument(std::string("Expected JSON object map, got ") + typeName(value));
}

const JsonArray* JsonParse::asListOrNull(const Json& value) { return value.if_array(); }

std::optional<QList<const JsonObject*>> JsonParse::asObjectMapListOrNull(const Json& value) {
    const JsonArray* list = value.if_array();
    if (!list) return std::nullopt;
    QList<const JsonObject*> out;
    out.reserve(qsizetype(list->size()));
    for (const Json& item : *list)
        if (const JsonObject* map = item.if_object()) out.append(map);
    return out;
}

std::optional<QString> JsonParse::asText(const Json& value) {
    switch (value.kind()) {
        case boost::json::kind::null:
            return std::nullopt;
        case boost::json::kind::string:
            return JsonValue::toQString(value.get_string());
        case boost::json::kind::int64:
            return QString::number(value.get_int64());
        case boost::json::kind::uint64:
            return QString::number(value.get_uint64());
        case boost::json::kind::bool_:
            return value.get_bool() ? QStringLiteral("true") : QStringLiteral("false");
        default:
            return JsonText::toString(value);  // reals in shortest form, maps and lists as JSON
    }
}

bool JsonParse::isUuid(QStringView text) {
    if (text.isEmpty()) return false;
    if (text.contains(u'-')) return text.size() >= 36;
    if (text.size() != 32) return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool hex = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
        if (!hex) return false;
    }
    return true;
}

std::optional<QString> JsonParse::uuid(const JsonObject& map) {
    for (std::string_view key : {std::string_view("uuid"), std::string_view("id")}) {
        const std::optional<QString> text = asText(field(map, key));
        if (!text) continue;
        const QString t = text->trimmed();
        if (!t.isEmpty() && isUuid(t)) return t;
    }
    return std::nullopt;
}

QString JsonParse::routeId(const JsonObject& map) {
    if (auto u = uuid(map)) return *u;
    if (auto id = asInt(field(map, "id"))) return QString::number(*id);
    return QString();
}

qint64 JsonParse::modelId(const Json& value) {
    if (auto id = asInt(value)) return *id;
    const std::optional<QString> text = asText(value);
    if (!text || text->isEmpty()) return 0;
    // Any text that failed asInt is not a decimal integer; only UUID-like texts get an id.
    if (text->contains(u'-')) return derivedId(*text);
    return 0;
}

qint64 JsonParse::derivedId(QStringView text) {
    // FNV-1a 64 over the UTF-8 bytes. Its high bits are the well-mixed ones, so the id keeps
    // the top 53: non-negative, and exact wherever the id passes through a double.
    const QByteArray utf8 = text.trimmed().toUtf8();
    if (utf8.isEmpty()) return 0;
    quint64 h = 14695981039346656037ULL;
    for (char c : utf8) {
        h ^= quint64(static_cast<unsigned char>(c));
        h *= 1099511628211ULL;
    }
    return qint64(h >> 11);
}

const char* JsonParse::typeName(const Json& value) {
    switch (value.kind()) {
        case boost::json::kind::null:
            return "Null";
        case boost::json::kind::bool_:
            return "bool";
        case boost::json::kind::int64:
        case boost::json::kind::uint64:
            return "int";
        case boost::json::kind::double_:
            return "double";
        case boost::json::kind::string:
            return "String";
        case boost::json::kind::array:
            return "List";
        case boost::json::kind::object:
            return "Map";
    }
    return "unknown";
}
