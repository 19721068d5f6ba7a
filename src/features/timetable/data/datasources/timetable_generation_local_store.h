// The background timetable job of each section, kept in the preferences so that it survives a
// restart: "timetable_background_generation_" + the section id, holding {"id", "kind"} and the
// level and option the job was started for, when it had them.
#pragma once

#include <QString>

#include <optional>

struct TimetableJobRecord {
    QString id;
    QString kind = QStringLiteral("generate");
    std::optional<QString> levelId;
    std::optional<QString> optionId;
    bool operator==(const TimetableJobRecord&) const = default;
};

class TimetableGenerationLocalStore {
public:
    TimetableGenerationLocalStore() = delete;

    // None when nothing usable is stored; a bare stored id is a "generate" job.
    static std::optional<TimetableJobRecord> load(const QString& degreeSchoolId);
    static bool save(const QString& degreeSchoolId, const TimetableJobRecord& record);
    static bool clear(const QString& degreeSchoolId);
    static QString key(const QString& degreeSchoolId);
};
