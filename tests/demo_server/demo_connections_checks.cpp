// The demo back end answers a client that keeps many connections open.
#include "demo_server_fixture.h"

#include <chrono>
#include <vector>

class DemoConnections : public DemoServerTest {};

TEST_F(DemoConnections, TwentyKeptAliveConnections_EachAnsweredAtOnce) {
    // given twenty connections opened one after the other and kept alive, as a client with a few
    // network managers keeps them (a server thread per connection it holds)
    std::vector<std::unique_ptr<httplib::Client>> clients;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) {
        auto client = std::make_unique<httplib::Client>("127.0.0.1", m_server->port());
        client->set_keep_alive(true);
        client->set_read_timeout(15);
        // when each asks for something
        const httplib::Result res = client->Get("/api/v1/auth/me");
        ASSERT_TRUE(res) << "connection " << i;
        EXPECT_EQ(res->status, 401) << "connection " << i;
        clients.push_back(std::move(client));
    }
    // then none waited for an idle one to be closed (after 5 s) to be answered
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 4000);
}
