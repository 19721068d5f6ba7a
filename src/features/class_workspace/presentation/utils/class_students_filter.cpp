/*
 * Chooses and orders registration rows without copying them: apply returns indices into the list
 * it was given, which hold only as long as that list is unchanged. Filtering comes first, then
 * sorting on keys computed for the kept rows alone. The values are read from the student and
 * person maps nested in each row, and a missing map or field reads as empty text.
 */
#include "features/class_workspace/presentation/utils/class_students_filter.h"

#include "features/class_workspace/presentation/utils/class_workspace_labels.h"

#include "core/utils/json_parse.h"

#include <QHash>

#include <algorithm>

namespace {
// Accepts a null map, so callers can chain studentOf and personOf without testing each step.
QString text(const JsonObject* map, std::string_view key) {
    return map ? JsonParse::asText(*map, key).value_or(QString()) : QString();
}

// What the comparison of `sortBy` reads of one row, computed once per row.
QString sortKey(const JsonObject& row, const QString& sortBy) {
    const JsonObject* student = ClassWorkspaceLabels::studentOf(row);
    const JsonObject* person = ClassWorkspaceLabels::personOf(student);
    if (sortBy == QLatin1String("name")) {
        // A present full name wins, even an empty one.
        if (person && person->contains("full_name")) return text(person, "full_name").toLower();
        return ClassStudentsFilter::buildFullName(person).value_or(QString()).toLower();
    }
    if (sortBy == QLatin1String("registration_number")) return text(student, "registration_number").toLower();
    if (sortBy == QLatin1String("gender")) return text(person, "gender");
    // Not reached from apply, which returns before sorting when sortBy is none of the three names.
    return {};
}
}  // namespace

// Joins the last, middle and first names in that order and skips empty ones: "Doe", "" and "Jane"
// give "Doe Jane". With no person or no name at all the result is nullopt, not empty text.
std::optional<QString> ClassStudentsFilter::buildFullName(const JsonObject* person) {
    if (!person) return std::nullopt;
    QStringList parts;
    for (const char* key : {"last_name", "middle_name", "first_name"}) {
        const QString part = text(person, key);
        if (!part.isEmpty()) parts << part;
    }
    if (parts.isEmpty()) return std::nullopt;
    return parts.join(QLatin1Char(' '));
}

QList<int> ClassStudentsFilter::apply(const QList<JsonObject>& rows) const {
    const QString term = search.toLower().trimmed();
    const QString matriculeTerm = matricule.toLower().trimmed();
    // A gender that is unset or empty means no filter on gender.
    const bool byGender = gender && !gender->isEmpty();
    QList<int> kept;
    kept.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const JsonObject* student = ClassWorkspaceLabels::studentOf(rows[i]);
        const JsonObject* person = ClassWorkspaceLabels::personOf(student);
        if (!term.isEmpty()) {
            bool found = false;
            // The term must lie within a single field. "doe jane" is found in a full_name holding
            // it, but not in a row that only has "Doe" and "Jane" apart.
            for (const char* key : {"full_name", "last_name", "first_name", "middle_name"}) {
                if (text(person, key).toLower().contains(term)) {
                    found = true;
                    break;
                }
            }
            // The registration number is the last chance for a search that matched no name.
            if (!found && !text(student, "registration_number").toLower().contains(term)) continue;
        }
        // The comparison is exact, case included, and a row without a person is dropped once this
        // filter is on.
        if (byGender && (!person || JsonParse::asText(*person, "gender") != *gender)) continue;
        if (!matriculeTerm.isEmpty() && !text(student, "registration_number").toLower().contains(matriculeTerm))
            continue;
        kept << i;
    }
    // Any other sortBy leaves the rows in their incoming order. These names must stay the same as
    // those sortKey tests.
    if (sortBy != QLatin1String("name") && sortBy != QLatin1String("registration_number") &&
        sortBy != QLatin1String("gender"))
        return kept;
    // Keys are stored by row index, not by position in kept, so they stay right while the sort
    // moves the entries. Each is built once instead of at every comparison.
    QHash<int, QString> keys;
    keys.reserve(kept.size());
    for (int i : kept) keys.insert(i, sortKey(rows[i], sortBy));
    std::stable_sort(kept.begin(), kept.end(), [&](int a, int b) {
        const int order = QString::compare(keys[a], keys[b], Qt::CaseSensitive);
        // Descending order swaps the test instead of reversing the result, so rows with equal keys
        // keep their incoming order both ways.
        return ascending ? order < 0 : order > 0;
    });
    return kept;
}

QString ClassStudentsFilter::sortLabel(const QString& sortBy) {
    if (sortBy == QLatin1String("registration_number")) return QStringLiteral("Matricule");
    if (sortBy == QLatin1String("gender")) return QStringLiteral("Sexe");
    // "name" and any unknown value share this label.
    return QStringLiteral("Nom");
}

ClassStudentsFilter::Counts ClassStudentsFilter::count(const QList<JsonObject>& rows) {
    Counts counts;
    // The total covers every row, including those whose gender is blank or unknown: 10 rows with 4
    // "M", 5 "female" and 1 blank count as 10, 4 and 5.
    counts.total = int(rows.size());
    for (const JsonObject& row : rows) {
        const QString gender =
            text(ClassWorkspaceLabels::personOf(ClassWorkspaceLabels::studentOf(row)), "gender").toLower();
        if (gender == QLatin1String("male") || gender == QLatin1String("m")) ++counts.male;
        if (gender == QLatin1String("female") || gender == QLatin1String("f")) ++counts.female;
    }
    return counts;
}
