// A student's grades as the server sends them: the school year, the class, and every term with
// its periods and exams. Everything shown about the marks is computed from it on the client.
#pragma once

#include "features/students/data/models/student_term_evaluation_model.h"

#include "features/academic/data/models/school_year_model.h"

#include "core/utils/json.h"

#include <QList>
#include <QString>

#include <optional>

struct StudentEvaluationsResponseModel {
    qint64 studentId = 0;
    std::optional<SchoolYearModel> schoolYear;
    // The class as sent (an object), kept raw: only the grades screens' headers read it.
    std::optional<JsonObject> classRoom;
    std::optional<JsonObject> degreeSchool;
    std::optional<JsonObject> degree;
    std::optional<JsonObject> student;
    QList<StudentTermEvaluationModel> terms;
    std::optional<QString> message;
    bool usesProclamations = false;

    // Throws std::invalid_argument (French) for a list that is not a list of objects, a
    // "school_year", "degree_school" or "degree" that is not an object, a "score" or
    // "study_domain" that is neither an object nor null, or an unreadable date of a school year
    // read in its reduced form. A "class_room" or "student" that is not an object is dropped.
    static StudentEvaluationsResponseModel fromJson(const JsonObject& json);
    JsonObject toJson() const;
};
