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

// While one lives on this thread, JsonValue::toQString gives texts up to 31 bytes long that it
// has given before as the same QString (implicitly shared): a list of records reads the same
// status, place, class or date row after row, and each would otherwise be one more block to
// allocate, convert and free. The readers of lists of records open one; an inner one joins the
// outer, and the last to go lets the texts go.
class SharedTexts {
public:
    SharedTexts();
    ~SharedTexts();
    SharedTexts(const SharedTexts&) = delete;
    SharedTexts& operator=(const SharedTexts&) = delete;

    // A list shorter than this repeats too little to be worth the table.
    static constexpr size_t kMinItems = 16;

private:
    bool m_outer = false;
};

}  // namespace JsonText

// Small conversions used by every reader of JSON.
namespace JsonValue {
QString toQString(boost::json::string_view s);
boost::json::string fromQString(const QString& s);
}  // namespace JsonValue
