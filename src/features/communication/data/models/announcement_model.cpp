/*
 * Turns announcement JSON into records and back, and derives the French texts shown for recipients
 * and dates. Reading and writing both walk the table kFields, whose entries pair a key with a
 * reader and a writer, so a key added there is handled in both directions. The strict readers end
 * in fail() with a text from errorFor(), and the exception leaves fromJson without a record.
 * Parents and replies are announcements themselves, so both directions recurse. The label methods
 * build on each other: one entry gives a label, the distinct labels give a list, and the list
 * gives the summary and the full line.
 */
#include "features/communication/data/models/announcement_model.h"

#include "core/utils/class_labels.h"
#include "core/utils/date_time_format.h"
#include "core/utils/json_parse.h"
#include "core/utils/record_fields.h"
#include "core/utils/record_identity.h"

#include <boost/json.hpp>

#include <QSet>

#include <algorithm>
#include <type_traits>

#include <stdexcept>

namespace {

// Being noreturn, it lets the readers below call it in a branch and carry on as if the check had
// passed.
[[noreturn]] void fail(const char* what) { throw std::invalid_argument(std::string("Annonce illisible : ") + what); }

// Null gives an empty string and only a value of another kind is refused: null reads as "", while
// 12 throws with the given error.
QString requiredText(const JsonObject& json, std::string_view key, const char* error) {
    const Json& value = JsonParse::field(json, key);
    if (value.is_null()) return QString();
    if (!value.is_string()) fail(error);
    return JsonValue::toQString(value.get_string());
}

// The result points into the caller's json rather than to a copy, so it must not outlive that
// object. A null pointer means there is no value; a value of the wrong kind throws instead.
const JsonObject* optionalObject(const JsonObject& json, std::string_view key, const char* error) {
    const Json& value = JsonParse::field(json, key);
    if (value.is_null()) return nullptr;
    if (!value.is_object()) fail(error);
    return &value.get_object();
}

// Only a JSON number passes: 3 is read, while the string "3" throws.
std::optional<qint64> optionalCount(const JsonObject& json, std::string_view key, const char* error) {
    const Json& value = JsonParse::field(json, key);
    if (value.is_null()) return std::nullopt;
    if (!value.is_number()) fail(error);
    return JsonParse::asInt(value);
}

// Null is tested before modelId() so that a relation that was not sent stays empty instead of
// getting an id.
std::optional<qint64> optionalModelId(const JsonObject& json, std::string_view key) {
    const Json& value = JsonParse::field(json, key);
    if (value.is_null()) return std::nullopt;
    return JsonParse::modelId(value);
}

// A missing text and one made only of spaces both come out empty, so callers need a single
// isEmpty() test before they try their next choice.
QString trimmedText(const JsonObject& json, std::string_view key) {
    return JsonParse::asText(json, key).value_or(QString()).trimmed();
}

// The comparison is exact and case-sensitive; the doubled backslashes stand for single ones in the
// received text. An unknown type gives an empty key, which matches no branch in
// formatRecipientLabel.
QString recipientTypeKey(const QString& type) {
    if (type == QLatin1String("App\\Models\\Student")) return QStringLiteral("student");
    if (type == QLatin1String("App\\Models\\ClassRoom")) return QStringLiteral("class_room");
    if (type == QLatin1String("App\\Models\\Option")) return QStringLiteral("option");
    if (type == QLatin1String("App\\Models\\DegreeSchool")) return QStringLiteral("degree_school");
    if (type == QLatin1String("App\\Models\\User")) return QStringLiteral("user");
    return QString();
}

// Goes through recipientTypeKey so that the class names are spelled in one place. A type added
// there also needs a word here, or its entries without a usable recipient get an empty label and
// vanish from the lists.
QString recipientTypeFallback(const QString& type) {
    const QString key = recipientTypeKey(type);
    if (key == QLatin1String("student")) return QStringLiteral("Élève");
    if (key == QLatin1String("class_room")) return QStringLiteral("Classe");
    if (key == QLatin1String("option")) return QStringLiteral("Section");
    if (key == QLatin1String("degree_school")) return QStringLiteral("Programme");
    if (key == QLatin1String("user")) return QStringLiteral("Personnel");
    return QString();
}

// The title wins over the abbreviation, and a blank title counts as missing: {"title": " ",
// "abbreviation": "6e"} gives "6e". Anything but an object gives none.
std::optional<QString> nestedTitle(const Json& value) {
    const JsonObject* object = value.if_object();
    if (!object) return std::nullopt;
    if (QString title = trimmedText(*object, "title"); !title.isEmpty()) return title;
    if (QString abbreviation = trimmedText(*object, "abbreviation"); !abbreviation.isEmpty()) return abbreviation;
    return std::nullopt;
}

// Leaves no trailing space when the name is empty: "Élève" and "" give "Élève", which
// recipientsSummary then does not take for a named student.
QString prefixed(const QString& word, const QString& name) { return name.isEmpty() ? word : word + u' ' + name; }

using A = AnnouncementModel;
namespace F = RecordFields;

// What the refusal of each strictly read key says.
const char* errorFor(std::string_view key) {
    // The last return serves "recipients" and whatever key is not listed, so a new strictly read
    // key needs its own branch to be refused with a fitting text.
    if (key == "title") return "le titre n'est pas un texte";
    if (key == "content") return "le contenu n'est pas un texte";
    if (key == "degree_school") return "la section n'est pas un objet";
    if (key == "sender") return "l'expéditeur n'est pas un objet";
    if (key == "parent") return "l'annonce parente n'est pas un objet";
    if (key == "replies_count") return "le nombre de réponses n'est pas un nombre";
    if (key == "recipients_count") return "le nombre de destinataires n'est pas un nombre";
    if (key == "replies") return "une réponse n'est pas un objet";
    return "un destinataire n'est pas un objet";
}

// A text that must be a JSON string when present; absent, it is empty.
struct RequiredTextIo {
    static std::optional<QString> read(const JsonObject& json, std::string_view key, std::string_view, unsigned) {
        return requiredText(json, key, errorFor(key));
    }
    static Json write(const QString& value) { return Json(JsonValue::fromQString(value)); }
};

// A count that must be a number when present.
struct CountIo {
    static std::optional<qint64> read(const JsonObject& json, std::string_view key, std::string_view, unsigned) {
        return optionalCount(json, key, errorFor(key));
    }
    static Json write(qint64 value) { return Json(value); }
};

// An id of a relation: the derived id of what is sent, none when absent.
struct ModelIdIo {
    static std::optional<qint64> read(const JsonObject& json, std::string_view key, std::string_view, unsigned) {
        return optionalModelId(json, key);
    }
    static Json write(qint64 value) { return Json(value); }
};

// Has the two-argument form that the record entries of kFields take, and picks the refusal text
// from the key itself.
const JsonObject* strictObject(const JsonObject& json, std::string_view key) {
    return optionalObject(json, key, errorFor(key));
}

// Needs its own functions because the field is a plain number, not an optional: the result of
// modelId() goes straight into it, without the null test of optionalModelId.
void readDegreeSchoolId(A& a, const JsonObject& json, const F::Field<A>&) {
    a.degreeSchoolId = JsonParse::modelId(JsonParse::field(json, "degree_school_id"));
}
void writeDegreeSchoolId(const A& a, JsonObject& out, const F::Field<A>&) {
    out["degree_school_id"] = a.degreeSchoolId;
}

// Recurses through fromJson, so a parent is held to the same strict rules and may carry a parent
// of its own. Without one the pointer stays null, which writeParent turns back into a JSON null.
void readParent(A& a, const JsonObject& json, const F::Field<A>& f) {
    if (const JsonObject* parent = strictObject(json, f.key))
        a.parent = std::make_shared<const AnnouncementModel>(AnnouncementModel::fromJson(*parent));
}
void writeParent(const A& a, JsonObject& out, const F::Field<A>& f) {
    out[f.key] = a.parent ? Json(a.parent->toJson()) : Json();
}

// A list whose items must all be objects.
template <typename T, std::optional<QList<T>> A::*M>
void readObjects(A& a, const JsonObject& json, const F::Field<A>& f) {
    // A value that is not a list leaves the field unset, whereas an empty list sets it to an empty
    // QList. Only a wrong item inside a list is an error.
    const JsonArray* items = JsonParse::asListOrNull(JsonParse::field(json, f.key));
    if (!items) return;
    QList<T> list;
    for (const Json& item : *items) {
        if (!item.is_object()) fail(errorFor(f.key));
        // The choice must be made at compile time: a JsonObject is stored as received and has no
        // fromJson, so an ordinary if would not compile for it.
        if constexpr (std::is_same_v<T, JsonObject>)
            list << item.get_object();
        else
            list << T::fromJson(item.get_object());
    }
    a.*M = std::move(list);
}
template <typename T, std::optional<QList<T>> A::*M>
void writeObjects(const A& a, JsonObject& out, const F::Field<A>& f) {
    // Unset is written as null and an empty list as [], which keeps the distinction readObjects
    // makes.
    if (!(a.*M)) {
        out[f.key] = nullptr;
        return;
    }
    JsonArray list;
    for (const T& item : *(a.*M)) {
        if constexpr (std::is_same_v<T, JsonObject>)
            list.emplace_back(item);
        else
            list.emplace_back(item.toJson());
    }
    out[f.key] = std::move(list);
}

// The seventeen keys in the order of the wire form.
const F::Field<A> kFields[] = {
    F::identity<&A::id, &A::uuid>(),
    F::scalar<&A::title, RequiredTextIo, RequiredTextIo>("title", F::None, {}),
    F::scalar<&A::content, RequiredTextIo, RequiredTextIo>("content", F::None, {}),
    F::scalar<&A::parentId, ModelIdIo, ModelIdIo>("parent_id", F::None, {}),
    {"degree_school_id", {}, F::None, &readDegreeSchoolId, &writeDegreeSchoolId, nullptr},
    F::text<&A::senderType>("sender_type"),
    F::scalar<&A::senderId, ModelIdIo, ModelIdIo>("sender_id", F::None, {}),
    F::text<&A::createdAt>("created_at"),
    F::text<&A::updatedAt>("updated_at"),
    F::record<&A::degreeSchool, &strictObject>("degree_school"),
    F::record<&A::sender, &strictObject>("sender"),
    {"parent", {}, F::None, &readParent, &writeParent, nullptr},
    F::scalar<&A::repliesCount, CountIo, CountIo>("replies_count", F::None, {}),
    F::scalar<&A::recipientsCount, CountIo, CountIo>("recipients_count", F::None, {}),
    {"replies",
     {},
     F::None,
     &readObjects<AnnouncementModel, &A::replies>,
     &writeObjects<AnnouncementModel, &A::replies>,
     nullptr},
    {"recipients",
     {},
     F::None,
     &readObjects<JsonObject, &A::recipients>,
     &writeObjects<JsonObject, &A::recipients>,
     nullptr},
};

}  // namespace

