#include "features/academic/data/models/study_sub_domain_model.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "core/utils/record_identity.h"

#include <boost/json.hpp>

StudySubDomainModel StudySubDomainModel::fromJson(const Json& json) {
    return fromJson(JsonParse::asObjectMap(json));
}

StudySubDomainModel StudySubDomainModel::fromJson(const JsonObject& json) {
    StudySubDomainModel m;
    m.uuid = JsonParse::uuid(json);
    if (auto id = JsonParse::asInt(JsonParse::field(json, "id")))
        m.id = *id;
    else if (m.uuid)
        m.id = JsonParse::derivedId(*m.uuid);
    const Json& domain = JsonParse::field(json, "study_domain_id");
    m.studyDomainId = JsonParse::modelId(domain);
    m.studyDomainRef = JsonParse::asText(domain);
    m.title = JsonFields::strictText(json, {"title", "name"}).value_or(QString());
    m.abbreviation = JsonParse::asText(json, "abbreviation");
    m.order = JsonParse::asInt(JsonParse::field(json, "order"));
    if (const JsonObject* d = JsonFields::strictObject(json, "study_domain")) m.studyDomain = StudyDomainModel::fromJson(*d);
    return m;
}

JsonObject StudySubDomainModel::toJson() const {
    JsonObject o;
    o["id"] = id;
    o["uuid"] = JsonFields::text(uuid);
    o["study_domain_id"] = studyDomainRef ? JsonFields::text(studyDomainRef) : Json(studyDomainId);
    o["title"] = JsonFields::text(title);
    o["abbreviation"] = JsonFields::text(abbreviation);
    o["order"] = JsonFields::integer(order);
    o["study_domain"] = studyDomain ? Json(studyDomain->toJson()) : Json();
    return o;
}

QString StudySubDomainModel::routeId() const { return RecordIdentity{id, uuid}.routeId(); }

std::optional<QString> StudySubDomainModel::apiUuid() const { return RecordIdentity{id, uuid}.apiUuid(); }
