#include "features/academic/data/models/study_domain_model.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "core/utils/record_identity.h"

#include <boost/json.hpp>

StudyDomainModel StudyDomainModel::fromJson(const Json& json) { return fromJson(JsonParse::asObjectMap(json)); }

StudyDomainModel StudyDomainModel::fromJson(const JsonObject& json) {
    StudyDomainModel m;
    m.uuid = JsonParse::uuid(json);
    if (auto id = JsonParse::asInt(JsonParse::field(json, "id")))
        m.id = *id;
    else if (m.uuid)
        m.id = JsonParse::derivedId(*m.uuid);
    m.title = JsonFields::strictText(json, "title").value_or(QString());
    m.abbreviation = JsonParse::asText(json, "abbreviation");
    m.order = JsonParse::asInt(JsonParse::field(json, "order"));
    return m;
}

JsonObject StudyDomainModel::toJson() const {
    JsonObject o;
    o["id"] = id;
    o["uuid"] = JsonFields::text(uuid);
    o["title"] = JsonFields::text(title);
    o["abbreviation"] = JsonFields::text(abbreviation);
    o["order"] = JsonFields::integer(order);
    return o;
}

QString StudyDomainModel::routeId() const { return RecordIdentity{id, uuid}.routeId(); }

std::optional<QString> StudyDomainModel::apiUuid() const { return RecordIdentity{id, uuid}.apiUuid(); }

QString StudyDomainModel::apiRouteId() const { return RecordIdentity{id, uuid}.apiRouteId(); }
