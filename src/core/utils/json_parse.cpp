#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// Where the digits of a decimal literal (sign removed, shape already checked) put its value:
// whether every digit is zero, the power of ten of its first significant digit, and the exponent
// the JSON parser multiplies its digits by (written exponent less the fraction digits).
struct DecimalScale {
    bool zero = true;
    qint64 leading = 0;
    qint64 scaled = 0;
};

DecimalScale decimalScale(std::string_view digits) {
    constexpr qint64 kCap = qint64(1) << 40;  // far beyond any double exponent, far from overflow
    DecimalScale out;
    qint64 intDigits = 0;   // significant digits before the point
    qint64 zerosAfter = 0;  // zeros between the point and the first significant digit
    qint64 fracDigits = 0;
    bool afterPoint = false;
    std::size_t i = 0;
    for (; i < digits.size() && digits[i] != 'e' && digits[i] != 'E'; ++i) {
        const char c = digits[i];
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        if (afterPoint) ++fracDigits;
        if (c != '0') out.zero = false;
        if (!afterPoint && !out.zero) ++intDigits;
        if (afterPoint && out.zero) ++zerosAfter;
    }
    qint64 exponent = 0;
    if (i < digits.size()) {
        bool negative = false;
        std::size_t j = i + 1;
        if (j < digits.size() && (digits[j] == '+' || digits[j] == '-')) negative = digits[j++] == '-';
        for (; j < digits.size(); ++j) exponent = std::min(kCap, exponent * 10 + (digits[j] - '0'));
        if (negative) exponent = -exponent;
    }
    out.leading = intDigits > 0 ? exponent + intDigits - 1 : exponent - zerosAfter - 1;
    out.scaled = exponent - fracDigits;
    return out;
}

std::optional<double> parseDouble(std::string_view text) {
    std::string_view s = trimmed(text);
    const bool plus = !s.empty() && s.front() == '+';
    if (plus) s.remove_prefix(1);
    const bool negative = !plus && !s.empty() && s.front() == '-';
    const std::string_view digits = negative ? s.substr(1) : s;
    // Plain decimal forms only: from_chars would also take "inf", "nan" and hexadecimal.
    if (digits.empty() || !(std::isdigit(static_cast<unsigned char>(digits.front())) || digits.front() == '.'))
        return std::nullopt;
    for (char c : digits)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
            return std::nullopt;
    double out = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::general);
    if (end != s.data() + s.size()) return std::nullopt;
    // The text reads as the same digits sent as a JSON number: beyond the double range is invalid
    // ("1e999"; "0e400", where the parser's 0 × 10^400 is NaN), below it rounds to zero ("1e-999").
    if (ec == std::errc::result_out_of_range) {
        if (decimalScale(digits).leading > 0) return std::nullopt;
        return negative ? -0.0 : 0.0;
    }
    if (ec != std::errc() || !std::isfinite(out)) return std::nullopt;
    if (out == 0) {
        const DecimalScale scale = decimalScale(digits);
        if (scale.zero && scale.scaled > std::numeric_limits<double>::max_exponent10) return std::nullopt;
    }
    return out;
}

std::optional<qint64> truncated(double d) {
    if (!std::isfinite(d)) return std::nullopt;
    const double t = std::trunc(d);
    // 2^63 is exact in a double; anything at or beyond it does not fit.
    if (t >= 9223372036854775808.0 || t < -9223372036854775808.0) return std::nullopt;
    return static_cast<qint64>(t);
}

// ASCII text reads the same in UTF-8 and UTF-16: the readers below work on its bytes and make
// no QString for what they only look at. Other text takes the QString path.
bool isAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

const boost::json::string* asciiString(const Json& value) {
    const boost::json::string* s = value.if_string();
    return s && isAscii(std::string_view(s->data(), s->size())) ? s : nullptr;
}

bool isHex(char16_t u) { return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F'); }

template <class Text>
bool uuidShape(const Text& text) {
    if (text.empty()) return false;
    for (auto c : text)
        if (c == '-') return text.size() >= 36;
    if (text.size() != 32) return false;
    for (auto c : text)
        if (!isHex(char16_t(c))) return false;
    return true;
}

// FNV-1a 64 over UTF-8 bytes, keeping the top 53 bits (see derivedId).
qint64 fnvId(std::string_view utf8) {
    if (utf8.empty()) return 0;
    quint64 h = 14695981039346656037ULL;
    for (char c : utf8) {
        h ^= quint64(static_cast<unsigned char>(c));
        h *= 1099511628211ULL;
    }
    return qint64(h >> 11);
}

// The decimal text of an integer, through the shared texts of a list being read (an id sent as
// a number, row after row).
template <class Integer>
QString integerText(Integer n) {
    char buf[24];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
    return JsonValue::toQString(boost::json::string_view(buf, size_t(end - buf)));
}

// Two texts of `n` bytes each are equal. Keys are short: whole words compared in place cost less
// than a call to memcmp for each key of the same length.
inline bool sameBytes(const char* a, const char* b, size_t n) {
    const auto word = [](const char* p) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    if (n >= 8) {
        for (size_t i = 0; i + 8 < n; i += 8)
            if (word(a + i) != word(b + i)) return false;
        return word(a + n - 8) == word(b + n - 8);  // the last word may overlap the one before
    }
    if (n >= 4) {
        std::uint32_t x, y, u, v;
        std::memcpy(&x, a, 4);
        std::memcpy(&y, b, 4);
        std::memcpy(&u, a + n - 4, 4);
        std::memcpy(&v, b + n - 4, 4);
        return x == y && u == v;
    }
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}

const Json& nullJson() {
    static const Json kNull;
    return kNull;
}

}  // namespace

