// The real app against the demo back end run as its own process (a fresh data folder, a latency
// of its own added to every answer), in a window as wide as the sidebar's, with a recorder of what
// goes on the wire: what the per-page measures of requests start from.
#pragma once

#include "support/demo_menu_walk.h"
#include "support/demo_server_process.h"
#include "support/page_openings.h"
#include "support/wire_recorder.h"

#include <QMainWindow>
#include <QTemporaryDir>

#include <memory>

class DemoAppSession {
public:
    explicit DemoAppSession(const QString& serverBinary);
    // The recorder goes, then the app run ends (as closing the program would).
    ~DemoAppSession();
    DemoAppSession(const DemoAppSession&) = delete;
    DemoAppSession& operator=(const DemoAppSession&) = delete;

    // Starts the server with `latencyMs` on every answer, then the app on it; false, with the
    // server's output given as a test failure, when the server does not start.
    bool start(int latencyMs);
    // From the click on the sign-in button to the home content, as one opening.
    PageOpening signIn(DemoAccount::Role role);

    DemoServerProcess& server() { return m_server; }
    WireRecorder& wire() { return *m_wire; }
    DemoMenuWalk& walk() { return m_walk; }

private:
    QTemporaryDir m_dataDir;
    DemoServerProcess m_server;
    QMainWindow m_window;
    DemoMenuWalk m_walk{m_window};
    std::unique_ptr<WireRecorder> m_wire;
};