// Checks the kind once, then hands over to the object overload, which does the reading.
AnnouncementModel AnnouncementModel::fromJson(const Json& json) {
    const JsonObject* object = json.if_object();
    if (!object) fail("objet JSON attendu");
    return fromJson(*object);
}

AnnouncementModel AnnouncementModel::fromJson(const JsonObject& json) {
    AnnouncementModel a;
    // Fields start from their defaults, and a throwing reader abandons the local record, so no
    // caller gets a half-filled one.
    F::read<A>(a, json, kFields);
    return a;
}

JsonObject AnnouncementModel::toJson() const { return F::write<A>(*this, kFields); }

// The parameters start with the class but compose() takes level, option, class. With class "A",
// level "6e" and option "Latin" the label is "6e Latin A"; with all three empty it is "Classe".
QString AnnouncementModel::formatClassRoomRecipientLabel(const QString& classTitle, const QString& levelTitle,
                                                         const QString& optionTitle) {
    const QString label = ClassLabels::compose(levelTitle, optionTitle, classTitle);
    return label.isEmpty() ? QStringLiteral("Classe") : label;
}

// Names one recipient by its kind. A nested recipient without a usable name still gives the bare
// word, such as "Élève"; an entry with no nested recipient, or one of an unknown kind, is labelled
// from "recipient_type" alone. The result can be empty, and recipientDisplayLabels drops such
// entries.
QString AnnouncementModel::formatRecipientLabel(const JsonObject& entry) {
    const QString type = JsonParse::asText(entry, "recipient_type").value_or(QString());
    const JsonObject* recipient = JsonParse::asObjectMapOrNull(JsonParse::field(entry, "recipient"));
    const std::optional<QString> ownType = recipient ? JsonParse::asText(*recipient, "type") : std::nullopt;
    // The nested object's own "type" takes precedence and is compared with the short keys, such as
    // "class_room"; the mapped "recipient_type" serves only when it is missing.
    const QString kind = ownType ? *ownType : recipientTypeKey(type);
    if (recipient) {
        if (kind == QLatin1String("student")) {
            QString name = trimmedText(*recipient, "name");
            // A student without a name is identified by the registration number, so that the label
            // does not shrink to "Élève" while something more precise is known.
            if (name.isEmpty()) name = JsonParse::asText(*recipient, "registration_number").value_or(QString());
            return prefixed(QStringLiteral("Élève"), name);
        }
        if (kind == QLatin1String("class_room"))
            return formatClassRoomRecipientLabel(
                trimmedText(*recipient, "title"),
                nestedTitle(JsonParse::field(*recipient, "level")).value_or(QString()),
                nestedTitle(JsonParse::field(*recipient, "option")).value_or(QString()));
        if (kind == QLatin1String("option")) {
            QString name = trimmedText(*recipient, "title");
            if (name.isEmpty()) name = trimmedText(*recipient, "abbreviation");
            return prefixed(QStringLiteral("Section"), name);
        }
        if (kind == QLatin1String("degree_school"))
            return prefixed(QStringLiteral("Programme"), trimmedText(*recipient, "title"));
        if (kind == QLatin1String("user"))
            return prefixed(QStringLiteral("Personnel"), trimmedText(*recipient, "name"));
    }
    // Uses "recipient_type", not kind, so an unknown own type can still yield a general word.
    return recipientTypeFallback(type);
}

