#include "features/academic/data/models/term_model.h"

#include "features/academic/data/models/academic_record_fields.h"

#include "core/utils/record_identity.h"

#include <boost/json.hpp>

namespace {

using T = TermModel;
namespace F = RecordFields;
namespace A = AcademicFields;

// The term's UUID: its own ("uuid", else a UUID "id"), else the first entry whose key names a
// uuid. Keys that name the degree are skipped: a "degree_id" holding the degree's UUID must not
// become the term's identity (every term of that degree would share it, and its paths).
void readIds(const JsonObject& json, qint64& id, std::optional<QString>& uuid) {
    uuid = JsonParse::uuid(json);
    if (!uuid) {
        for (const auto& entry : json) {
            const QString key = QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size())).toLower();
            if (key.contains(QLatin1String("degree"))) continue;
            if (!key.contains(QLatin1String("uuid")) && key != QLatin1String("id")) continue;
            const std::optional<QString> text = JsonParse::asText(entry.value());
            if (text && JsonParse::isUuid(*text)) {
                uuid = text;
                break;
            }
        }
    }
    id = RecordIdentity::idFromJson(json, uuid);
}

const F::Field<T> kFields[] = {
    F::identity<&T::id, &T::uuid, &readIds>(),
    F::text<&T::title>("title", F::None, "name"),
    F::text<&T::startDate>("start_date"),
    F::text<&T::endDate>("end_date"),
    A::optionalRelation<&T::degreeId, &T::degreeRef>("degree_id"),
    F::text<&T::createdAt>("created_at"),
    F::text<&T::updatedAt>("updated_at"),
    F::text<&T::deletedAt>("deleted_at"),
    A::strictList<&T::periods>("periods"),
    F::integer<&T::periodsCount>("periods_count", F::Strict),
    A::strictList<&T::exams>("exams"),
    F::integer<&T::examsCount>("exams_count", F::Strict),
    F::record<&T::degree>("degree", F::Strict),
};

}  // namespace

TermModel TermModel::fromJson(const JsonObject& json) {
    TermModel m;
    F::read<T>(m, json, kFields);
    return m;
}

TermModel TermModel::fromJson(const Json& json) { return fromJson(JsonParse::asObjectMap(json)); }

JsonObject TermModel::toJson() const { return F::write<T>(*this, kFields); }

QString TermModel::routeId() const { return RecordIdentity{id, uuid}.routeId(); }

std::optional<QString> TermModel::apiUuid() const { return RecordIdentity{id, uuid}.apiUuid(); }

QString TermModel::apiRouteId() const { return RecordIdentity{id, uuid}.apiRouteId(); }

bool TermModel::operator==(const TermModel& other) const { return F::equal<T>(*this, other, kFields); }
