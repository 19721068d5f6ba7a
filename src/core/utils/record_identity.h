// The identity every record model carries: the server's numeric id and its UUID, with the route
// ids derived from them. Requests name records by UUID; the numeric id (derived from the UUID
// when the JSON has none) serves inside the app only: matching, lists, selections, caches.
#pragma once

#include "core/utils/json.h"

#include <QString>

#include <optional>
#include <string_view>

struct RecordIdentity {
    qint64 id = 0;                // 0 when not known
    std::optional<QString> uuid;  // as read, also when it fails the UUID test

    // `uuid` when it passes the UUID test.
    std::optional<QString> apiUuid() const;
    // `uuid` when present (untested), else the id in decimal.
    QString routeId() const;
    // `apiUuid` when there is one, else `routeId`.
    QString apiRouteId() const;

    // Reads "id" (else the id derived from the UUID) and the UUID: JsonParse::uuid, else the
    // model's own key (`uuidKey`, "degree_uuid"), else the first entry, in the map's order, whose
    // lower-case key holds "uuid", is "id" or holds `word` ("degree") and whose text is a UUID.
    static RecordIdentity fromJson(const JsonObject& json, std::string_view uuidKey = {}, std::string_view word = {});
    // The numeric id of a record whose UUID was read as `uuid`: "id" when it reads as an integer,
    // else the id derived from `uuid`, else 0.
    static qint64 idFromJson(const JsonObject& json, const std::optional<QString>& uuid);

    bool operator==(const RecordIdentity&) const = default;
};

// A relation of a record ("level_id"): the related record's numeric id and its reference as the
// server sent it (a UUID when known).
struct RelationRef {
    qint64 id = 0;
    std::optional<QString> ref;

    // Reads `key` ("level_id"): a number, a text or an object. A blank reference falls back to
    // the nested record under `nestedKey` ("level") when given. With `uuidOnly`, a reference
    // that fails the UUID test is not kept.
    static RelationRef fromJson(const JsonObject& json, std::string_view key, std::string_view nestedKey = {},
                                bool uuidOnly = false);

    // What a model writes under the relation key: the reference when present, else the id.
    Json toJson() const;

    bool operator==(const RelationRef&) const = default;
};
