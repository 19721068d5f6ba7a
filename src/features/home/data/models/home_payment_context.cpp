/*
 * Turns the finance context's JSON into typed records and decides whether a payment belongs to a
 * given class installment. HomePaymentContext::fromJson walks the lists, HomePayment::fromJson
 * reads one payment and passes its nested installment to HomeInstallmentIdentity::fromJson, and
 * matchesClassInstallmentIdentity later compares what those readers kept. An installment may be
 * named by number, by UUID text or by nested object, so the forms are stored side by side instead
 * of being reduced to one.
 */
#include "features/home/data/models/home_payment_context.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"

#include <boost/json.hpp>

#include <QSet>

namespace {

// Numbers and other text that fail the UUID test give none, so a field that may hold either kind
// of id can be probed freely. The calls here pass false for trim: the text is tested and returned
// as received.
std::optional<QString> uuidText(const Json& value, bool trim) {
    auto text = JsonParse::asText(value);
    if (!text) return std::nullopt;
    const QString t = trim ? text->trimmed() : *text;
    return JsonParse::isUuid(t) ? std::optional<QString>(t) : std::nullopt;
}

// The first entry whose key names a uuid or a class installment and whose text is a UUID.
std::optional<QString> scanUuid(const JsonObject& json) {
    for (const auto& entry : json) {
        const QString key = JsonValue::toQString(entry.key()).toLower();
        // The match is by substring on the lowercased key, so "Class_Installment_Ref" qualifies
        // too. With several candidates, the first in the object's own order wins.
        if (!key.contains(QLatin1String("uuid")) && !key.contains(QLatin1String("class_installment"))) continue;
        const auto text = JsonParse::asText(entry.value());
        if (text && !text->isEmpty() && JsonParse::isUuid(*text)) return text;
    }
    return std::nullopt;
}

// A relation given as an object counts by its "id".
qint64 relationId(const Json& value) {
    // {"id": 12} and a bare 12 therefore end up as the same number.
    if (value.is_object()) return JsonParse::modelId(JsonParse::field(value.get_object(), "id"));
    return JsonParse::modelId(value);
}

// The pointers lead into json itself, so the result must not outlive that object; the callers use
// it up within one loop.
QList<const JsonObject*> objectList(const JsonObject& json, std::string_view key) {
    QList<const JsonObject*> out;
    const JsonArray* list = JsonFields::strictList(json, key);
    if (!list) return out;
    for (const Json& item : *list) {
        // One item of the wrong kind rejects the whole list instead of being skipped.
        if (!item.is_object()) JsonFields::throwTypeError(key, "liste d'objets", item);
        out << &item.get_object();
    }
    return out;
}

}  // namespace

HomeInstallmentIdentity HomeInstallmentIdentity::fromJson(const JsonObject& json) {
    // The returned pointers are dropped on purpose: none of these relations is stored, and the
    // calls only make a malformed one throw before anything is read.
    for (const char* key : {"school_year", "payment_installment", "degree_school", "option", "level"})
        JsonFields::strictObject(json, key);
    HomeInstallmentIdentity r;
    r.id = JsonParse::modelId(JsonParse::field(json, "id"));
    r.uuid = JsonParse::uuid(json);
    // The sources go from the most explicit to the loosest, and the first that yields text wins.
    // This one is taken without a UUID test, which is why apiUuid() tests the field again.
    if (!r.uuid) r.uuid = JsonParse::asText(json, "class_installment_uuid");
    if (!r.uuid) r.uuid = uuidText(JsonParse::field(json, "id"), false);
    if (!r.uuid) r.uuid = uuidText(JsonParse::field(json, "class_installment_id"), false);
    if (!r.uuid) r.uuid = scanUuid(json);
    r.classInstallmentUuid = uuidText(JsonParse::field(json, "class_installment_id"), false);
    // With class_installment_id 7 and a valid uuid, the line above gives none and the uuid is
    // copied here, so both fields hold it.
    if (!r.classInstallmentUuid && JsonParse::isUuid(r.uuid)) r.classInstallmentUuid = r.uuid;
    return r;
}

