/*
 * Answers the school flow's yes/no questions by awaiting the function held in a slot of one shared
 * object. The four role questions go through askQuietly, which turns a standard exception into a
 * logged no, while mayManageDegreeSchools lets it reach whoever awaits the answer.
 */
#include "shell/school_flow_rights.h"

#include "core/utils/log.h"

#include <exception>

namespace {

QCoro::Task<bool> askQuietly(SchoolFlowRights::Question question, const char* name) {
    if (!question) co_return false;
    try {
        co_return co_await question();
    } catch (const std::exception& e) {
        Log::warning(QStringLiteral("[SchoolFlowRights] %1: %2").arg(QLatin1String(name), QString::fromUtf8(e.what())));
    }
    co_return false;
}

}  // namespace

SchoolFlowRights& SchoolFlowRights::instance() {
    static SchoolFlowRights rights;
    return rights;
}

QCoro::Task<bool> SchoolFlowRights::student() { return askQuietly(instance().isStudent, "isStudent"); }
QCoro::Task<bool> SchoolFlowRights::superAdmin() { return askQuietly(instance().isSuperAdmin, "isSuperAdmin"); }
QCoro::Task<bool> SchoolFlowRights::restricted() {
    return askQuietly(instance().restrictedToAssignments, "restrictedToAssignments");
}
QCoro::Task<bool> SchoolFlowRights::mayCreateSchool() {
    return askQuietly(instance().canCreateSchool, "canCreateSchool");
}

QCoro::Task<bool> SchoolFlowRights::mayManageDegreeSchools() {
    // Copied into the coroutine before the await, so a reset() while the question is pending does
    // not destroy the function being run.
    const Question question = instance().canManageDegreeSchools;
    if (!question) co_return false;
    co_return co_await question();
}

void SchoolFlowRights::reset() { *this = SchoolFlowRights(); }
