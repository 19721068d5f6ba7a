// Registers the course workspace with the shell: the courses page and a class's workspace open
// it through ShellRegistry::createCourseWorkspace.
#pragma once

namespace CourseWorkspaceFeature {
void registerAll();
}
