/*
 * Turns assignment and payroll profile records into one row per user, then filters those rows and
 * words their cells. buildRows does the merge: userIdOf gives the key that ties an assignment to a
 * profile, agentName and roleLabel fill the row, and missingOf sets the list on which
 * Row::isComplete, the sort and the status filter rest. filter therefore needs rows that went
 * through buildRows, and the indices it returns hold only for that list in that order. Nothing is
 * kept between calls.
 */
#include "features/payroll/domain/payroll_personnel.h"

#include "features/payroll/domain/payroll_records.h"

#include "core/utils/json_parse.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace PayrollPersonnel {

namespace {

using PayrollRecords::isFalse;

// Absent and empty text come out the same, so callers need a single isEmpty() test before trying
// the next key.
QString textOf(const JsonObject& record, std::string_view key) {
    return JsonParse::asText(record, key).value_or(QString());
}

}  // namespace

std::optional<QString> referenceOf(const JsonObject& record) {
    if (auto uuid = JsonParse::asText(record, "uuid")) return uuid;
    return JsonParse::asText(record, "id");
}

QString listTextOf(const JsonObject& record) {
    if (auto name = JsonParse::asText(record, "name")) return *name;
    return textOf(record, "code");
}

QString labelOf(const JsonObject* record) {
    if (!record) return QStringLiteral("—");
    const QString name = textOf(*record, "name").trimmed();
    if (!name.isEmpty()) return name;
    return textOf(*record, "code");
}

const JsonObject* nested(const JsonObject* record, std::string_view key) {
    if (!record) return nullptr;
    return JsonParse::field(*record, key).if_object();
}

// Tries user.uuid, user.id, then user_id, passing over empty texts: uuid "" with id 7 gives "7".
// buildRows looks profiles up by this exact text, so another order could split one person into two
// rows.
std::optional<QString> userIdOf(const JsonObject& assignment) {
    if (const JsonObject* user = JsonParse::field(assignment, "user").if_object()) {
        if (const QString uuid = textOf(*user, "uuid"); !uuid.isEmpty()) return uuid;
        if (const QString id = textOf(*user, "id"); !id.isEmpty()) return id;
    }
    if (const QString id = textOf(assignment, "user_id"); !id.isEmpty()) return id;
    return std::nullopt;
}

QString roleLabel(const JsonObject& assignment) {
    if (const JsonObject* role = JsonParse::field(assignment, "role").if_object()) {
        if (const QString title = textOf(*role, "title"); !title.isEmpty()) return title;
        if (const QString name = textOf(*role, "name"); !name.isEmpty()) return name;
    }
    return textOf(assignment, "role_name");
}

// Goes from full_name to the name parts, e-mail, phone, then "Agent". Empty parts are left out
// before joining, so last name "Doe" and first name "Jane" give "Doe Jane" with one blank.
QString agentName(const JsonObject& assignment) {
    const JsonObject* user = JsonParse::field(assignment, "user").if_object();
    if (user) {
        if (const JsonObject* person = JsonParse::field(*user, "person").if_object()) {
            if (const QString full = textOf(*person, "full_name").trimmed(); !full.isEmpty()) return full;
            QStringList parts;
            for (const char* key : {"last_name", "middle_name", "first_name"})
                if (const QString part = textOf(*person, key).trimmed(); !part.isEmpty()) parts << part;
            if (!parts.isEmpty()) return parts.join(u' ');
        }
        if (const QString email = textOf(*user, "email").trimmed(); !email.isEmpty()) return email;
        if (const QString phone = textOf(*user, "phone").trimmed(); !phone.isEmpty()) return phone;
    }
    return QStringLiteral("Agent");
}

bool resolvedRef(const Json& value) {
    const JsonObject* map = value.if_object();
    if (!map) return false;
    const Json& uuid = JsonParse::field(*map, "uuid");
    // A uuid that is not null decides alone: with uuid "" and id 5 the value is unresolved, and
    // the id is not tried.
    const std::optional<QString> ref = uuid.is_null() ? JsonParse::asText(*map, "id") : JsonParse::asText(uuid);
    return ref && !ref->isEmpty();
}

