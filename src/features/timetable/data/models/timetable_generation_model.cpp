/*
 * Reads the state of a timetable generation and the solutions it yields, and words the current
 * step for display. Reading is lenient: a missing value leaves a default, and mistyped diagnostics
 * or placement entries are passed over. Solutions keep course, day and hour ids as text, with no
 * lookup against known records. The recovery test and the step label are worked out from the
 * stored fields at each call, so they follow any change to them.
 */
#include "features/timetable/data/models/timetable_generation_model.h"

#include "core/utils/json_parse.h"

#include <boost/json.hpp>

namespace {

QString textOr(const JsonObject& json, std::string_view key, const QString& fallback = {}) {
    return JsonParse::asText(json, key).value_or(fallback);
}

}  // namespace

TimetableGenerationStatus TimetableGenerationStatus::fromJson(const JsonObject& json) {
    TimetableGenerationStatus s;
    s.generationId = JsonParse::asText(json, "generation_id").value_or(textOr(json, "id"));
    s.status = textOr(json, "status", s.status);
    s.progress = int(JsonParse::asIntOr(JsonParse::field(json, "progress"), 0));
    s.step = JsonParse::asText(json, "step");
    s.solutionsFound = int(JsonParse::asIntOr(JsonParse::field(json, "solutions_found"), 0));
    if (const JsonObject* d = JsonParse::field(json, "diagnostics").if_object()) s.diagnostics = *d;
    s.errorMessage = JsonParse::asText(json, "error_message");
    // An empty kind is ignored like a missing one, so the struct's default survives both.
    if (auto kind = JsonParse::asText(json, "kind"); kind && !kind->isEmpty()) s.kind = *kind;
    return s;
}

std::optional<QString> TimetableGenerationStatus::diagnosticText(std::string_view key) const {
    return JsonParse::asText(diagnostics, key);
}

// The top-level kind decides first; the diagnostics are consulted only when it is not "propose",
// and there two spellings count.
bool TimetableGenerationStatus::isRecoveryCheck() const {
    if (kind == QLatin1String("propose")) return true;
    const QString diagnosticKind = diagnosticText("kind").value_or(QString());
    return diagnosticKind == QLatin1String("recovery_check") || diagnosticKind == QLatin1String("propose");
}

QString TimetableGenerationStatus::stepLabel() const {
    const QString s = step.value_or(QString());
    // Skips the five letters and one separator: "essai_3" gives "Essai 3" followed by the fixed
    // text. The prefix test needs no exact match because the number varies.
    if (s.startsWith(QLatin1String("essai")))
        return QStringLiteral("Essai ") + s.mid(6) + QStringLiteral(" — recherche d’une grille, comme en console…");
    if (s == QLatin1String("queued")) return QStringLiteral("En file d’attente…");
    if (s == QLatin1String("recovery")) return QStringLiteral("Recherche de propositions…");
    if (s == QLatin1String("load")) return QStringLiteral("Chargement du contexte…");
    if (s == QLatin1String("csp") || s == QLatin1String("ortools")) return QStringLiteral("Recherche d’une grille…");
    if (s == QLatin1String("sequential")) return QStringLiteral("Recherche séquentielle…");
    if (s == QLatin1String("validate")) return QStringLiteral("Validation des grilles…");
    if (s == QLatin1String("done")) return QStringLiteral("Terminé");
    if (s == QLatin1String("failed")) return QStringLiteral("Échec");
    if (s == QLatin1String("cancelled")) return QStringLiteral("Annulé");
    // The raw status is shown only when no step was sent; an unlisted step is shown as it came.
    if (!step) return status;
    return s;
}

TimetableSolutionPlacement TimetableSolutionPlacement::fromJson(const JsonObject& json) {
    return {textOr(json, "course_id"), textOr(json, "study_day_id"), textOr(json, "study_hour_id")};
}

TimetableSolutionView TimetableSolutionView::fromJson(const JsonObject& json) {
    TimetableSolutionView v;
    v.id = textOr(json, "id");
    v.rank = int(JsonParse::asIntOr(JsonParse::field(json, "rank"), 0));
    v.score = int(JsonParse::asIntOr(JsonParse::field(json, "score"), 0));
    const Json& valid = JsonParse::field(json, "valid");
    // Accepts true, the integer 1 and the text "1"; anything else, such as "true" or 1.0, leaves
    // the solution not valid.
    v.valid = (valid.is_bool() && valid.get_bool()) || (valid.is_int64() && valid.get_int64() == 1) ||
              (valid.is_uint64() && valid.get_uint64() == 1) || (valid.is_string() && valid.get_string() == "1");
    v.engine = textOr(json, "engine");
    if (const JsonObject* byClass = JsonParse::field(json, "placements_by_class").if_object())
        for (const auto& entry : *byClass) {
            // Looking up the class creates its entry at once, so a class whose value is not an
            // array still appears, with an empty list.
            QList<TimetableSolutionPlacement>& list = v.placementsByClass[JsonValue::toQString(entry.key())];
            if (const JsonArray* items = entry.value().if_array())
                for (const Json& item : *items)
                    if (const JsonObject* o = item.if_object()) list << TimetableSolutionPlacement::fromJson(*o);
        }
    return v;
}
