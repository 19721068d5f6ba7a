// What a walk of the real pages holds: a demo server of its own on a fresh copy of the school, the
// main window, and the walks over its menus and pages. A demo test fixture derives from it beside
// its gtest base; the test target names the server's binary (VELTRA_DEMO_SERVER_BINARY).
#pragma once

#include "support/demo_menu_walk.h"
#include "support/demo_page_walk.h"
#include "support/demo_server_process.h"

#include <QMainWindow>
#include <QTemporaryDir>

struct DemoWalkParts {
    QTemporaryDir dataDir;
    DemoServerProcess server{QStringLiteral(VELTRA_DEMO_SERVER_BINARY), dataDir.path()};
    QMainWindow window;
    DemoMenuWalk walk{window};
    DemoPageWalk pages{window, walk, server};
};
