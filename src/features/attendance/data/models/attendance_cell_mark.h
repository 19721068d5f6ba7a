// The mark one student has in one roll call while it is being edited, and the roll call being
// taken that is not saved yet.
#pragma once

#include "core/utils/json.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// Present, absent, or absent because sick; present and sick together never occur.
class AttendanceCellMark {
public:
    AttendanceCellMark() = default;  // present, no reason: the mark of a student not marked yet
    AttendanceCellMark(bool isPresent, bool isSick, std::optional<QString> absenceReason = std::nullopt);

    static AttendanceCellMark present() { return {}; }
    static AttendanceCellMark absent() { return {false, false}; }
    static AttendanceCellMark sick() { return {false, true}; }

    bool isPresent() const { return m_present; }
    bool isSick() const { return m_sick; }
    bool isAbsent() const { return !m_present && !m_sick; }
    const std::optional<QString>& absenceReason() const { return m_reason; }

    // The mark after a tap: present → absent → sick → present; the reason stays.
    AttendanceCellMark cycle() const;
    AttendanceCellMark withReason(std::optional<QString> reason) const;
    // One record of a roll call: "student_id", "is_present", and for a mark that is not present
    // "is_sick", "absence_type" ("maladie" or "autre") and the trimmed "absence_reason" when it is
    // not empty. A present mark never sends its reason.
    JsonObject toPayload(const QString& studentId) const;

    bool operator==(const AttendanceCellMark&) const = default;

private:
    bool m_present = true;
    bool m_sick = false;
    std::optional<QString> m_reason;
};

// A new roll call for one day (local date), shown in the grid under the key "draft".
struct ClassAttendanceDraftSession {
    QDate date;
    QString hour;         // "HH:mm" of the lesson it is for, "" when it names none
    QString studyHourId;  // that lesson's study hour, "" when it names none
    QStringList hourKeys; // every way the server may name it
    bool operator==(const ClassAttendanceDraftSession&) const = default;
};
