#include "support/demo_app_session.h"

#include "support/app_run.h"
#include "support/test_support.h"

#include "app/app_main.h"
#include "features/notifications/presentation/state/push_notification_service.h"
#include "features/home/presentation/widgets/home_content_router.h"

#include <gtest/gtest.h>

DemoAppSession::DemoAppSession(const QString& serverBinary) : m_server(serverBinary, m_dataDir.path()) {}

DemoAppSession::~DemoAppSession() {
    m_wire.reset();
    AppRun::end(m_window);
}

bool DemoAppSession::start(int latencyMs) {
    m_server.setLatency(latencyMs);
    if (!m_server.start()) {
        ADD_FAILURE() << m_server.output().toStdString();
        return false;
    }
    AppRun::begin(m_server.baseUrl());
    // What an opening costs is what the click asks: the unread count's timed poll (every 45 s)
    // would fall into whichever page is open at that moment. Its first read, at the sign-in, stays.
    PushNotificationService::instance().setPollIntervalForTests(24 * 3600 * 1000);
    m_wire = std::make_unique<WireRecorder>(m_server.baseUrl());
    m_window.resize(DemoMenuWalk::widthOf(MenuSurface::sidebar), 900);
    m_window.show();
    TestSupport::await(AppMain::startUp(&m_window));
    return true;
}

PageOpening DemoAppSession::signIn(DemoAccount::Role role) {
    return PageOpenings::measure(QStringLiteral("connexion"), *m_wire, [&]() -> QWidget* {
        if (!m_walk.signIn(DemoAccounts::of(role))) return nullptr;
        return m_walk.router() ? m_walk.router()->currentPage() : nullptr;
    });
}
