/*
 * Turns the JSON of a class into a typed record and back, and derives the ids and French labels
 * shown for it. Reading settles the UUID first, then the numeric id that may derive from it, then
 * the nested level, option and degree school, whose ids stand in when a relation field is missing.
 * Lists and counts come last, with a count falling back from its own field to the paginator total.
 * The id and label methods recompute from the stored fields at each call, so a changed copy needs
 * no refresh.
 */
#include "features/classes/data/models/class_room_model.h"

#include "core/utils/class_labels.h"
#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "core/utils/person_names.h"
#include "core/utils/json_records.h"
#include "core/utils/record_identity.h"

#include <boost/json.hpp>

#include <QStringList>

namespace {

// A relation held as a number and as sent; a missing ref is filled from the nested record (an
// optional or a box).
template <typename Nested>
void readRelation(const JsonObject& json, std::string_view key, const Nested& nested,
                  qint64& id, std::optional<QString>& ref) {
    // A value that was sent wins over the nested record, and a UUID sent as the value gives a
    // derived id. With level_id missing and a nested level of id 7, id becomes 7 and ref becomes
    // that level's own route id. With neither, id stays what modelId returned.
    const Json& value = JsonParse::field(json, key);
    id = JsonParse::modelId(value);
    ref = JsonParse::asText(value);
    if ((!ref || ref->trimmed().isEmpty()) && nested) {
        id = nested->id;
        ref = nested->apiRouteId();
    } else if (ref && !ref->trimmed().isEmpty() && JsonParse::isUuid(*ref)) {
        id = JsonParse::derivedId(*ref);
    }
}

// The two parts are independent: a plain array fills items alone, and a null value fills neither.
struct PagedList {
    std::optional<QList<JsonObject>> items;
    std::optional<PaginationMeta> meta;
};

// A relation list sent plain or as a paginator object ({"data": [...], "total": ...}).
PagedList readPagedList(const JsonObject& json, std::string_view key) {
    PagedList out;
    const Json& value = JsonParse::field(json, key);
    if (value.is_null()) return out;
    const Json* list = &value;
    if (value.is_object()) {
        const JsonObject& page = value.get_object();
        if (page.contains("data")) {
            out.meta = PaginationMeta::fromJson(page);
            // Still a pointer into json, not a copy; it stays on the whole object when "data" is
            // not an array.
            if (page.at("data").is_array()) list = &page.at("data");
        }
    }
    if (auto objects = JsonParse::asObjectMapListOrNull(*list)) {
        QList<JsonObject> items;
        // The list holds pointers into json, so the objects are copied to outlive it.
        for (const JsonObject* o : *objects) items.append(*o);
        out.items = std::move(items);
    }
    return out;
}

std::optional<qint64> pageTotal(const JsonObject& json, std::string_view key) {
    // Empty when the field is not an object, as with a plain array, so the caller can go on to its
    // next source.
    if (const JsonObject* page = JsonParse::asObjectMapOrNull(JsonParse::field(json, key)))
        return JsonParse::asInt(JsonParse::field(*page, "total"));
    return std::nullopt;
}

Json listJson(const std::optional<QList<JsonObject>>& list) {
    // An absent list is written as null and an empty one as [], which keeps "not sent" apart from
    // "none".
    if (!list) return nullptr;
    JsonArray out;
    for (const JsonObject& o : *list) out.push_back(o);
    return out;
}

// The nested record is asked before the ref as sent. A ref such as "12" fails the UUID test and
// gives nothing, so the caller sees an empty result instead of a numeric id.
template <typename Nested>
std::optional<QString> resolvedApiId(const Nested& nested, const std::optional<QString>& ref) {
    if (nested) {
        if (auto u = nested->apiUuid()) return u;
        if (const QString route = nested->routeId(); JsonParse::isUuid(route)) return route;
    }
    if (ref) {
        if (const QString t = ref->trimmed(); JsonParse::isUuid(t)) return t;
    }
    return std::nullopt;
}

// A blank abbreviation counts as missing; the title returned in its place is not trimmed.
QString abbrevOr(const std::optional<QString>& abbreviation, const QString& title) {
    const QString a = abbreviation.value_or(QString()).trimmed();
    return a.isEmpty() ? title : a;
}

}  // namespace

ClassRoomModel ClassRoomModel::fromJson(const Json& json) { return fromJson(JsonParse::asObjectMap(json)); }

