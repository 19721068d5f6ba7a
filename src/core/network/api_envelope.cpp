/*
 * Every lookup goes through field, so an answer that is not an object reads as null fields and
 * counts as unsuccessful. dataOrThrow combines the strict success test with a check on the type of
 * data. It returns data by reference or throws an ApiException carrying the chosen text.
 */
#include "core/network/api_envelope.h"

#include "core/utils/json_parse.h"

#include <boost/json.hpp>

namespace ApiEnvelope {

namespace {
const Json& field(const Json& answer, std::string_view key) {
    // Static because the function returns a reference, which must outlive the call.
    static const Json kNull;
    const JsonObject* o = answer.if_object();
    return o ? JsonParse::field(*o, key) : kNull;
}
}  // namespace

bool isSuccess(const Json& answer) {
    const Json& s = field(answer, "success");
    return s.is_bool() && s.get_bool();
}

bool isLenientSuccess(const Json& answer) {
    const Json& s = field(answer, "success");
    if (s.is_bool()) return s.get_bool();
    if (s.is_int64()) return s.get_int64() == 1;
    if (s.is_uint64()) return s.get_uint64() == 1;
    if (s.is_string()) {
        const QString t = JsonValue::toQString(s.get_string());
        return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1");
    }
    // Null, a double such as 1.0 and other types end here as not successful.
    return false;
}

const Json& data(const Json& answer) { return field(answer, "data"); }

QString message(const Json& answer, const QString& fallback) {
    const std::optional<QString> text = JsonParse::asText(field(answer, "message"));
    // Trimming serves only the blank test: "  " gives the fallback, while " Refus " is returned
    // with its spaces.
    return text && !text->trimmed().isEmpty() ? *text : fallback;
}

ApiException refusal(const Json& answer, const QString& fallback) { return ApiException(message(answer, fallback)); }

const Json& dataOrThrow(const Json& answer, const QString& fallback, Need need, Refusal text) {
    const Json& d = data(answer);
    bool met = true;
    switch (need) {
        case Need::Any:
            break;
        case Need::Present:
            met = !d.is_null();
            break;
        case Need::Object:
            met = d.is_object();
            break;
        case Need::List:
            met = d.is_array();
            break;
    }
    // The strict test applies: "success": 1 throws even when data meets the need.
    if (isSuccess(answer) && met) return d;
    if (text == Refusal::FallbackOnly) throw ApiException(fallback);
    throw refusal(answer, fallback);
}

}  // namespace ApiEnvelope