const Json& JsonParse::field(const JsonObject& map, std::string_view key) {
    // Records are small objects and most keys a reader asks for are absent: one pass comparing
    // lengths first costs less than the object's own look-up; a large one uses its index.
    if (map.size() <= 16) {
        const char* const want = key.data();
        const size_t n = key.size();
        for (const auto& member : map) {
            const boost::json::string_view k = member.key();
            if (k.size() == n && (n == 0 || (k[0] == want[0] && sameBytes(k.data(), want, n)))) return member.value();
        }
        return nullJson();
    }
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

std::optional<qint64> JsonParse::truncate(double value) { return truncated(value); }

qint64 JsonParse::asIntOr(const Json& value, qint64 fallback) { return asInt(value).value_or(fallback); }

std::optional<int> JsonParse::numberAsInt(const Json& value) {
    if (!value.is_int64() && !value.is_uint64() && !value.is_double()) return std::nullopt;
    const std::optional<qint64> v = asInt(value);
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()) return std::nullopt;
    return int(*v);
}

std::optional<double> JsonParse::asDouble(const Json& value) {
    switch (value.kind()) {
        case boost::json::kind::double_:
            // The parser reads a number beyond the double range as an infinity ("1e999") or NaN
            // ("0e400"): it is as invalid as the same number sent as text.
            if (!std::isfinite(value.get_double())) return std::nullopt;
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
            return integerText(value.get_int64());
        case boost::json::kind::uint64:
            return integerText(value.get_uint64());
        case boost::json::kind::bool_:
            return value.get_bool() ? QStringLiteral("true") : QStringLiteral("false");
        case boost::json::kind::double_:
            if (!std::isfinite(value.get_double())) return std::nullopt;  // out of range, as in asDouble
            return JsonText::toString(value);
        default:
            return JsonText::toString(value);  // reals in shortest form, maps and lists as JSON
    }
}

bool JsonParse::isUuid(QStringView text) {
    if (text.isEmpty()) return false;
    if (text.contains(u'-')) return text.size() >= 36;
    if (text.size() != 32) return false;
    for (QChar c : text)
        if (!isHex(c.unicode())) return false;
    return true;
}

std::optional<QString> JsonParse::uuid(const JsonObject& map) {
    for (std::string_view key : {std::string_view("uuid"), std::string_view("id")}) {
        const Json& value = field(map, key);
        if (const boost::json::string* s = asciiString(value)) {
            const std::string_view t = trimmed(std::string_view(s->data(), s->size()));
            if (uuidShape(t)) return QString::fromLatin1(t.data(), qsizetype(t.size()));
            continue;
        }
        // A number's or a boolean's text is never 36 long with a "-" nor 32 hex digits.
        if (value.is_null() || value.is_number() || value.is_bool()) continue;
        const std::optional<QString> text = asText(value);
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
    if (const boost::json::string* s = asciiString(value)) {
        const std::string_view t(s->data(), s->size());
        if (t.find('-') == std::string_view::npos) return 0;
        return fnvId(trimmed(t));
    }
    const std::optional<QString> text = asText(value);
    if (!text || text->isEmpty()) return 0;
    // Any text that failed asInt is not a decimal integer; only UUID-like texts get an id.
    if (text->contains(u'-')) return derivedId(*text);
    return 0;
}

qint64 JsonParse::derivedId(QStringView text) {
    // FNV-1a 64 over the UTF-8 bytes. Its high bits are the well-mixed ones, so the id keeps
    // the top 53: non-negative, and exact wherever the id passes through a double.
    const QStringView t = text.trimmed();
    char ascii[64];
    if (t.size() <= qsizetype(sizeof ascii)) {
        qsizetype n = 0;
        for (QChar c : t) {
            if (c.unicode() >= 0x80) break;
            ascii[n++] = char(c.unicode());
        }
        if (n == t.size()) return fnvId(std::string_view(ascii, size_t(n)));
    }
    const QByteArray utf8 = t.toUtf8();
    return fnvId(std::string_view(utf8.constData(), size_t(utf8.size())));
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
