// A class as the home contents read it: identity, label, titular and how many students it holds.
// Classes arrive from several answers (the student's own class, the teacher's classes, nested in
// timetable slots), all read by the same tolerant reader.
#pragma once

#include "core/utils/json.h"

#include <QString>
#include <QStringList>

#include <optional>

struct HomeClassRoom {
    qint64 id = 0;
    std::optional<QString> uuid;
    QString title;
    QString code;
    std::optional<JsonObject> teacher;  // the titular's user record, as sent
    std::optional<QString> userRef;     // the text of "user_id" (the titular)
    qint64 userId = 0;
    // "registrations_count", else "students_count", else the total of a "registrations" page,
    // else the length of a "registrations" list; none when the answer says nothing.
    std::optional<qint64> registrationsCount;

    // Never fails: missing or odd values give the defaults above.
    static HomeClassRoom fromJson(const JsonObject& json);

    // The uuid, else the numeric id in decimal; empty for a class without either.
    QString key() const;
    // Trimmed title, else trimmed code, else "-".
    QString classTitleLabel() const;
    // The titular's name: the person's first, middle and last names, else the person's full
    // name or name, else the teacher's own name unless it reads "N/A"; none when nothing is found.
    std::optional<QString> teacherDisplayName() const;
    // The texts by which the class names its titular: "user_id", the numeric titular id when
    // above 0, the teacher record's "uuid" and "id"; trimmed, empty ones left out.
    QStringList titularKeys() const;
};