ClassRoomModel ClassRoomModel::fromJson(const JsonObject& json) {
    ClassRoomModel m;
    m.uuid = JsonParse::uuid(json);
    if (!m.uuid) m.uuid = JsonParse::asText(json, "class_room_uuid");
    // Tried after the two exact keys because its key test is loose. The id below takes the UUID
    // found here, so the search must be over before it.
    if (!m.uuid) m.uuid = scanUuid(json);
    m.id = RecordIdentity::idFromJson(json, m.uuid);

    // The nested records must be read before the relations, which borrow their id and route id
    // when the plain field is missing or blank.
    m.level = JsonRecords::lenientRecord<LevelModel>(json, "level");
    m.option = JsonRecords::lenientRecord<OptionModel>(json, "option");
    m.degreeSchool = JsonRecords::lenientRecord<DegreeSchoolModel>(json, "degree_school");
    readRelation(json, "level_id", m.level, m.levelId, m.levelRef);
    readRelation(json, "option_id", m.option, m.optionId, m.optionRef);
    readRelation(json, "degree_school_id", m.degreeSchool, m.degreeSchoolId, m.degreeSchoolRef);

    m.code = JsonFields::strictText(json, "code").value_or(QString());
    m.title = JsonFields::strictText(json, "title").value_or(QString());
    // One field is kept in two forms, as a number and as sent, like the relations above.
    m.userId = JsonParse::asInt(JsonParse::field(json, "user_id"));
    m.userRef = JsonParse::asText(json, "user_id");
    m.createdAt = JsonParse::asText(json, "created_at");
    m.updatedAt = JsonParse::asText(json, "updated_at");
    m.deletedAt = JsonParse::asText(json, "deleted_at");
    if (const JsonObject* t = JsonParse::asObjectMapOrNull(JsonParse::field(json, "teacher"))) m.teacher = *t;

    PagedList regs = readPagedList(json, "registrations");
    m.registrations = std::move(regs.items);
    m.registrationsMeta = regs.meta;
    // A count of 0 is a value and ends the search; only an empty result moves on to the next
    // source. Without either count field, a page of 20 entries with a "total" of 45 gives 45.
    m.registrationsCount = JsonParse::asInt(JsonParse::field(json, "registrations_count"));
    if (!m.registrationsCount) m.registrationsCount = JsonParse::asInt(JsonParse::field(json, "students_count"));
    if (!m.registrationsCount) m.registrationsCount = pageTotal(json, "registrations");
    // A plain array has no total, so its own length is the count: 3 entries give 3.
    if (!m.registrationsCount)
        if (const JsonArray* list = JsonParse::asListOrNull(JsonParse::field(json, "registrations")))
            m.registrationsCount = qint64(list->size());

    PagedList courses = readPagedList(json, "courses");
    m.courses = std::move(courses.items);
    m.coursesMeta = courses.meta;
    m.coursesCount = JsonParse::asInt(JsonParse::field(json, "courses_count"));
    if (!m.coursesCount) m.coursesCount = pageTotal(json, "courses");

    // Read as a plain list, with no paginator form; its count comes from the count field alone.
    if (auto list = JsonParse::asObjectMapListOrNull(JsonParse::field(json, "class_installments"))) {
        QList<JsonObject> items;
        for (const JsonObject* o : *list) items.append(*o);
        m.classInstallments = std::move(items);
    }
    m.classInstallmentsCount = JsonParse::asInt(JsonParse::field(json, "class_installments_count"));
    return m;
}

// The refs as sent and the page metas are not written. A paginated list goes out as a plain array,
// and its total survives only through the matching count field.
JsonObject ClassRoomModel::toJson() const {
    JsonObject o;
    o["id"] = id;
    o["uuid"] = JsonFields::text(uuid);
    o["code"] = JsonFields::text(code);
    o["title"] = JsonFields::text(title);
    o["degree_school_id"] = degreeSchoolId;
    o["level_id"] = levelId;
    o["option_id"] = optionId;
    o["user_id"] = JsonFields::integer(userId);
    o["created_at"] = JsonFields::text(createdAt);
    o["updated_at"] = JsonFields::text(updatedAt);
    o["deleted_at"] = JsonFields::text(deletedAt);
    o["degree_school"] = degreeSchool ? Json(degreeSchool->toJson()) : Json();
    o["level"] = level ? Json(level->toJson()) : Json();
    o["option"] = option ? Json(option->toJson()) : Json();
    o["teacher"] = JsonFields::object(teacher);
    o["registrations"] = listJson(registrations);
    o["registrations_count"] = JsonFields::integer(registrationsCount);
    o["courses"] = listJson(courses);
    o["courses_count"] = JsonFields::integer(coursesCount);
    o["class_installments"] = listJson(classInstallments);
    o["class_installments_count"] = JsonFields::integer(classInstallmentsCount);
    return o;
}

