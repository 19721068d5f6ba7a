#include "core/local/sync/student_conflict_services.h"

namespace {
std::unique_ptr<StudentConflictServices>& current() {
    static std::unique_ptr<StudentConflictServices> s;
    return s;
}
}  // namespace

void StudentConflictServices::install(std::unique_ptr<StudentConflictServices> services) {
    current() = std::move(services);
}

StudentConflictServices* StudentConflictServices::instance() { return current().get(); }
