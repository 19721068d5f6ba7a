// The one symbol the host looks up in data/app.so.
#include "app/app_main.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT int veltra_app_main(int argc, char** argv, PluginRegistry* registry, QMainWindow* window) {
    return AppMain::start(argc, argv, registry, window);
}
