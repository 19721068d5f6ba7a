/*
 * Derives a comparison key from a matricule, so that " ab12 " and "AB12" compare equal.
 */
#include "features/students/data/student_matricule.h"

#include "core/utils/json_parse.h"
#include "features/students/data/models/student_model.h"

QString StudentMatricule::normalize(const std::optional<QString>& matricule) {
    return matricule ? matricule->trimmed().toUpper() : QString();
}

std::optional<QString> StudentMatricule::fromStudentJson(const JsonObject& student) {
    std::optional<StudentModel> model;
    // fromJson throws on values of the wrong kind; a single unreadable student then simply has no
    // matricule.
    try {
        model = StudentModel::fromJson(student);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    const std::optional<QString> number = model->registrationNumber();
    if (number && !number->isEmpty() && *number != QLatin1String("N/A")) return normalize(number);
    // Needed because the model ignores the top-level number when a student-id record exists, even
    // one holding "N/A".
    const QString top = JsonParse::asText(JsonParse::field(student, "registration_number")).value_or(QString());
    if (!top.trimmed().isEmpty()) return normalize(top);
    return std::nullopt;
}