// An empty change means "keep", so a field cannot be cleared this way. A new level, option or
// degree school leaves the stored id and ref as they were, and a new uuid leaves the numeric id.
ClassRoomModel ClassRoomModel::copyWith(const Changes& changes) const {
    ClassRoomModel c = *this;
    if (changes.degreeSchool) c.degreeSchool = changes.degreeSchool;
    if (changes.level) c.level = changes.level;
    if (changes.option) c.option = changes.option;
    if (changes.teacher) c.teacher = changes.teacher;
    if (changes.uuid) c.uuid = changes.uuid;
    return c;
}

std::optional<QString> ClassRoomModel::scanUuid(const JsonObject& json) {
    for (const auto& entry : json) {
        const QString key = JsonValue::toQString(entry.key()).toLower();
        if (!key.contains(QLatin1String("uuid")) && key != QLatin1String("id") &&
            !key.contains(QLatin1String("class_room")))
            continue;
        const QString text = JsonParse::asText(entry.value()).value_or(QString());
        if (!text.isEmpty() && JsonParse::isUuid(text)) return text;
    }
    return std::nullopt;
}

// The identity is built from the current id and uuid at each call, so it follows a uuid replaced
// through copyWith.
QString ClassRoomModel::routeId() const { return RecordIdentity{id, uuid}.routeId(); }

std::optional<QString> ClassRoomModel::apiUuid() const { return RecordIdentity{id, uuid}.apiUuid(); }

QString ClassRoomModel::apiRouteId() const { return RecordIdentity{id, uuid}.apiRouteId(); }

std::optional<QString> ClassRoomModel::resolvedDegreeSchoolApiId() const {
    return resolvedApiId(degreeSchool, degreeSchoolRef);
}
std::optional<QString> ClassRoomModel::resolvedLevelApiId() const { return resolvedApiId(level, levelRef); }
std::optional<QString> ClassRoomModel::resolvedOptionApiId() const { return resolvedApiId(option, optionRef); }

// Both UUIDs are required: a class whose level is known only by a number gives false.
bool ClassRoomModel::canLoadProgramCourses() const {
    return resolvedLevelApiId().has_value() && resolvedOptionApiId().has_value();
}

// Titles come from the nested records alone; a class holding only level or option ids shows just
// its own title.
QString ClassRoomModel::displayClassLabel() const {
    const QString label = ClassLabels::compose(level ? level->title : QString(), option ? option->title : QString(), title);
    return label.isEmpty() ? QStringLiteral("-") : label;
}

QString ClassRoomModel::displayClassAbbrevLabel() const {
    const QString classPart = title.trimmed().isEmpty() ? code : title;
    // A class whose name already says its level or option ("1re année A") does not take its
    // abbreviation before it.
    const auto partOf = [&classPart](const auto& record) {
        // An empty text makes compose leave the part out. A class "A" in a level "1re année"
        // abbreviated "1A", with no option, reads "1A A".
        if (!record) return QString();
        const QString full = record->title.trimmed();
        if (ClassLabels::holdsWords(classPart, full)) return QString();
        return abbrevOr(record->abbreviation, record->title);
    };
    const QString label = ClassLabels::compose(partOf(level), partOf(option), classPart);
    return label.isEmpty() ? QStringLiteral("-") : label;
}

QString ClassRoomModel::classTitleLabel() const {
    if (const QString t = title.trimmed(); !t.isEmpty()) return t;
    if (const QString c = code.trimmed(); !c.isEmpty()) return c;
    return QStringLiteral("-");
}

QString ClassRoomModel::enrolledStudentsLabel() const {
    // The exact count comes first, then the page total, then the length of the list held. When
    // none is known the count stays 0, so an unknown number reads the same as no students.
    qint64 count = 0;
    if (registrationsCount)
        count = *registrationsCount;
    else if (registrationsMeta)
        count = registrationsMeta->total;
    else if (registrations)
        count = registrations->size();
    if (count < 1) return QStringLiteral("Aucun élève inscrit");
    if (count == 1) return QStringLiteral("1 élève inscrit");
    return QString::number(count) + QStringLiteral(" élèves inscrits");
}

std::optional<QString> ClassRoomModel::teacherDisplayName() const {
    if (!teacher) return std::nullopt;
    // The titular as every teacher picker names him (the account's name first).
    const QString name = PersonNames::userDisplayName(*teacher, false);
    if (name.isEmpty()) return std::nullopt;
    return name;
}

// The values are matched by position: both members are text, so a swapped order would still
// compile.
ClassCombinationModel ClassCombinationModel::fromJson(const JsonObject& json) {
    return {JsonParse::asText(json, "level_id").value_or(QString()),
            JsonParse::asText(json, "option_id").value_or(QString())};
}
