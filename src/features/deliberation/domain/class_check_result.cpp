/*
 * Wraps one check answer so that the interface can query it without handling JSON errors. The
 * types that matter are tested once, when the result is built, and an unreadable answer becomes an
 * error text with no data. The getters then read the stored JSON at each call, and missing or
 * mistyped values give false, zero or empty. A failed check therefore answers them all quietly, so
 * callers should look at error() first.
 */
#include "features/deliberation/domain/class_check_result.h"

#include "core/network/user_facing_error.h"
#include "core/utils/json_fields.h"
#include "core/utils/json_parse.h"

#include <cmath>
#include <exception>

namespace {

bool isNumber(const Json& value) { return value.is_int64() || value.is_uint64() || value.is_double(); }

// A JSON number truncated to an integer; none for anything else.
std::optional<int> count(const Json& value) { return JsonParse::numberAsInt(value); }

// The pointer leads into `data` and is valid only as long as that object is; nullptr stands for a
// summary that is missing or not an object.
const JsonObject* summaryOf(const JsonObject& data) {
    const Json& summary = JsonParse::field(data, "summary");
    return summary.is_object() ? &summary.get_object() : nullptr;
}

}  // namespace

ClassCheckResult ClassCheckResult::fromAnswer(const ClassRoomModel& classRoom, const JsonObject& data,
                                              bool examTarget) {
    ClassCheckResult r;
    r.m_classRoom = classRoom;
    r.m_examTarget = examTarget;
    try {
        const Json& students = JsonParse::field(data, "students_count");
        // A missing count is accepted and later reads as 0, but a text such as "25" fails the
        // whole check.
        if (!students.is_null() && !isNumber(students))
            JsonFields::throwTypeError("students_count", "nombre", students);
        r.m_matrix = parseMatrix(data);
        // The data is stored last, after everything that can reject the answer, so a failed result
        // keeps an empty object and its getters find nothing.
        r.m_data = data;
    } catch (const std::exception& e) {
        r.m_error = UserFacingError::message(e);
        r.m_matrix = {};
    }
    return r;
}

ClassCheckResult ClassCheckResult::failed(const ClassRoomModel& classRoom, const QString& error) {
    ClassCheckResult r;
    r.m_classRoom = classRoom;
    r.m_error = error;
    return r;
}

DeliberationMatrixModel ClassCheckResult::parseMatrix(const JsonObject& data) {
    const Json& matrix = JsonParse::field(data, "matrix");
    if (!matrix.is_object()) return {};
    return DeliberationMatrixModel::fromJson(matrix.get_object());
}

bool ClassCheckResult::ready() const {
    if (m_error) return false;
    const Json& value = JsonParse::field(m_data, "ready");
    return value.is_bool() && value.get_bool();
}

bool ClassCheckResult::alreadyProclaimed() const {
    const Json& value = JsonParse::field(m_data, "already_proclaimed");
    return value.is_bool() && value.get_bool();
}

bool ClassCheckResult::hasPostProclamationChanges() const {
    const Json& flag = JsonParse::field(m_data, "has_post_proclamation_changes");
    // Only a true flag settles the question. When it is false or missing, the summary's count
    // still decides: a count of 2 gives true.
    if (flag.is_bool() && flag.get_bool()) return true;
    if (const JsonObject* summary = summaryOf(m_data))
        if (const std::optional<int> n = count(JsonParse::field(*summary, "modified_after_proclamation")))
            return *n > 0;
    return false;
}

int ClassCheckResult::modifiedAfterProclamationCount() const {
    if (const JsonObject* summary = summaryOf(m_data))
        return count(JsonParse::field(*summary, "modified_after_proclamation")).value_or(0);
    return 0;
}

int ClassCheckResult::anomaliesCount() const {
    if (const JsonObject* summary = summaryOf(m_data)) {
        const Json& value = JsonParse::field(*summary, "anomalies_count");
        // A count in the summary wins over the list, even when it is 0. The "anomalies" array is
        // measured only when that count is missing or null.
        if (!value.is_null()) return count(value).value_or(0);
    }
    const Json& anomalies = JsonParse::field(m_data, "anomalies");
    return anomalies.is_array() ? int(anomalies.get_array().size()) : 0;
}

int ClassCheckResult::studentsCount() const { return count(JsonParse::field(m_data, "students_count")).value_or(0); }

int ClassCheckResult::coursesCount() const { return count(JsonParse::field(m_data, "courses_count")).value_or(0); }

bool ClassCheckResult::hasNoEvaluation() const {
    if (m_error || ready()) return false;
    // An explicit count is final, so the matrix is examined only for answers without one.
    if (const std::optional<int> n = count(JsonParse::field(m_data, "evaluations_count"))) return *n == 0;
    // The raw key is tested too, because an answer without a matrix also leaves m_matrix without
    // courses and would prove nothing.
    if (JsonParse::field(m_data, "matrix").is_object() && m_matrix.courses.isEmpty()) return true;
    // One cell with another status is enough to answer false. The flag covers a matrix without
    // cells, where the loop finds no contrary case but no evidence either.
    bool anyCell = false;
    for (const DeliberationMatrixStudent& student : m_matrix.students)
        for (const DeliberationMatrixCell& cell : student.cells) {
            if (cell.status != QLatin1String("missing_evaluation")) return false;
            anyCell = true;
        }
    return anyCell;
}

QString ClassCheckResult::targetPhrase() const {
    return m_examTarget ? QStringLiteral("cet examen") : QStringLiteral("cette période");
}

QString ClassCheckResult::scopeLabel() const {
    for (std::string_view key : {std::string_view("scope_label"), std::string_view("period_or_exam_label")})
        if (const std::optional<QString> text = JsonParse::asText(m_data, key)) return *text;
    return {};
}
