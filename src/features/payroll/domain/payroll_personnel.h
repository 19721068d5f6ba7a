// The agents of a degree school as the payroll office sees them: one row per user, merged from
// the user's assignments and the payroll profile the server keeps, with the payroll data still
// missing; and the texts the personnel screens show for a profile.
#pragma once

#include "core/utils/json.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace PayrollPersonnel {

struct Row {
    QString userId;
    QString displayName;
    QStringList roleLabels;
    std::optional<JsonObject> profile;
    JsonObject agent;
    // Computed once per load: the labels of what is missing, in their fixed order.
    QStringList missing;
    bool isComplete() const { return missing.isEmpty(); }
};

// The reference of a catalogue record: its `uuid` as text, else its `id` as text; none without both.
std::optional<QString> referenceOf(const JsonObject& record);
// The text of a catalogue record in a list: `name`, else `code`, else "".
QString listTextOf(const JsonObject& record);
// The label of a catalogue record: its trimmed `name`, else its `code` as text; "—" for none.
QString labelOf(const JsonObject* record);
// The value under `key` when it is a map, else none.
const JsonObject* nested(const JsonObject* record, std::string_view key);

// What an assignment record gives a row.
std::optional<QString> userIdOf(const JsonObject& assignment);
QString roleLabel(const JsonObject& assignment);
QString agentName(const JsonObject& assignment);

// The missing payroll data of an agent (no profile: the five of a blank agent).
QStringList missingOf(const std::optional<JsonObject>& profile);
// Whether a value is a map carrying a non-empty `uuid` (or, without `uuid`, `id`).
bool resolvedRef(const Json& value);

// One row per user of the assignments (first assignment kept, role labels gathered), then one per
// profile without assignment; incomplete rows first, then by lower-cased name.
QList<Row> buildRows(const QList<JsonObject>& assignments, const QList<JsonObject>& profiles,
                     const QString& degreeSchoolId);

// The indices of `rows` that pass the filters: status "all" / "incomplete" / "complete", a staff
// category reference (none for all), and a search over the name, the role labels and the matricule.
QList<int> filter(const QList<Row>& rows, const QString& status, const std::optional<QString>& category,
                  const QString& search);
// The staff category reference of a row, for the category filter.
std::optional<QString> categoryRefOf(const Row& row);

// Cell texts.
QString functionsLabel(const JsonObject* profile);
// "Célibataire", "Marié(e)", "Divorcé(e)", `widowed` ("Veuf/Veuve" in the table, "Veuf / Veuve"
// elsewhere), else "—".
QString familyLabel(const QString& code, bool spacedWidowed = false);
QString familySituationDisplay(const JsonObject* profile);
// A count read from a number (whole part) or from decimal text; none when it does not read.
std::optional<int> countOf(const Json& value);

// A date as "dd/MM/yyyy"; "Choisir une date" when there is none.
QString formatHire(const std::optional<QDate>& date);

}  // namespace PayrollPersonnel