QStringList AnnouncementModel::recipientDisplayLabels() const {
    QStringList labels;
    if (!recipients) return labels;
    // The set only answers whether a label was seen; the list keeps the order. Equality is by
    // text, so two students with the same name share one label and count once in the summary.
    QSet<QString> seen;
    for (const JsonObject& entry : *recipients) {
        const QString label = formatRecipientLabel(entry);
        if (label.isEmpty() || seen.contains(label)) continue;
        seen.insert(label);
        labels << label;
    }
    return labels;
}

QString AnnouncementModel::recipientsSummary() const {
    const QStringList labels = recipientDisplayLabels();
    const qsizetype n = labels.size();
    if (n == 0) {
        // Reached when no entry gave a label. The count sent by the server goes first, then the
        // list's length: three entries of unknown type without a count give "3 destinataire(s)". A
        // count of zero or less is shown as not specified.
        std::optional<qint64> count = recipientsCount;
        if (!count && recipients) count = recipients->size();
        if (!count || *count <= 0) return QStringLiteral("Destinataires non précisés");
        return QString::number(*count) + QStringLiteral(" destinataire(s)");
    }
    if (n == 1) return labels.first();
    // The trailing space matters: it excludes a bare "Élève", and its length is what mid() cuts
    // off to leave the name.
    const QString student = QStringLiteral("Élève ");
    const bool allStudents =
        std::all_of(labels.cbegin(), labels.cend(), [&](const QString& l) { return l.startsWith(student); });
    // Two names are shown and the rest counted, so four students A, B, C and D give "Élèves : A, B
    // et 2 autres". Two students skip this form, as n - 2 would be 0, and read "Élève A et Élève
    // B".
    if (allStudents && n >= 3)
        return QStringLiteral("Élèves : ") + labels[0].mid(student.size()) + QStringLiteral(", ") +
               labels[1].mid(student.size()) + QStringLiteral(" et ") + QString::number(n - 2) +
               QStringLiteral(" autres");
    if (n == 2) return labels[0] + QStringLiteral(" et ") + labels[1];
    return labels[0] + QStringLiteral(", ") + labels[1] + QStringLiteral(" et ") + QString::number(n - 2) +
           QStringLiteral(" autre(s)");
}

