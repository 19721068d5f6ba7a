/*
 * Converts a payment between JSON and typed fields, and decides whether it belongs to a given
 * school year, class installment or student. A payment may name these by integer, by UUID, by
 * nested record, or by an id derived from a UUID, so fromJson keeps an id and a reference text for
 * each relation. The two matching methods for year and installment gather the names of the target
 * in a KeySet, then compare the reference, the nested record and the integer id in turn.
 */
#include "features/fees/data/models/payment_model.h"

#include "features/fees/data/models/fee_json.h"
#include "features/students/data/models/student_grades_json.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"
#include "core/utils/record_identity.h"

#include <boost/json.hpp>

#include <QStringList>

namespace {

// Lower-cased keys in insertion order (the derived-id pass walks them in that order).
class KeySet {
public:
    // Keys are stored in lower case and once each, so a uuid that is also the route id takes one
    // place.
    void add(const QString& key) {
        const QString k = key.toLower();
        if (!m_keys.contains(k)) m_keys << k;
    }
    // The argument must already be in lower case, as the stored keys are: "AB" is not found where
    // add("AB") stored "ab". The callers lower it first.
    bool contains(const QString& key) const { return m_keys.contains(key); }
    // A UUID-shaped key whose derived id is `id`.
    bool derivesTo(qint64 id) const {
        // Plain decimal keys such as "12" are passed over here, as only a UUID has a derived id to
        // compare.
        for (const QString& key : m_keys)
            if (JsonParse::isUuid(key) && id == JsonParse::derivedId(key)) return true;
        return false;
    }

private:
    QStringList m_keys;
};

// A none or blank reference matches nothing. Others are trimmed and lowered first, so " AB-1 "
// finds the key "ab-1".
bool refIn(const std::optional<QString>& ref, const KeySet& keys) {
    if (!ref) return false;
    const QString r = ref->trimmed().toLower();
    return !r.isEmpty() && keys.contains(r);
}

bool filled(const std::optional<QString>& text) { return text && !text->isEmpty(); }

}  // namespace

PaymentModel PaymentModel::fromJson(const Json& json) { return fromJson(JsonParse::asObjectMap(json)); }

PaymentModel PaymentModel::fromJson(const JsonObject& json) {
    PaymentModel m;
    m.id = JsonParse::modelId(JsonParse::field(json, "id"));
    m.uuid = JsonParse::uuid(json);
    // An amount that does not read becomes 0, while `remainingAmount` below stays none, so an
    // unknown remainder is not taken for a settled one.
    m.amount = FeeJson::decimal(JsonParse::field(json, "amount")).value_or(0.0);
    m.remainingAmount = FeeJson::decimal(JsonParse::field(json, "remaining_amount"));
    auto relation = [&json](std::string_view key, qint64& id, std::optional<QString>& ref) {
        const Json& value = JsonParse::field(json, key);
        // An object counts by its "id" here, while the reference takes its route id, so the two
        // may name the same record in different forms.
        id = FeeJson::relationId(value);
        ref = FeeJson::relationRef(value);
    };
    relation("student_id", m.studentId, m.studentRef);
    relation("class_installment_id", m.classInstallmentId, m.classInstallmentRef);
    relation("degree_school_id", m.degreeSchoolId, m.degreeSchoolRef);
    relation("school_year_id", m.schoolYearId, m.schoolYearRef);
    // A blank reference is left as none, which lets receiptNumber test only for presence. " R-7 "
    // is stored as "R-7".
    if (const std::optional<QString> reference = JsonParse::asText(json, "reference");
        reference && !reference->trimmed().isEmpty())
        m.reference = reference->trimmed();
    m.createdAt = JsonParse::asText(json, "created_at");
    m.updatedAt = JsonParse::asText(json, "updated_at");
    m.deletedAt = JsonParse::asText(json, "deleted_at");
    // The nested records are strict: one that is not an object throws, and no payment is returned.
    m.student = JsonRecords::strictRecord<StudentModel>(json, "student");
    m.classInstallment = JsonRecords::strictRecord<ClassInstallmentModel>(json, "class_installment");
    m.degreeSchool = JsonRecords::strictRecord<DegreeSchoolModel>(json, "degree_school");
    m.schoolYear = JsonRecords::strictRecord<SchoolYearModel>(json, "school_year");
    return m;
}

JsonObject PaymentModel::toJson() const {
    JsonObject o;
    // The uuid stands in for the integer id when there is one, so the integer itself is not in the
    // output.
    o["id"] = JsonFields::refOr(uuid, id);
    o["uuid"] = JsonFields::text(uuid);
    o["amount"] = amount;
    o["remaining_amount"] = JsonFields::decimal(remainingAmount);
    o["student_id"] = JsonFields::refOr(studentRef, studentId);
    o["class_installment_id"] = JsonFields::refOr(classInstallmentRef, classInstallmentId);
    o["degree_school_id"] = JsonFields::refOr(degreeSchoolRef, degreeSchoolId);
    o["school_year_id"] = JsonFields::refOr(schoolYearRef, schoolYearId);
    // This key is left out when there is no reference, unlike the nested records below, which are
    // written as null.
    if (reference) o["reference"] = JsonFields::text(reference);
    o["created_at"] = JsonFields::text(createdAt);
    o["updated_at"] = JsonFields::text(updatedAt);
    o["deleted_at"] = JsonFields::text(deletedAt);
    o["student"] = student ? Json(student->toJson()) : Json();
    o["class_installment"] = classInstallment ? Json(classInstallment->toJson()) : Json();
    o["degree_school"] = degreeSchool ? Json(degreeSchool->toJson()) : Json();
    o["school_year"] = schoolYear ? Json(schoolYear->toJson()) : Json();
    return o;
}

