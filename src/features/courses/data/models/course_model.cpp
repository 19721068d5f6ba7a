#include "features/courses/data/models/course_model.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

namespace {

std::optional<QList<JsonObject>> objectList(const Json& value) {
    auto list = JsonParse::asObjectMapListOrNull(value);
    if (!list) return std::nullopt;
    QList<JsonObject> out;
    for (const JsonObject* o : *list) out.append(*o);
    return out;
}

// The first of `keys` whose value is a list (a later key serves when an earlier one is absent).
std::optional<QList<JsonObject>> firstObjectList(const JsonObject& json, std::initializer_list<std::string_view> keys) {
    for (std::string_view key : keys)
        if (auto list = objectList(JsonParse::field(json, key))) return list;
    return std::nullopt;
}

// A nested record is read leniently: one the model's own reader refuses is left out.
template <typename Model>
std::optional<Model> nested(const JsonObject& json, std::initializer_list<std::string_view> keys) {
    for (std::string_view key : keys) {
        const JsonObject* map = JsonParse::asObjectMapOrNull(JsonParse::field(json, key));
        if (!map) continue;
        try {
            return Model::fromJson(*map);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

void readRelation(const JsonObject& json, std::string_view key, qint64& id, std::optional<QString>& ref) {
    const Json& value = JsonParse::field(json, key);
    id = JsonParse::modelId(value);
    ref = JsonParse::asText(value);
}

std::optional<QString> nestedCourseUuid(const JsonObject& json) {
    for (std::string_view key : {"max_periods", "maxPeriods", "max_exams", "maxExams"}) {
        const JsonArray* list = JsonParse::asListOrNull(JsonParse::field(json, key));
        if (!list) continue;
        for (const Json& item : *list) {
            const JsonObject* map = item.if_object();
            if (!map) continue;
            if (auto text = JsonParse::asText(*map, "course_id"); JsonParse::isUuid(text)) return text;
        }
    }
    return std::nullopt;
}

template <typename Nested>
std::optional<Json> apiRelation(const std::optional<QString>& ref, const std::optional<Nested>& nested, qint64 id) {
    if (JsonParse::isUuid(ref)) return Json(JsonValue::fromQString(*ref));
    if (nested && JsonParse::isUuid(nested->uuid)) return Json(JsonValue::fromQString(*nested->uuid));
    if (id != 0) return Json(id);
    return std::nullopt;
}

Json relationJson(const std::optional<QString>& ref, qint64 id) { return ref ? JsonFields::text(ref) : Json(id); }

Json listJson(const std::optional<QList<JsonObject>>& list) {
    if (!list) return nullptr;
    JsonArray out;
    for (const JsonObject& o : *list) out.push_back(o);
    return out;
}

std::optional<QString> normalizedSchoolId(const std::optional<QString>& id) {
    if (!id) return std::nullopt;
    QString t = id->trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t.toLower().remove(u'-');
}

}  // namespace

CourseModel CourseModel::placeholder(qint64 id, const QString& title) {
    CourseModel c;
    c.id = id;
    c.title = title;
    return c;
}

CourseModel CourseModel::fromJson(const Json& json) { return fromJson(JsonParse::asObjectMap(json)); }

CourseModel CourseModel::fromJson(const JsonObject& json) {
    CourseModel m;
    m.uuid = JsonParse::uuid(json);
    // A present "course_uuid" ends the search, even empty: the server named the course's uuid.
    if (!m.uuid) m.uuid = JsonParse::asText(json, "course_uuid");
    if (!m.uuid)
        if (auto raw = JsonParse::asText(json, "id"); JsonParse::isUuid(raw)) m.uuid = raw;
    if (!m.uuid) m.uuid = scanUuid(json);
    if (!m.uuid) m.uuid = nestedCourseUuid(json);

    if (auto id = JsonParse::asInt(JsonParse::field(json, "id")))
        m.id = *id;
    else if (m.uuid && !m.uuid->isEmpty())
        m.id = JsonParse::derivedId(*m.uuid);

    m.title = JsonParse::asText(json, "title").value_or(QString());
    readRelation(json, "level_id", m.levelId, m.levelRef);
    readRelation(json, "option_id", m.optionId, m.optionRef);
    readRelation(json, "study_domain_id", m.studyDomainId, m.studyDomainRef);
    readRelation(json, "study_sub_domain_id", m.studySubDomainId, m.studySubDomainRef);
    m.degreeSchoolId = JsonParse::asText(json, "degree_school_id");
    const Json& flag = JsonParse::field(json, "is_school_course");
    m.isSchoolCourse = (flag.is_bool() && flag.get_bool()) ||
                       (m.degreeSchoolId && !m.degreeSchoolId->trimmed().isEmpty());
    m.createdAt = JsonParse::asText(json, "created_at");
    m.updatedAt = JsonParse::asText(json, "updated_at");
    m.deletedAt = JsonParse::asText(json, "deleted_at");

    m.level = nested<LevelModel>(json, {"level"});
    m.option = nested<OptionModel>(json, {"option"});
    m.studyDomain = nested<StudyDomainModel>(json, {"study_domain", "studyDomain"});
    m.studySubDomain = nested<StudySubDomainModel>(json, {"study_sub_domain", "studySubDomain"});

    m.lessonJournals = objectList(JsonParse::field(json, "lesson_journals"));
    m.lessonJournalsCount = JsonParse::asInt(JsonParse::field(json, "lesson_journals_count"));
    m.schedules = objectList(JsonParse::field(json, "schedules"));
    m.schedulesCount = JsonParse::asInt(JsonParse::field(json, "schedules_count"));
    m.courseHolders = objectList(JsonParse::field(json, "course_holders"));
    m.maxPeriods = firstObjectList(json, {"max_periods", "maxPeriods"});
    m.maxExams = firstObjectList(json, {"max_exams", "maxExams"});
    return m;
}

JsonObject CourseModel::toJson() const {
    JsonObject o;
    o["id"] = id;
    o["uuid"] = JsonFields::text(uuid);
    o["title"] = JsonFields::text(title);
    o["level_id"] = relationJson(levelRef, levelId);
    o["option_id"] = relationJson(optionRef, optionId);
    o["study_domain_id"] = relationJson(studyDomainRef, studyDomainId);
    o["study_sub_domain_id"] = relationJson(studySubDomainRef, studySubDomainId);
    o["degree_school_id"] = JsonFields::text(degreeSchoolId);
    o["is_school_course"] = isSchoolCourse;
    o["created_at"] = JsonFields::text(createdAt);
    o["updated_at"] = JsonFields::text(updatedAt);
    o["deleted_at"] = JsonFields::text(deletedAt);
    o["level"] = level ? Json(level->toJson()) : Json();
    o["option"] = option ? Json(option->toJson()) : Json();
    o["study_domain"] = studyDomain ? Json(studyDomain->toJson()) : Json();
    o["study_sub_domain"] = studySubDomain ? Json(studySubDomain->toJson()) : Json();
    o["lesson_journals"] = listJson(lessonJournals);
    o["lesson_journals_count"] = JsonFields::integer(lessonJournalsCount);
    o["schedules"] = listJson(schedules);
    o["schedules_count"] = JsonFields::integer(schedulesCount);
    o["course_holders"] = listJson(courseHolders);
    o["max_periods"] = listJson(maxPeriods);
    o["max_exams"] = listJson(maxExams);
    return o;
}

CourseModel CourseModel::copyWith(const Changes& changes) const {
    CourseModel c = *this;
    if (changes.studyDomain) c.studyDomain = changes.studyDomain;
    if (changes.studyDomainId) c.studyDomainId = *changes.studyDomainId;
    if (changes.studyDomainRef) c.studyDomainRef = changes.studyDomainRef;
    if (changes.studySubDomain) c.studySubDomain = changes.studySubDomain;
    if (changes.studySubDomainId) c.studySubDomainId = *changes.studySubDomainId;
    if (changes.studySubDomainRef) c.studySubDomainRef = changes.studySubDomainRef;
    return c;
}

std::optional<QString> CourseModel::scanUuid(const JsonObject& json) {
    for (const auto& entry : json) {
        const QString key = JsonValue::toQString(entry.key()).toLower();
        if (!key.contains(QLatin1String("uuid")) && key != QLatin1String("id") &&
            !key.contains(QLatin1String("course")))
            continue;
        if (auto text = JsonParse::asText(entry.value()); JsonParse::isUuid(text)) return text;
    }
    return std::nullopt;
}

std::optional<QString> CourseModel::apiUuid() const {
    if (JsonParse::isUuid(uuid)) return uuid;
    return std::nullopt;
}

std::optional<Json> CourseModel::apiLevelId() const { return apiRelation(levelRef, level, levelId); }
std::optional<Json> CourseModel::apiOptionId() const { return apiRelation(optionRef, option, optionId); }
std::optional<Json> CourseModel::apiStudyDomainId() const {
    return apiRelation(studyDomainRef, studyDomain, studyDomainId);
}
std::optional<Json> CourseModel::apiStudySubDomainId() const {
    return apiRelation(studySubDomainRef, studySubDomain, studySubDomainId);
}

bool CourseModel::isSchoolLocalCourse() const {
    if (degreeSchoolId && !degreeSchoolId->trimmed().isEmpty()) return true;
    return isSchoolCourse;
}

bool CourseModel::belongsToDegreeSchool(const std::optional<QString>& id) const {
    if (!isSchoolLocalCourse() || !id || id->isEmpty()) return false;
    const auto mine = normalizedSchoolId(degreeSchoolId);
    const auto theirs = normalizedSchoolId(id);
    return mine && theirs && *mine == *theirs;
}