QStringList missingOf(const std::optional<JsonObject>& profile) {
    if (!profile)
        return {QStringLiteral("Profil paie"), QStringLiteral("Grade"), QStringLiteral("Fonction"),
                QStringLiteral("Catégorie"), QStringLiteral("État civil")};
    const JsonObject& p = *profile;
    QStringList out;
    if (!resolvedRef(JsonParse::field(p, "grade"))) out << QStringLiteral("Grade");
    bool hasFunction = resolvedRef(JsonParse::field(p, "payroll_function"));
    if (const JsonArray* list = JsonParse::field(p, "payroll_functions").if_array())
        for (const Json& element : *list)
            if (const JsonObject* f = element.if_object()) {
                // Each list entry falls to the next key when a text is empty, so an entry with
                // uuid "" and id 5 counts here, unlike in resolvedRef. One usable entry is enough.
                QString ref = textOf(*f, "uuid");
                if (ref.isEmpty()) ref = textOf(*f, "id");
                if (ref.isEmpty()) ref = textOf(*f, "payroll_function_id");
                if (!ref.isEmpty()) hasFunction = true;
            }
    if (!hasFunction) out << QStringLiteral("Fonction");
    if (!resolvedRef(JsonParse::field(p, "staff_category"))) out << QStringLiteral("Catégorie");
    if (textOf(p, "family_status").isEmpty()) out << QStringLiteral("État civil");
    if (textOf(p, "hire_date").isEmpty()) out << QStringLiteral("Date d’engagement");
    // Only an exact false adds these two labels; an absent flag adds nothing. Either label makes
    // the row incomplete, even when all the data is there.
    if (isFalse(p, "is_payroll_eligible")) out << QStringLiteral("Exclu de la paie");
    if (isFalse(p, "is_aligned")) out << QStringLiteral("Non aligné");
    return out;
}

QList<Row> buildRows(const QList<JsonObject>& assignments, const QList<JsonObject>& profiles,
                     const QString& degreeSchoolId) {
    QStringList profileOrder;
    // The hash points into `profiles` and has no usable order, so profileOrder keeps the order in
    // which users first appear.
    QHash<QString, const JsonObject*> profileByUser;
    for (const JsonObject& profile : profiles) {
        const QString userId = textOf(profile, "user_id");
        if (userId.isEmpty()) continue;
        // The test must come before the insert. When a user has two profiles, the later one
        // replaces the earlier but keeps its place in profileOrder.
        if (!profileByUser.contains(userId)) profileOrder << userId;
        profileByUser.insert(userId, &profile);
    }
    QList<Row> rows;
    // Positions are stored rather than pointers, because appending to `rows` may move its
    // elements.
    QHash<QString, qsizetype> rowByUser;
    for (const JsonObject& assignment : assignments) {
        const std::optional<QString> userId = userIdOf(assignment);
        if (!userId) continue;
        const QString role = roleLabel(assignment);
        // A further assignment of a known user only adds its role label; name, profile and agent
        // stay those of the first.
        if (const auto it = rowByUser.constFind(*userId); it != rowByUser.cend()) {
            Row& row = rows[*it];
            if (!role.isEmpty() && !row.roleLabels.contains(role)) row.roleLabels << role;
            continue;
        }
        Row row;
        row.userId = *userId;
        row.displayName = agentName(assignment);
        if (!role.isEmpty()) row.roleLabels << role;
        if (const JsonObject* profile = profileByUser.value(*userId)) row.profile = *profile;
        row.agent = assignment;
        rowByUser.insert(*userId, rows.size());
        rows.append(std::move(row));
    }
    for (const QString& userId : profileOrder) {
        if (rowByUser.contains(userId)) continue;
        const JsonObject& profile = *profileByUser.value(userId);
        Row row;
        row.userId = userId;
        row.displayName = JsonParse::asText(profile, "agent_name").value_or(QStringLiteral("Agent"));
        row.profile = profile;
        // Builds a small assignment record with the keys userIdOf reads, so that it gives the same
        // user id for this row.
        JsonObject user;
        user["uuid"] = JsonValue::fromQString(userId);
        row.agent["user_id"] = JsonValue::fromQString(userId);
        row.agent["user"] = std::move(user);
        row.agent["degree_school_id"] = JsonValue::fromQString(degreeSchoolId);
        rowByUser.insert(userId, rows.size());
        rows.append(std::move(row));
    }
    // `missing` has to be filled before the sort, which calls isComplete(). The lower-cased names
    // are computed once here instead of at each comparison.
    QList<QString> keys;
    keys.reserve(rows.size());
    for (Row& row : rows) {
        row.missing = missingOf(row.profile);
        keys << row.displayName.toLower();
    }
    QList<int> order(rows.size());
    for (int i = 0; i < order.size(); ++i) order[i] = i;
    // Names compare by character code, so "école" comes after "zoé". The stable sort keeps equal
    // names in the order they were built: assignments first, then profiles without one.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const bool ia = !rows[a].isComplete();
        const bool ib = !rows[b].isComplete();
        if (ia != ib) return ia;
        return QString::compare(keys[a], keys[b], Qt::CaseSensitive) < 0;
    });
    QList<Row> sorted;
    sorted.reserve(rows.size());
    for (int i : order) sorted.append(std::move(rows[i]));
    return sorted;
}

