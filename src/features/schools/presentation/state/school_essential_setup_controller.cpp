#include "features/schools/presentation/state/school_essential_setup_controller.h"

SchoolEssentialSetupController& SchoolEssentialSetupController::instance() {
    static auto* controller = new SchoolEssentialSetupController;  // lives for the run
    return *controller;
}

QCoro::Task<SchoolEssentialSetupStatus> SchoolEssentialSetupController::refresh(std::optional<UserModel> currentUser,
                                                                                QList<DegreeSchoolModel> degreeSchools,
                                                                                SchoolModel school) {
    m_school = school;
    m_degreeSchools = degreeSchools;
    SchoolEssentialSetupStatus status = co_await SchoolEssentialSetupStatusLoader::load(
        std::move(degreeSchools), std::move(school), std::move(currentUser));
    m_status = status;
    emit changed();
    co_return status;
}

void SchoolEssentialSetupController::resetForTests() {
    m_status.reset();
    m_school.reset();
    m_degreeSchools.clear();
}