QString AnnouncementModel::recipientsFullList() const {
    const QStringList labels = recipientDisplayLabels();
    // With no labels, recipientsSummary can only return its count or its "non précisés" text, so
    // the line is not left blank.
    return labels.isEmpty() ? recipientsSummary() : labels.join(QStringLiteral(", "));
}

QString AnnouncementModel::formattedDate() const {
    // An empty result from the formatter means there is no date to show; the raw text is then
    // used, and a missing date ends as an empty string.
    const QString date = DateTimeFormat::formatDate(createdAt);
    return date.isEmpty() ? createdAt.value_or(QString()).trimmed() : date;
}

QString AnnouncementModel::formattedDateTime() const {
    const QString date = DateTimeFormat::format(createdAt);
    return date.isEmpty() ? createdAt.value_or(QString()).trimmed() : date;
}

// This and the next two methods build a RecordIdentity on the spot from id and uuid, so the choice
// between the two ids is made there and nothing is cached that a changed field could leave stale.
QString AnnouncementModel::routeId() const { return RecordIdentity{id, uuid}.routeId(); }

std::optional<QString> AnnouncementModel::apiUuid() const { return RecordIdentity{id, uuid}.apiUuid(); }

QString AnnouncementModel::apiRouteId() const { return RecordIdentity{id, uuid}.apiRouteId(); }
