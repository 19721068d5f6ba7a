/*
 * Builds the grade table from JSON and derives what each cell shows. Reading goes from the top
 * down: the model reads its courses and students, and each student reads its own cells. A value of
 * the wrong type throws, and nothing here catches it, so one bad number discards the whole table.
 * Once read, a cell answers from its status, number and message alone, without looking at its row
 * or course.
 */
#include "features/deliberation/data/models/deliberation_matrix_model.h"

#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_records.h"

#include <cmath>

namespace {

// Texts are taken in their text form whatever their JSON type.
QString textOr(const JsonObject& json, std::string_view key, const QString& fallback = {}) {
    // The fallback replaces only a missing value; a text that is present but empty is kept.
    return JsonParse::asText(json, key).value_or(fallback);
}

std::optional<QString> optionalText(const JsonObject& json, std::string_view key) {
    return JsonParse::asText(json, key);
}

// Null or missing means no number, while any other type throws. For example, 12 gives 12.0, but
// the text "12" is refused. Both integer kinds are tested as well as the double, since JSON keeps
// 12 and 12.0 as different types.
std::optional<double> number(const JsonObject& json, std::string_view key) {
    const Json& value = JsonParse::field(json, key);
    if (value.is_null()) return std::nullopt;
    if (value.is_int64()) return double(value.get_int64());
    if (value.is_uint64()) return double(value.get_uint64());
    // A number beyond the range of a double reads as an infinity ("1e999"): as unusable as a text.
    if (value.is_double() && std::isfinite(value.get_double())) return value.get_double();
    JsonFields::throwTypeError(key, "nombre", value);
}

// Only a JSON true counts. Unlike number(), another type such as 1 or "true" does not throw and
// reads as false.
bool isTrue(const JsonObject& json, std::string_view key) {
    const Json& value = JsonParse::field(json, key);
    return value.is_bool() && value.get_bool();
}

}  // namespace

DeliberationMatrixCell DeliberationMatrixCell::fromJson(const JsonObject& json) {
    DeliberationMatrixCell c;
    c.courseId = textOr(json, "course_id");
    c.status = textOr(json, "status", QStringLiteral("ok"));
    c.isFailing = isTrue(json, "is_failing");
    // The server can signal a later change by the flag or by the status. Merging both here lets
    // isInteractive() test the field alone.
    c.isModifiedAfterProclamation =
        isTrue(json, "is_modified_after_proclamation") || c.status == QLatin1String("modified_after_proclamation");
    c.display = number(json, "display");
    c.message = optionalText(json, "message");
    return c;
}

// The comparison is exact, so an unknown status counts as no issue. A change after proclamation is
// not an issue here either; isInteractive() adds it separately.
bool DeliberationMatrixCell::hasIssue() const {
    return status == QLatin1String("incomplete") || status == QLatin1String("not_graded") ||
           status == QLatin1String("missing_score") || status == QLatin1String("missing_evaluation") ||
           status == QLatin1String("missing_max");
}

bool DeliberationMatrixCell::isInteractive() const {
    // A message made only of spaces counts as none, so the cell does not open an empty dialog.
    return (hasIssue() || isModifiedAfterProclamation) && message && !message->trimmed().isEmpty();
}

QString DeliberationMatrixCell::displayText() const {
    // A number wins over the status: a "not_graded" cell with display 12.5 shows "12.5". The dash
    // appears only when there is no number, and the remaining statuses then show an empty text.
    if (display) return DeliberationMatrixModel::formatNumber(*display);
    if (status == QLatin1String("not_graded") || status == QLatin1String("missing_evaluation") ||
        status == QLatin1String("missing_max"))
        return QStringLiteral("—");
    return {};
}

// The title follows the status text and not the flags; a status without a title of its own gets
// the neutral "Détail".
QString DeliberationMatrixCell::detailTitle() const {
    if (status == QLatin1String("incomplete")) return QStringLiteral("Cotation incomplète");
    if (status == QLatin1String("not_graded")) return QStringLiteral("Aucune cotation");
    if (status == QLatin1String("missing_evaluation")) return QStringLiteral("Évaluation manquante");
    if (status == QLatin1String("missing_max")) return QStringLiteral("Barème manquant");
    if (status == QLatin1String("modified_after_proclamation"))
        return QStringLiteral("Cote modifiée après proclamation");
    return QStringLiteral("Détail");
}

DeliberationMatrixCourse DeliberationMatrixCourse::fromJson(const JsonObject& json) {
    DeliberationMatrixCourse c;
    c.id = textOr(json, "id");
    c.title = textOr(json, "title");
    c.max = number(json, "max");
    return c;
}

DeliberationMatrixStudent DeliberationMatrixStudent::fromJson(const JsonObject& json) {
    DeliberationMatrixStudent s;
    s.studentId = textOr(json, "student_id");
    s.studentName = textOr(json, "student_name");
    s.cells = JsonRecords::strictList<DeliberationMatrixCell>(json, "cells", JsonRecords::OtherItems::Skip);
    s.obtainedTotalDisplay = optionalText(json, "obtained_total_display");
    s.percentageDisplay = optionalText(json, "percentage_display");
    // The place is read as a double and cut to an integer, so 3.7 becomes 3. Looking the key up
    // with at() for the error is sound because a number has just been read from it.
    if (const std::optional<double> place = number(json, "place")) {
        // 2^63 and beyond do not fit: such a rank is no rank.
        const std::optional<qint64> rank = JsonParse::truncate(*place);
        if (!rank) JsonFields::throwTypeError("place", "rang", json.at("place"));
        s.place = *rank;
    }
    s.status = textOr(json, "status", QStringLiteral("pending"));
    s.statusLabel = textOr(json, "status_label", QStringLiteral("En attente"));
    return s;
}

// The pointer leads into this student's own list, so it must not be kept after `cells` changes or
// the student is destroyed. Callers must handle nullptr, since a row need not have a cell for each
// course.
const DeliberationMatrixCell* DeliberationMatrixStudent::cellForCourse(const QString& courseId) const {
    for (const DeliberationMatrixCell& cell : cells)
        if (cell.courseId == courseId) return &cell;
    return nullptr;
}

DeliberationMatrixModel DeliberationMatrixModel::fromJson(const JsonObject& json) {
    DeliberationMatrixModel m;
    m.courses = JsonRecords::strictList<DeliberationMatrixCourse>(json, "courses", JsonRecords::OtherItems::Skip);
    m.students = JsonRecords::strictList<DeliberationMatrixStudent>(json, "students", JsonRecords::OtherItems::Skip);
    m.coursesMaxSum = number(json, "courses_max_sum");
    m.coursesMaxSumDisplay = optionalText(json, "courses_max_sum_display");
    return m;
}

QString DeliberationMatrixModel::formatNumber(double value) {
    // The value is whole when cutting it changes nothing: 14.0 gives "14". A value too large for
    // qint64 has no cut form and takes the decimal path below.
    if (const std::optional<qint64> whole = JsonParse::truncate(value); whole && double(*whole) == value)
        return QString::number(*whole);
    // Rounding happens after the whole-number test, so 13.96 gives "14.0" and not "14".
    return QString::number(value, 'f', 1);
}
