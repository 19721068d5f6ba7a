// What a student's creation and update both carry about origin, languages, schooling and family.
#pragma once

#include "core/utils/json.h"

#include <QString>

#include <optional>
#include <string_view>

struct StudentBackgroundFields {
    std::optional<QString> nationality;
    std::optional<QString> originProvince;
    std::optional<QString> originDistrict;
    std::optional<QString> originTerritory;
    std::optional<QString> originSector;
    std::optional<QString> originVillage;
    std::optional<QString> languagesSpoken;
    std::optional<QString> previousSchool;
    std::optional<QString> fatherName;
    std::optional<QString> fatherProfession;
    std::optional<QString> motherName;
    std::optional<QString> motherProfession;
    std::optional<QString> guardianName;
    std::optional<QString> guardianProfession;

    // Each field trimmed; an absent or blank one is left out of `out`.
    void writeTo(JsonObject& out) const;
    // Writes the trimmed `value` under `key` unless it is absent or blank.
    static void putTrimmed(JsonObject& out, std::string_view key, const std::optional<QString>& value);

    bool operator==(const StudentBackgroundFields&) const = default;
};
