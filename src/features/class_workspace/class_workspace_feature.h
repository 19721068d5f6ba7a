// Registers a class's workspace with the shell: the classes page and the teachers' weekly hours
// open it through ShellRegistry::createClassWorkspace.
#pragma once

namespace ClassWorkspaceFeature {
void registerAll();
}
