/*
 * Reads a course from the varied shapes it arrives in and gives its ids back in the form requests
 * need. A field table drives both reading and writing; the identity goes through a chain of
 * fallbacks, from the keys that name the course's uuid down to the records nested in it. The
 * relations are kept as number, text and nested record, and the api getters choose among the three
 * through one shared helper.
 */
#include "features/courses/data/models/course_model.h"

#include "core/utils/json_parse.h"
#include "core/utils/record_fields.h"
#include "core/utils/record_identity.h"

#include <boost/json.hpp>

namespace {

// Last resort of courseIds: the maximum-points rows nested in a course carry its uuid under
// "course_id". Both spellings of each list are tried, and the first text that passes the UUID test
// wins.
std::optional<QString> nestedCourseUuid(const JsonObject& json) {
    for (std::string_view key : {"max_periods", "maxPeriods", "max_exams", "maxExams"}) {
        const JsonArray* list = JsonParse::asListOrNull(JsonParse::field(json, key));
        // A key without a list, like an item that is not an object below, is skipped, so odd data
        // here cannot fail the read.
        if (!list) continue;
        for (const Json& item : *list) {
            const JsonObject* map = item.if_object();
            if (!map) continue;
            if (auto text = JsonParse::asText(*map, "course_id"); JsonParse::isUuid(text)) return text;
        }
    }
    return std::nullopt;
}

// Picks the form of a relation to send: the text as sent if it is a UUID, else the nested record's
// uuid, else the number. With text "12", no nested record and id 12, the text fails the UUID test
// and the number 12 is sent.
template <typename Nested>
std::optional<Json> apiRelation(const std::optional<QString>& ref, const std::optional<Nested>& nested, qint64 id) {
    if (JsonParse::isUuid(ref)) return Json(JsonValue::fromQString(*ref));
    if (nested && JsonParse::isUuid(nested->uuid)) return Json(JsonValue::fromQString(*nested->uuid));
    // 0 is the default of an id that was not read, so it counts as no relation.
    if (id != 0) return Json(id);
    return std::nullopt;
}

// Brings two spellings of a school id to one form: " AB-12 " and "ab12" both become "ab12". A
// blank id gives none, so that two blanks never compare as equal.
std::optional<QString> normalizedSchoolId(const std::optional<QString>& id) {
    if (!id) return std::nullopt;
    QString t = id->trimmed();
    if (t.isEmpty()) return std::nullopt;
    return t.toLower().remove(u'-');
}

// The course's uuid from the first source that names one, and its id: the number sent, else
// derived from that uuid.
void courseIds(const JsonObject& json, qint64& id, std::optional<QString>& uuid) {
    uuid = JsonParse::uuid(json);
    // A present "course_uuid" ends the search, even empty: the server named the course's uuid.
    if (!uuid) uuid = JsonParse::asText(json, "course_uuid");
    // A plain number under "id" fails the UUID test and is left for idFromJson below.
    if (!uuid)
        if (auto raw = JsonParse::asText(json, "id"); JsonParse::isUuid(raw)) uuid = raw;
    // The scan accepts many keys, so it runs only once the keys that name the uuid outright have
    // given nothing.
    if (!uuid) uuid = CourseModel::scanUuid(json);
    if (!uuid) uuid = nestedCourseUuid(json);

    // Runs last because the fallback number is derived from the uuid found above.
    id = RecordIdentity::idFromJson(json, uuid);
}

using C = CourseModel;
namespace F = RecordFields;
// Used for reading and writing alike: a change to a key here changes both directions. Entries with
// a third argument name a second spelling of their key.
constexpr F::Field<C> kFields[] = {
    F::identity<&C::id, &C::uuid, &courseIds>(),
    F::text<&C::title>("title"),
    F::relation<&C::levelId, &C::levelRef>("level_id"),
    F::relation<&C::optionId, &C::optionRef>("option_id"),
    F::relation<&C::studyDomainId, &C::studyDomainRef>("study_domain_id"),
    F::relation<&C::studySubDomainId, &C::studySubDomainRef>("study_sub_domain_id"),
    F::text<&C::degreeSchoolId>("degree_school_id"),
    F::boolean<&C::isSchoolCourse>("is_school_course"),  // a degree school also makes it one (fromJson)
    F::text<&C::createdAt>("created_at"),
    F::text<&C::updatedAt>("updated_at"),
    F::text<&C::deletedAt>("deleted_at"),
    // A malformed nested record is left out rather than losing the course.
    F::record<&C::level>("level", F::Lenient),
    F::record<&C::option>("option", F::Lenient),
    F::record<&C::studyDomain>("study_domain", F::Lenient, "studyDomain"),
    F::record<&C::studySubDomain>("study_sub_domain", F::Lenient, "studySubDomain"),
    F::list<&C::lessonJournals>("lesson_journals"),
    F::integer<&C::lessonJournalsCount>("lesson_journals_count"),
    F::list<&C::schedules>("schedules"),
    F::integer<&C::schedulesCount>("schedules_count"),
    F::list<&C::courseHolders>("course_holders"),
    F::list<&C::maxPeriods>("max_periods", F::None, "maxPeriods"),
    F::list<&C::maxExams>("max_exams", F::None, "maxExams"),
};

}  // namespace

// The relations keep their defaults, so the api getters of a placeholder give none.
CourseModel CourseModel::placeholder(qint64 id, const QString& title) {
    CourseModel c;
    c.id = id;
    c.title = title;
    return c;
}

CourseModel CourseModel::fromJson(const Json& json) { return fromJson(JsonParse::asObjectMap(json)); }

CourseModel CourseModel::fromJson(const JsonObject& json) {
    CourseModel m;
    F::read<C>(m, json, kFields);
    // Only raises the flag, after the table has read "is_school_course": a course that names its
    // school is a school course even if the flag was sent false. A blank school id changes
    // nothing.
    if (m.degreeSchoolId && !m.degreeSchoolId->trimmed().isEmpty()) m.isSchoolCourse = true;
    return m;
}

JsonObject CourseModel::toJson() const { return F::write<C>(*this, kFields); }

CourseModel CourseModel::copyWith(const Changes& changes) const {
    CourseModel c = *this;
    // Number, text and nested record are replaced independently. To move a course to another
    // domain give all three: apiStudyDomainId looks at the text first, so a new number alone would
    // still send the old UUID.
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
        // A matching key whose value is not a UUID does not stop the scan; the next entries are
        // still tried.
        if (auto text = JsonParse::asText(entry.value()); JsonParse::isUuid(text)) return text;
    }
    return std::nullopt;
}

// The uuid field can hold text that is not a UUID, since courseIds takes "course_uuid" untested;
// this gives it out only when it passes the test.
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

// Checks the school id again because copies and hand-built courses do not pass through fromJson,
// where the flag is raised.
bool CourseModel::isSchoolLocalCourse() const {
    if (degreeSchoolId && !degreeSchoolId->trimmed().isEmpty()) return true;
    return isSchoolCourse;
}

bool CourseModel::belongsToDegreeSchool(const std::optional<QString>& id) const {
    if (!isSchoolLocalCourse() || !id || id->isEmpty()) return false;
    const auto mine = normalizedSchoolId(degreeSchoolId);
    const auto theirs = normalizedSchoolId(id);
    // Both sides must be present: a course flagged as a school course but without a school id
    // belongs to no school here.
    return mine && theirs && *mine == *theirs;
}
