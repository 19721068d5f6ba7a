// Start-up of the app library inside the host's main window.
#pragma once

class QMainWindow;
struct PluginRegistry;

namespace AppMain {
// Takes over the window (already created by the host) and starts the app; returns 0 when started.
// The command line is accepted but not read.
int start(int argc, char** argv, PluginRegistry* registry, QMainWindow* window);
}  // namespace AppMain
