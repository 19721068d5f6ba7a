/*
 * Reads a section's study days from one JSON object: two day lists sorted for display order and
 * two sets of ids. A value that is not an object is refused before anything is read.
 */
#include "features/timetable_rules/data/models/degree_school_study_days_selection.h"

#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"

#include <boost/json.hpp>

#include <algorithm>
#include <stdexcept>

namespace {

// The stable sort leaves days with the same order and title in the sequence the server sent.
QList<StudyDayModel> days(const JsonObject& json, std::string_view key) {
    QList<StudyDayModel> out = JsonRecords::lenientList<StudyDayModel>(json, key);
    std::stable_sort(out.begin(), out.end(), StudyDayModel::compareByOrder);
    return out;
}

// A value that is not a list gives an empty set rather than an error, and repeated ids collapse
// into one.
QSet<QString> ids(const JsonObject& json, std::string_view key) {
    QSet<QString> out;
    if (const JsonArray* list = JsonParse::asListOrNull(JsonParse::field(json, key))) {
        for (const Json& item : *list) {
            const QString text = JsonParse::asText(item).value_or(QString());  // null becomes ""
            if (!text.isEmpty()) out.insert(text);
        }
    }
    return out;
}

}  // namespace

DegreeSchoolStudyDaysSelection DegreeSchoolStudyDaysSelection::fromJson(const Json& json) {
    const JsonObject* object = json.if_object();
    if (!object) throw std::invalid_argument("Jours d'étude de la section illisibles : objet JSON attendu");
    DegreeSchoolStudyDaysSelection selection;
    selection.catalog = days(*object, "catalog");
    selection.studyDays = days(*object, "study_days");
    selection.selectedIds = ids(*object, "selected_ids");
    selection.lockedIds = ids(*object, "locked_ids");
    return selection;
}
