// The essential set-up status of the working school, for the whole run: the school flow refreshes
// it each time it has loaded the school's degree schools; the app-bar alert follows it.
#pragma once

#include "features/schools/presentation/utils/school_essential_setup_status.h"

#include <qcoro/qcorotask.h>

#include <QObject>

#include <optional>

class SchoolEssentialSetupController : public QObject {
    Q_OBJECT
public:
    static SchoolEssentialSetupController& instance();

    const std::optional<SchoolEssentialSetupStatus>& status() const { return m_status; }
    const std::optional<SchoolModel>& school() const { return m_school; }
    const QList<DegreeSchoolModel>& degreeSchools() const { return m_degreeSchools; }

    // Keeps the school and a copy of the list at once, then the status once loaded, and notifies.
    // When the load fails the previous status stays, nobody is notified and the caller gets the error.
    QCoro::Task<SchoolEssentialSetupStatus> refresh(std::optional<UserModel> currentUser,
                                                    QList<DegreeSchoolModel> degreeSchools, SchoolModel school);

    void resetForTests();

signals:
    void changed();

private:
    SchoolEssentialSetupController() = default;

    std::optional<SchoolEssentialSetupStatus> m_status;
    std::optional<SchoolModel> m_school;
    QList<DegreeSchoolModel> m_degreeSchools;
};
