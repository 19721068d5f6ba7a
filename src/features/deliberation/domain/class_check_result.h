// One class's deliberation check: the class, the server's answer (empty when the check failed),
// the user-facing failure text and the grade matrix read from the answer. Readiness, anomalies and
// results are the server's decisions; the getters only read them.
#pragma once

#include "features/classes/data/models/class_room_model.h"
#include "features/deliberation/data/models/deliberation_matrix_model.h"

#include "core/utils/json.h"

#include <QString>

#include <optional>

class ClassCheckResult {
public:
    ClassCheckResult() = default;

    // The result of an answer. An answer whose "matrix" or "students_count" cannot be read is
    // recorded as a failed check with the reading failure's message.
    // `examTarget`: the check was for an exam (else a period); it names the target in the texts.
    static ClassCheckResult fromAnswer(const ClassRoomModel& classRoom, const JsonObject& data,
                                       bool examTarget = false);
    static ClassCheckResult failed(const ClassRoomModel& classRoom, const QString& error);

    // The answer's "matrix" object, an empty matrix when there is none. Throws for a matrix that
    // cannot be read.
    static DeliberationMatrixModel parseMatrix(const JsonObject& data);

    const ClassRoomModel& classRoom() const { return m_classRoom; }
    const JsonObject& data() const { return m_data; }
    const std::optional<QString>& error() const { return m_error; }
    const DeliberationMatrixModel& matrix() const { return m_matrix; }

    bool ready() const;
    bool alreadyProclaimed() const;
    bool hasPostProclamationChanges() const;
    int modifiedAfterProclamationCount() const;
    int anomaliesCount() const;
    int studentsCount() const;
    int coursesCount() const;
    // Blocked because nothing has been evaluated yet in the period (or exam): the answer counts no
    // evaluation, its matrix holds no course, or every cell of its matrix misses its evaluation.
    bool hasNoEvaluation() const;
    bool examTarget() const { return m_examTarget; }
    // "cette période" or "cet examen".
    QString targetPhrase() const;
    // The class detail's subtitle: "scope_label", else "period_or_exam_label", else empty.
    QString scopeLabel() const;

private:
    ClassRoomModel m_classRoom;
    JsonObject m_data;
    std::optional<QString> m_error;
    DeliberationMatrixModel m_matrix;
    bool m_examTarget = false;
};