std::optional<QString> PaymentModel::apiUuid() const { return RecordIdentity{id, uuid}.apiUuid(); }
QString PaymentModel::routeId() const { return RecordIdentity{id, uuid}.routeId(); }
QString PaymentModel::apiRouteId() const { return RecordIdentity{id, uuid}.apiRouteId(); }
QString PaymentModel::receiptNumber() const { return reference ? *reference : routeId(); }

// Only the nested records change; the ids and references keep their values. Since
// matchesSchoolYear looks at the reference and the integer as well as the nested record, a payment
// given another year can still match its former one. None leaves a record as it is.
PaymentModel PaymentModel::copyWith(const std::optional<StudentModel>& newStudent,
                                    const std::optional<DegreeSchoolModel>& newDegreeSchool,
                                    const std::optional<SchoolYearModel>& newSchoolYear) const {
    PaymentModel copy = *this;
    if (newStudent) copy.student = newStudent;
    if (newDegreeSchool) copy.degreeSchool = newDegreeSchool;
    if (newSchoolYear) copy.schoolYear = newSchoolYear;
    return copy;
}

bool PaymentModel::matchesSchoolYear(const std::optional<SchoolYearModel>& year,
                                     const std::optional<QString>& schoolYearUuid) const {
    // No year means no filter, so each payment passes.
    if (!year) return true;
    KeySet keys;
    if (filled(schoolYearUuid)) keys.add(*schoolYearUuid);
    if (filled(year->uuid)) keys.add(*year->uuid);
    // The route id is added without a test; when it repeats the uuid, KeySet drops it.
    keys.add(year->routeId());

    if (refIn(schoolYearRef, keys)) return true;
    if (schoolYear) {
        if (schoolYear->id == year->id) return true;
        if (year->uuid && schoolYear->uuid && year->uuid->compare(*schoolYear->uuid, Qt::CaseInsensitive) == 0)
            return true;
        if (keys.contains(schoolYear->routeId().toLower())) return true;
    }
    // Zero stands for no id, so without this guard a year without an id would match payments that
    // name no year.
    if (year->id != 0 && schoolYearId == year->id) return true;
    // Last resort for a payment that kept only the number derived from a year's UUID: each UUID
    // key is derived again and compared with that number.
    return keys.derivesTo(schoolYearId);
}

bool PaymentModel::matchesClassInstallmentIdentity(qint64 installmentId, const QString& installmentRouteId,
                                                   const std::optional<QString>& installmentUuid) const {
    // The integers settle the plain case before keys are built. Zero is excluded because it means
    // the id is unknown on either side.
    if (installmentId != 0 && installmentId == classInstallmentId) return true;
    KeySet keys;
    if (!installmentRouteId.isEmpty()) keys.add(installmentRouteId);
    if (filled(installmentUuid)) keys.add(*installmentUuid);
    // The decimal form lets a reference sent as text match: id 12 adds "12", which a
    // `classInstallmentRef` of "12" then finds.
    if (installmentId != 0) keys.add(QString::number(installmentId));

    if (refIn(classInstallmentRef, keys)) return true;
    if (classInstallment) {
        if (installmentId != 0 && installmentId == classInstallment->id) return true;
        // Both uuids must be present, and case is ignored because servers and forms may write the
        // hex digits either way.
        if (installmentUuid && classInstallment->uuid &&
            installmentUuid->compare(*classInstallment->uuid, Qt::CaseInsensitive) == 0)
            return true;
        if (classInstallment->routeId().compare(installmentRouteId, Qt::CaseInsensitive) == 0) return true;
    }
    // Reached when no name matched directly; it still finds a payment whose installment id was
    // derived from one of the UUID keys.
    return keys.derivesTo(classInstallmentId);
}

bool PaymentModel::matchesClassInstallment(const ClassInstallmentModel& installment) const {
    // Passes the three names of the installment on, so both entry points follow the same rules.
    // Its routeId may come from `classInstallmentUuid`, which adds a name that `uuid` alone would
    // not give.
    return matchesClassInstallmentIdentity(installment.id, installment.routeId(), installment.uuid);
}

bool PaymentModel::belongsToStudent(const StudentModel& s) const {
    const QString r = studentRef.value_or(QString()).trimmed();
    // A reference that matches nothing does not end the test: the integer checks below still run.
    // A blank one skips the text comparisons.
    if (!r.isEmpty()) {
        if (JsonParse::isUuid(r) && ((s.uuid && r == *s.uuid) || r == s.routeId())) return true;
        // Covers a reference that holds the decimal id: "42" matches the student with id 42.
        if (r == QString::number(s.id)) return true;
    }
    // A payment read from an answer that named the student by UUID only carries the derived id.
    // A blank uuid derives no id: it must not match payments that name no student.
    if (s.uuid && studentId != 0 && studentId == JsonParse::derivedId(*s.uuid)) return true;
    // The zero guard keeps a payment without a student from matching a student whose own id is 0.
    return studentId != 0 && studentId == s.id;
}
