// What settling a student's sync conflict needs of the students feature, which installs its
// implementation at start-up (the core knows no student record).
#pragma once

#include "core/utils/json.h"

#include <qcoro/qcorotask.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// A student as the conflict screens show it.
struct ConflictStudent {
    QString reference;  // the uuid, else the numeric id in decimal
    QString displayName;
    std::optional<QString> registrationNumber;
    std::optional<QString> birthDate;  // "yyyy-MM-dd"
    QStringList registrationLines;     // one summary line per registration
    JsonObject json;                   // as the local store keeps it
};

class StudentConflictServices {
public:
    virtual ~StudentConflictServices() = default;

    // The server's student with this matricule; throws ApiException ("Étudiant non trouvé", …).
    virtual QCoro::Task<ConflictStudent> findByRegistrationNumber(QString registrationNumber) = 0;
    // Enrols a known student in a class for a school year; gives the student read again.
    virtual QCoro::Task<ConflictStudent> registerExisting(QString classRoomId, QString schoolYearId,
                                                          QString studentReference) = 0;
    // The placeholder student kept while a creation waits in the queue.
    virtual JsonObject placeholderJson(const JsonObject& createPayload) = 0;
    // The class's display label; none on any failure.
    virtual QCoro::Task<std::optional<QString>> classRoomLabel(QString classRoomId) = 0;

    static void install(std::unique_ptr<StudentConflictServices> services);
    // Nullptr until the students feature installed its implementation.
    static StudentConflictServices* instance();
};
