/*
 * No method changes a mark in place: cycle and withReason build new ones through the constructor,
 * which alone rules out present together with sick.
 */
#include "features/attendance/data/models/attendance_cell_mark.h"

// Presence wins over sickness: (true, true) gives a present mark that is not sick.
AttendanceCellMark::AttendanceCellMark(bool isPresent, bool isSick, std::optional<QString> absenceReason)
    : m_present(isPresent), m_sick(!isPresent && isSick), m_reason(std::move(absenceReason)) {}

AttendanceCellMark AttendanceCellMark::cycle() const {
    if (m_present) return {false, false, m_reason};
    if (!m_sick) return {false, true, m_reason};
    return {true, false, m_reason};
}

AttendanceCellMark AttendanceCellMark::withReason(std::optional<QString> reason) const {
    return {m_present, m_sick, std::move(reason)};
}

JsonObject AttendanceCellMark::toPayload(const QString& studentId) const {
    JsonObject out;
    out["student_id"] = JsonValue::fromQString(studentId);
    out["is_present"] = m_present;
    if (m_present) return out;
    out["is_sick"] = m_sick;
    out["absence_type"] = m_sick ? "maladie" : "autre";
    // A reason of blanks only trims to empty, and its key is then left out.
    if (m_reason) {
        const QString reason = m_reason->trimmed();
        if (!reason.isEmpty()) out["absence_reason"] = JsonValue::fromQString(reason);
    }
    return out;
}
