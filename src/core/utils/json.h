// The JSON value of the wire and of stored records: Boost.JSON keeps key order and int/double.
#pragma once

#include <boost/json/value.hpp>

#include <optional>
#include <string>

class QByteArray;
class QString;

using Json = boost::json::value;
using JsonObject = boost::json::object;
using JsonArray = boost::json::array;

namespace JsonText {

// Parses JSON text; nullopt when it is not valid JSON (never throws).
std::optional<Json> parse(const QByteArray& text);
std::optional<Json> parse(const QString& text);

// The one writer of the app: doubles in shortest round-trip form, whole doubles with ".0".
std::string serialize(const Json& value);
QByteArray toBytes(const Json& value);
QString toString(const Json& value);

}  // namespace JsonText

// Small conversions used by every reader of JSON.
namespace JsonValue {
QString toQString(boost::json::string_view s);
boost::json::string fromQString(const QString& s);
}  // namespace JsonValue
