// The students feature's side of settling sync conflicts (installed at start-up).
#pragma once

#include "core/local/sync/student_conflict_services.h"

class StudentsConflictServices : public StudentConflictServices {
public:
    QCoro::Task<ConflictStudent> findByRegistrationNumber(QString registrationNumber) override;
    QCoro::Task<ConflictStudent> registerExisting(QString classRoomId, QString schoolYearId,
                                                  QString studentReference) override;
    JsonObject placeholderJson(const JsonObject& createPayload) override;
    // The class detail with its level and option.
    QCoro::Task<std::optional<QString>> classRoomLabel(QString classRoomId) override;
};
