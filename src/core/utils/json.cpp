#include "core/utils/json.h"

#include <QByteArray>
#include <QString>

#include <boost/json.hpp>

#include <charconv>
#include <cmath>

namespace JsonText {

std::optional<Json> parse(const QByteArray& text) {
    boost::system::error_code ec;
    Json value = boost::json::parse(boost::json::string_view(text.constData(), size_t(text.size())), ec);
    if (ec) return std::nullopt;
    return value;
}

std::optional<Json> parse(const QString& text) { return parse(text.toUtf8()); }

namespace {

void writeString(std::string& out, boost::json::string_view s) {
    out.push_back('"');
    for (char c : s) {
        const auto uc = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (uc < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", uc);
                out += buf;
            } else {
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
}

void writeDouble(std::string& out, double d) {
    if (!std::isfinite(d)) {  // JSON has no NaN or infinity
        out += "null";
        return;
    }
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    std::string text(buf, end);
    if (text.find_first_of(".eE") == std::string::npos) text += ".0";
    out += text;
}

void write(std::string& out, const Json& v) {
    switch (v.kind()) {
    case boost::json::kind::null: out += "null"; break;
    case boost::json::kind::bool_: out += v.get_bool() ? "true" : "false"; break;
    case boost::json::kind::int64: out += std::to_string(v.get_int64()); break;
    case boost::json::kind::uint64: out += std::to_string(v.get_uint64()); break;
    case boost::json::kind::double_: writeDouble(out, v.get_double()); break;
    case boost::json::kind::string: writeString(out, v.get_string()); break;
    case boost::json::kind::array: {
        out.push_back('[');
        bool first = true;
        for (const auto& item : v.get_array()) {
            if (!first) out.push_back(',');
            first = false;
            write(out, item);
        }
        out.push_back(']');
        break;
    }
    case boost::json::kind::object: {
        out.push_back('{');
        bool first = true;
        for (const auto& kv : v.get_object()) {
            if (!first) out.push_back(',');
            first = false;
            writeString(out, kv.key());
            out.push_back(':');
            write(out, kv.value());
        }
        out.push_back('}');
        break;
    }
    }
}

}  // namespace

std::string serialize(const Json& value) {
    std::string out;
    write(out, value);
    return out;
}

QByteArray toBytes(const Json& value) {
    const std::string s = JsonText::serialize(value);
    return QByteArray(s.data(), qsizetype(s.size()));
}

QString toString(const Json& value) { return QString::fromUtf8(toBytes(value)); }

}  // namespace JsonText

namespace JsonValue {
QString toQString(boost::json::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
boost::json::string fromQString(const QString& s) {
    const QByteArray utf8 = s.toUtf8();
    return boost::json::string(utf8.constData(), size_t(utf8.size()));
}
}  // namespace JsonValue
