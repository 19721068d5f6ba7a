// Matricules as comparison keys.
#pragma once

#include "core/utils/json.h"

#include <QString>

#include <optional>

class StudentMatricule {
public:
    StudentMatricule() = delete;

    // Trimmed and upper-cased; the empty text for none.
    static QString normalize(const std::optional<QString>& matricule);
    // The student's matricule (student-id record unless empty or "N/A", else the top-level
    // "registration_number"), normalised; none when there is none. A map that cannot be read as
    // a student has none.
    static std::optional<QString> fromStudentJson(const JsonObject& student);
};
