#include "app/app_main.h"

#include "app/my_app.h"
#include "features/features.h"
#include "platform/plugin_registry.h"

#include <QMainWindow>

namespace AppMain {

int start(int /*argc*/, char** /*argv*/, PluginRegistry* registry, QMainWindow* window) {
    if (!window) return 1;
    if (registry) Plugins::install(*registry);
    Features::registerAll();
    auto* root = new MyApp(window);
    window->setCentralWidget(root);
    return 0;
}

}  // namespace AppMain
