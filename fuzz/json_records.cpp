// Server-shaped records: any JSON text read by the tolerant readers, the user model and the paging
// block, which refuse bad values with their documented exceptions and never crash.
#include "fuzz_support.h"

#include "core/utils/json.h"
#include "core/utils/json_parse.h"
#include "core/utils/pagination_meta.h"
#include "features/auth/data/models/user_model.h"

#include <QByteArray>

#include <cmath>
#include <stdexcept>

namespace {

// Every reader on one value, and on the members and items below it (bounded depth).
void readAll(const Json& value, int depth) {
    (void)JsonParse::asInt(value);
    if (const auto d = JsonParse::asDouble(value)) FuzzSupport::check(std::isfinite(*d) || value.is_double(),
                                                                      "a text or an integer reads as a finite number");
    (void)JsonParse::asText(value);
    (void)JsonParse::modelId(value);
    (void)JsonParse::asObjectMapListOrNull(value);
    (void)JsonParse::typeName(value);
    if (depth > 3) return;
    if (const JsonObject* map = JsonParse::asObjectMapOrNull(value)) {
        (void)JsonParse::uuid(*map);
        (void)JsonParse::routeId(*map);
        for (const auto& kv : *map) readAll(kv.value(), depth + 1);
    } else if (const JsonArray* list = JsonParse::asListOrNull(value)) {
        for (const Json& item : *list) readAll(item, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<Json> json = JsonText::parse(bytes);
    if (!json) return 0;
    readAll(*json, 0);

    // What a written value reads back as: the app's writer must give JSON its own parser accepts.
    const std::optional<Json> rewritten = JsonText::parse(JsonText::toBytes(*json));
    FuzzSupport::check(rewritten.has_value(), "the writer's text parses", [&] { return QString::fromUtf8(bytes); });

    try {
        const PaginationMeta meta = PaginationMeta::fromJson(*json);
        (void)PaginationMeta::fromJson(meta.toJson());
    } catch (const std::invalid_argument&) {
        // Documented for a value that is not a map.
    }
    const JsonObject* map = JsonParse::asObjectMapOrNull(*json);
    if (!map) return 0;
    try {
        const UserModel user = UserModel::fromJson(*map);
        const UserModel cached = UserModel::fromJson(user.toJson());
        (void)cached;
    } catch (const std::exception&) {
        // A record the model refuses is an error the data source reports, not a crash.
    }
    return 0;
}
