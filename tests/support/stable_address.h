// A loopback address that a test holds for its whole life, in front of a server that takes a new
// free port from the system at each of its starts. The app keeps one address across the server's
// restarts, and no test waits for a port to be free again: while nothing stands behind it the
// address refuses connections, as a stopped server's port does, and no other process can bind it.
#pragma once

#include <QString>

#include <memory>

class StableAddress {
public:
    // Holds a free port of 127.0.0.1; connections are refused until forwardTo().
    StableAddress();
    ~StableAddress();
    StableAddress(const StableAddress&) = delete;
    StableAddress& operator=(const StableAddress&) = delete;

    int port() const;
    QString origin() const;  // "http://127.0.0.1:PORT"

    // Connections go to the server on `serverPort` of 127.0.0.1 from now on; those still open to
    // an earlier server are cut. False when the address could not listen.
    bool forwardTo(int serverPort);
    // Connections are refused again and those open are cut; the port stays held.
    void refuse();

    // Whether an HTTP request sent to `port` of 127.0.0.1 gets a status line back within `timeoutMs`
    // (an OPTIONS request, which a server without routes for it answers without logging it).
    static bool answersHttp(int port, int timeoutMs = 2'000);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