std::optional<QString> HomeInstallmentIdentity::apiUuid() const {
    if (JsonParse::isUuid(uuid)) return uuid;
    if (JsonParse::isUuid(classInstallmentUuid)) return classInstallmentUuid;
    return std::nullopt;
}

// Without a valid UUID, id 12 gives "12" and an unset id gives "0", so the result is not empty in
// that case.
QString HomeInstallmentIdentity::routeId() const { return apiUuid().value_or(QString::number(id)); }

HomePayment HomePayment::fromJson(const JsonObject& json) {
    for (const char* key : {"student", "degree_school", "school_year"}) JsonFields::strictObject(json, key);
    HomePayment p;
    p.amount = JsonParse::asDoubleOr(JsonParse::field(json, "amount"), 0);
    // One field feeds two members: the number serves the id comparison, and the text lets a UUID
    // sent in this place still be matched.
    const Json& installment = JsonParse::field(json, "class_installment_id");
    p.classInstallmentId = relationId(installment);
    p.classInstallmentRef = JsonParse::asText(installment);
    if (const JsonObject* nested = JsonFields::strictObject(json, "class_installment"))
        p.classInstallment = HomeInstallmentIdentity::fromJson(*nested);
    return p;
}

// Tries the plain id, then the payment's text reference, then its nested installment, and last the
// ids derived from UUID keys; the first hit ends the search. An id of 0 means unknown and is kept
// out of the id comparisons, or two unknown ids would match.
bool HomePayment::matchesClassInstallmentIdentity(qint64 id, const QString& routeId,
                                                  const std::optional<QString>& uuid) const {
    if (id != 0 && id == classInstallmentId) return true;
    QStringList keys;  // insertion order matters for the derived-id pass below
    auto addKey = [&keys](const QString& key) {
        const QString k = key.toLower();
        // Route id "12" and id 12 leave a single key, and lowercasing makes UUIDs that differ only
        // in case equal.
        if (!keys.contains(k)) keys << k;
    };
    if (!routeId.isEmpty()) addKey(routeId);
    if (uuid && !uuid->isEmpty()) addKey(*uuid);
    if (id != 0) addKey(QString::number(id));

    if (classInstallmentRef) {
        const QString ref = classInstallmentRef->trimmed().toLower();
        if (!ref.isEmpty() && keys.contains(ref)) return true;
    }
    if (classInstallment) {
        if (id != 0 && id == classInstallment->id) return true;
        if (uuid && classInstallment->uuid && uuid->compare(*classInstallment->uuid, Qt::CaseInsensitive) == 0)
            return true;
        if (classInstallment->routeId().compare(routeId, Qt::CaseInsensitive) == 0) return true;
    }
    // The payment may carry a number derived from a UUID instead of the UUID itself, so each UUID
    // key is derived the same way and compared. Plain numeric keys have nothing to derive and are
    // passed over.
    for (const QString& key : keys)
        if (JsonParse::isUuid(key) && classInstallmentId == JsonParse::derivedId(key)) return true;
    return false;
}

HomePaymentContext HomePaymentContext::fromJson(const JsonObject& json) {
    HomePaymentContext c;
    if (const JsonObject* room = JsonParse::asObjectMapOrNull(JsonParse::field(json, "class_room")))
        c.classRoom = HomeClassRoom::fromJson(*room);
    for (const JsonObject* p : objectList(json, "payments")) c.payments << HomePayment::fromJson(*p);
    // The objects are copied, so the context stays valid after the parsed JSON is gone.
    for (const JsonObject* i : objectList(json, "installments")) c.installments << *i;
    for (const JsonObject* cur : objectList(json, "currencies")) c.currencies << *cur;
    return c;
}
