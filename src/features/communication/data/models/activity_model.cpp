/*
 * Converts audit log entries between JSON and ActivityModel, and words them in French for display.
 * The kFields table drives both directions: fromJson walks it to fill a model and toJson walks it
 * to write one, so a field added there is handled by both. Plain fields use the shared
 * RecordFields helpers, while ids, types and the date have their own read and write functions. The
 * display methods work only on the fields already read and supply a French text where one is
 * missing.
 */
#include "features/communication/data/models/activity_model.h"

#include "core/utils/date_time_format.h"
#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "core/utils/record_fields.h"

#include <boost/json.hpp>

#include <QHash>

#include <stdexcept>

namespace {

// The entry's id: a number's integer part, 0 for nothing, an integer text, else the text's
// derived id (entries without a numeric id).
qint64 entryId(const Json& value) {
    if (value.is_number()) return JsonParse::asInt(value).value_or(0);
    const QString text = JsonParse::asText(value).value_or(QString()).trimmed();
    if (text.isEmpty()) return 0;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    // toLongLong accepts whole decimal numbers within 64 bits only: "12" gives 12, while "12.5" or
    // a longer number takes the derived id.
    return ok ? n : JsonParse::derivedId(text);
}

// Unlike entryId, it invents nothing: " 42 " gives 42, but "abc" and an empty text give no value,
// which lets readIdOr try the nested record.
std::optional<qint64> optionalInt(const Json& value) {
    if (value.is_null()) return std::nullopt;
    if (value.is_number()) return JsonParse::asInt(value);
    const QString text = JsonParse::asText(value).value_or(QString()).trimmed();
    if (text.isEmpty()) return std::nullopt;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

using A = ActivityModel;
namespace F = RecordFields;

void readId(A& m, const JsonObject& json, const F::Field<A>&) { m.id = entryId(JsonParse::field(json, "id")); }
void writeId(const A& m, JsonObject& out, const F::Field<A>&) { out["id"] = m.id; }

// The subject's or the causer's type and id: the entry's own key, else the nested record's.
template <std::optional<QString> A::*M>
void readTypeOr(A& m, const JsonObject& json, const F::Field<A>& f) {
    // The entry's own key wins; the nested record is looked at only when that gave nothing, and an
    // empty `altKey` turns the fallback off.
    m.*M = JsonFields::strictText(json, f.key);
    if (!(m.*M) && !f.altKey.empty()) {
        if (const JsonObject* nested = JsonParse::field(json, f.altKey).if_object())
            m.*M = JsonParse::asText(*nested, "type");
    }
}
template <std::optional<QString> A::*M>
void writeText(const A& m, JsonObject& out, const F::Field<A>& f) {
    // Writes the value held by the model, wherever it was read: a "subject_type" found only as the
    // nested subject's "type" comes out under "subject_type".
    out[f.key] = JsonFields::text(m.*M);
}
template <std::optional<qint64> A::*M>
void readIdOr(A& m, const JsonObject& json, const F::Field<A>& f) {
    // Text that is not an integer counts as missing: "subject_id" of "abc" with a nested subject
    // whose id is 7 gives 7.
    m.*M = optionalInt(JsonParse::field(json, f.key));
    if (!(m.*M) && !f.altKey.empty()) {
        if (const JsonObject* nested = JsonParse::field(json, f.altKey).if_object())
            m.*M = optionalInt(JsonParse::field(*nested, "id"));
    }
}
template <std::optional<qint64> A::*M>
void writeInteger(const A& m, JsonObject& out, const F::Field<A>& f) {
    out[f.key] = JsonFields::integer(m.*M);
}

// Every entry is dated: a missing or unreadable "created_at" refuses it.
void readCreatedAt(A& m, const JsonObject& json, const F::Field<A>&) {
    const std::optional<QString> created = JsonFields::strictText(json, "created_at");
    const std::optional<QDateTime> parsed = DateTimeFormat::toLocal(created);
    // An absent text and an unreadable one both end here but get different messages, the second
    // quoting the text. The std::invalid_argument type matters, as the activities data source
    // catches exactly that to report a bad entry.
    if (!parsed) {
        throw std::invalid_argument(
            created ? QStringLiteral("Date invalide pour « created_at » : %1").arg(*created).toStdString()
                    : std::string("Date manquante pour « created_at »."));
    }
    m.createdAt = *parsed;
}
void writeCreatedAt(const A& m, JsonObject& out, const F::Field<A>&) {
    // The model holds local time, so it is converted back to UTC before writing: 10:30 in a UTC+1
    // zone is written as "09:30:00.000Z" after the date.
    out["created_at"] = JsonFields::text(m.createdAt.toUTC().toString(Qt::ISODateWithMs));
}

// Here `altKey` names the nested record a type or id falls back on.
constexpr F::Field<A> kFields[] = {
    {"id", {}, F::None, &readId, &writeId, nullptr},
    F::text<&A::logName>("log_name", F::Strict),
    F::text<&A::description>("description", F::Strict),
    {"subject_type", "subject", F::None, &readTypeOr<&A::subjectType>, &writeText<&A::subjectType>, nullptr},
    {"subject_id", "subject", F::None, &readIdOr<&A::subjectId>, &writeInteger<&A::subjectId>, nullptr},
    F::text<&A::event>("event", F::Strict),
    {"causer_type", {}, F::None, &readTypeOr<&A::causerType>, &writeText<&A::causerType>, nullptr},
    {"causer_id", "causer", F::None, &readIdOr<&A::causerId>, &writeInteger<&A::causerId>, nullptr},
    F::record<&A::properties>("properties"),
    {"created_at", {}, F::None, &readCreatedAt, &writeCreatedAt, nullptr},
    F::record<&A::subject>("subject"),
    F::record<&A::causer>("causer"),
    F::record<&A::school>("school"),
    F::record<&A::degreeSchool>("degree_school"),
};

}  // namespace

ActivityModel ActivityModel::fromJson(const Json& json) { return fromJson(JsonParse::asObjectMap(json)); }

ActivityModel ActivityModel::fromJson(const JsonObject& json) {
    ActivityModel m;
    F::read<A>(m, json, kFields);
    return m;
}

JsonObject ActivityModel::toJson() const { return F::write<A>(*this, kFields); }

QString ActivityModel::causerName() const {
    // Without the nested record the user counts as unknown, even when `causerId` is set.
    if (!causer) return QStringLiteral("Utilisateur inconnu");
    if (auto name = JsonParse::asText(*causer, "name")) return *name;
    if (auto email = JsonParse::asText(*causer, "email")) return *email;
    // A record with neither name nor email falls back on the id: 5 gives "Utilisateur #5", and no
    // id leaves "Utilisateur #".
    return QStringLiteral("Utilisateur #") + (causerId ? QString::number(*causerId) : QString());
}

QString ActivityModel::subjectName() const {
    if (!subject) return QStringLiteral("Ressource");
    const JsonObject* map = &*subject;
    // The subject may be wrapped in its own "data" object; the names are then looked up inside it
    // and the outer keys are ignored.
    if (const JsonObject* inner = JsonParse::field(*map, "data").if_object()) map = inner;
    // Both keys must be present, though not necessarily readable: a part that does not read as
    // text becomes empty and the space between them stays.
    if (map->contains("first_name") && map->contains("last_name")) {
        return JsonParse::asText(*map, "first_name").value_or(QString()) + u' ' +
               JsonParse::asText(*map, "last_name").value_or(QString());
    }
    // The first key present decides, even when its value is unreadable: a "name" that is not text
    // gives "Ressource" and "title" is not tried.
    for (const char* key : {"name", "title", "full_name"}) {
        if (!map->contains(key)) continue;
        return JsonParse::asText(*map, key).value_or(QStringLiteral("Ressource"));
    }
    // With no usable name the subject's id is shown, or the id of the log entry itself when the
    // subject's is unknown.
    return QStringLiteral("Ressource #") + QString::number(subjectId.value_or(id));
}

namespace {
// "de" before a noun with its article, as French writes it: "du cours", "de la section", "de l'élève".
QString ofResource(const QString& withArticle) {
    // The space is part of the test, so "les " does not match "le ". "le cours" loses its first 3
    // characters and becomes "du cours"; "la" and "l'" fall through to plain "de".
    if (withArticle.startsWith(QLatin1String("le "))) return QStringLiteral("du ") + withArticle.mid(3);
    if (withArticle.startsWith(QLatin1String("les "))) return QStringLiteral("des ") + withArticle.mid(4);
    return QStringLiteral("de ") + withArticle;
}
}  // namespace

QString ActivityModel::activityDescription() const {
    // For a log name of "course" and the event "created" the result is "Création du cours"; an
    // unlisted log name gives "Création de la ressource".
    const QString resource = ofResource(resourceTypeName());
    if (event == QLatin1String("created")) return QStringLiteral("Création ") + resource;
    if (event == QLatin1String("updated")) return QStringLiteral("Modification ") + resource;
    if (event == QLatin1String("deleted")) return QStringLiteral("Suppression ") + resource;
    if (event == QLatin1String("restored")) return QStringLiteral("Restauration ") + resource;
    // An event that is missing or not among the four above leaves the server's own description as
    // the text.
    return description;
}

// The lookup uses `logName`, not `subjectType`. Each noun carries its article because ofResource
// needs it to choose between "du" and "de"; a new entry must follow suit.
QString ActivityModel::resourceTypeName() const {
    static const QHash<QString, QString> names{
        {QStringLiteral("student"), QStringLiteral("l'élève")},
        {QStringLiteral("course"), QStringLiteral("le cours")},
        {QStringLiteral("payment"), QStringLiteral("le paiement")},
        {QStringLiteral("registration"), QStringLiteral("l'inscription")},
        {QStringLiteral("evaluation"), QStringLiteral("l'évaluation")},
        {QStringLiteral("announcement"), QStringLiteral("l'annonce")},
        {QStringLiteral("schedule"), QStringLiteral("l'horaire")},
        {QStringLiteral("user"), QStringLiteral("l'utilisateur")},
        {QStringLiteral("degree"), QStringLiteral("la section")},
    };
    // The match is exact and case-sensitive, so "Course" gets the general term.
    return names.value(logName, QStringLiteral("la ressource"));
}