std::optional<QString> categoryRefOf(const Row& row) {
    if (!row.profile) return std::nullopt;
    if (const QString id = textOf(*row.profile, "payroll_staff_category_id"); !id.isEmpty()) return id;
    if (const JsonObject* category = nested(&*row.profile, "staff_category")) {
        if (const QString uuid = textOf(*category, "uuid"); !uuid.isEmpty()) return uuid;
    }
    return std::nullopt;
}

// A row must pass each test in turn. A status other than the two compared below filters nothing,
// which is how "all" works.
QList<int> filter(const QList<Row>& rows, const QString& status, const std::optional<QString>& category,
                  const QString& search) {
    const QString q = search.trimmed().toLower();
    QList<int> out;
    for (int i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        if (status == u"incomplete" && row.isComplete()) continue;
        if (status == u"complete" && !row.isComplete()) continue;
        if (category) {
            // The comparison is on exact text: a row without a category fails whenever one is
            // asked for, and since categoryRefOf gives no empty text, a category of "" matches no
            // row.
            const std::optional<QString> ref = categoryRefOf(row);
            if (!ref || *ref != *category) continue;
        }
        if (!q.isEmpty()) {
            bool hit = row.displayName.contains(q, Qt::CaseInsensitive);
            for (const QString& role : row.roleLabels)
                if (!hit && role.contains(q, Qt::CaseInsensitive)) hit = true;
            if (!hit && row.profile) hit = textOf(*row.profile, "matricule").contains(q, Qt::CaseInsensitive);
            if (!hit) continue;
        }
        out << i;
    }
    return out;
}

// Shows one function only: the first list entry with a name or a code, else what labelOf gives for
// the single payroll_function.
QString functionsLabel(const JsonObject* profile) {
    if (!profile) return QStringLiteral("—");
    if (const JsonArray* list = JsonParse::field(*profile, "payroll_functions").if_array())
        for (const Json& element : *list)
            if (const JsonObject* f = element.if_object()) {
                if (const QString name = textOf(*f, "name").trimmed(); !name.isEmpty()) return name;
                if (const QString code = textOf(*f, "code"); !code.isEmpty()) return code;
            }
    return labelOf(nested(profile, "payroll_function"));
}

QString familyLabel(const QString& code, bool spacedWidowed) {
    if (code == u"single") return QStringLiteral("Célibataire");
    if (code == u"married") return QStringLiteral("Marié(e)");
    if (code == u"divorced") return QStringLiteral("Divorcé(e)");
    if (code == u"widowed") return spacedWidowed ? QStringLiteral("Veuf / Veuve") : QStringLiteral("Veuf/Veuve");
    return QStringLiteral("—");
}

std::optional<int> countOf(const Json& value) {
    // JSON numbers are clamped to plus or minus 1,000,000 before the cast, so that the value fits
    // an int.
    if (value.is_int64()) return int(std::clamp<std::int64_t>(value.get_int64(), -1'000'000, 1'000'000));
    if (value.is_uint64()) return int(std::min<std::uint64_t>(value.get_uint64(), 1'000'000));
    if (value.is_double()) {
        const double d = value.get_double();
        // std::clamp would let a NaN through, and casting it to int is undefined.
        if (!std::isfinite(d)) return std::nullopt;
        // Cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
        return int(std::clamp(std::trunc(d), -1e6, 1e6));
    }
    if (value.is_string()) {
        bool ok = false;
        // Text must be a whole number that fits an int: " 3 " gives 3, "2.5" gives none. The clamp
        // does not apply here.
        const int n = JsonValue::toQString(value.get_string()).trimmed().toInt(&ok, 10);
        if (ok) return n;
    }
    return std::nullopt;
}

QString familySituationDisplay(const JsonObject* profile) {
    if (!profile) return QStringLiteral("—");
    const QString code = textOf(*profile, "family_status");
    const QString label = familyLabel(code);
    if (label == u"—") return label;
    // An unreadable count is taken as 0 and shows no children. Married with 2 gives "Marié(e), 2
    // enfants".
    const int children = countOf(JsonParse::field(*profile, "children_count")).value_or(0);
    if (code == u"married" && children > 0)
        return label + QStringLiteral(", %1 %2").arg(children).arg(children == 1 ? QStringLiteral("enfant")
                                                                                 : QStringLiteral("enfants"));
    return label;
}

QString formatHire(const std::optional<QDate>& date) {
    if (!date || !date->isValid()) return QStringLiteral("Choisir une date");
    return date->toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace PayrollPersonnel
