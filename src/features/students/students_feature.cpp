#include "features/students/students_feature.h"

#include "features/students/presentation/pages/student_my_situation_page.h"
#include "features/students/presentation/pages/students_page.h"

#include "features/students/data/datasources/class_cascade_local_first_datasource.h"
#include "features/teacher_loads/data/datasources/academic_structure_remote_datasource.h"

#include "core/local/structure_prefetch.h"
#include "shell/agent_permissions.h"
#include "shell/home_shell_slots.h"
#include "shell/shell_registry.h"

namespace StudentsFeature {

void registerAll() {
    ShellRegistry::registerPage(MenuId::students, [](const HomeRouteContext&) -> QWidget* { return new StudentsPage; });
    ShellRegistry::registerCreateAction(MenuId::students, [] { StudentsPage::showCreateForm(); });
    ShellRegistry::registerPage(MenuId::mySituation,
                                [](const HomeRouteContext&) -> QWidget* { return new StudentMySituationPage; });
    // The identification sheet's levels, options and classes and the names of the list's filters,
    // for those who create students; both read side by side.
    StructurePrefetch::add(QStringLiteral("niveaux, options et classes"), [](QString degreeSchool) -> QCoro::Task<> {
        if (!AgentPermissions::load().canManageStudents) co_return;
        const ClassCascadeLocalFirstDataSource cascade;
        QCoro::Task<CascadeAnswer<FiltersContextModel>> sheet = cascade.getFiltersContext(degreeSchool);
        const AcademicStructureRemoteDataSource structure;
        QCoro::Task<ClassRoomsContextModel> names = structure.getClassRoomsContext(degreeSchool);
        co_await std::move(names);
        co_await std::move(sheet);
    });
    HomeShellSlots::instance().setStudentSituationInitialTab = [](QString tab) {
        StudentMySituationPage::setPendingInitialTab(std::move(tab));
    };
}

}  // namespace StudentsFeature
