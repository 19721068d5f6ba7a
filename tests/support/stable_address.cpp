/*
 * Keeps one loopback port reserved with a bound socket that never listens, and relays TCP
 * connections arriving there to a server port that can change. forwardTo() first tears down the
 * earlier listener and its connections, then opens a second socket on the same port and starts an
 * acceptor thread. That thread pairs each client with a new connection to the server, and two more
 * threads copy the bytes each way. refuse() and the destructor share the same teardown.
 */
#include "support/stable_address.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <list>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

sockaddr_in loopback(int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(quint16(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return addr;
}

// The held socket and the listening one share the port: both ask for it to be shared, and the
// kernel hands a shared port to nobody who asks for any free port. The held one does not take
// SO_REUSEADDR: with it, a server asking for that port by number could bind it while nobody
// listens there.
int boundSocket(int port, bool listening) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int yes = 1;
    if (listening) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof yes);
    const sockaddr_in addr = loopback(port);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int connectTo(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const sockaddr_in addr = loopback(port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    const int yes = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    return fd;
}

// send may take only part of the data, so the rest goes out in further turns. MSG_NOSIGNAL turns a
// closed peer into an error return instead of a SIGPIPE, which would end the process by default.
bool writeAll(int fd, const char* data, ssize_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= n;
    }
    return true;
}

// Closed with a reset, as a refused connection ends for the one who made it.
void reset(int fd) {
    // Linger switched on with a time of 0 makes close send RST rather than the usual FIN.
    const linger hard{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    ::close(fd);
}

// One client connection and its twin to the server, bytes pumped each way by a thread of its own.
struct Pipe {
    int client = -1;
    int server = -1;
    std::thread up, down;
    // Counts the directions still copying, from 2 down to 0. Each pump lowers it as its last act,
    // so at 0 the threads can be joined without a real wait.
    std::atomic<int> running{2};

    static void pump(Pipe* pipe, int from, int to) {
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
            if (n < 0 && errno == EINTR) continue;
            // A recv of 0 means the sender has finished. That ends this direction only, so a
            // client that closes its writing side after its request can still receive the answer.
            if (n <= 0 || !writeAll(to, buffer, n)) break;
        }
        // The other side sees this side end: a server that died drops its clients.
        ::shutdown(to, SHUT_WR);
        ::shutdown(from, SHUT_RD);
        --pipe->running;
    }
    void start() {
        up = std::thread(pump, this, client, server);
        down = std::thread(pump, this, server, client);
    }
    // Shuts both sockets down without closing them: this wakes pumps blocked in recv or send,
    // while the descriptor numbers stay taken until the destructor has joined the threads.
    void cut() {
        ::shutdown(client, SHUT_RDWR);
        ::shutdown(server, SHUT_RDWR);
    }
    ~Pipe() {
        if (up.joinable()) up.join();
        if (down.joinable()) down.join();
        ::close(client);
        ::close(server);
    }
};

}  // namespace

struct StableAddress::Impl {
    int held = -1;
    int port = 0;
    int listener = -1;
    int serverPort = 0;
    std::thread acceptor;
    std::mutex mutex;
    std::list<std::unique_ptr<Pipe>> pipes;

    void accept() {
        for (;;) {
            const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                return;  // the listener was shut down
            }
            // The server is dialled before a pipe exists; when that fails, the client is reset and
            // the loop goes on to the next one.
            const int server = connectTo(serverPort);
            if (server < 0) {
                reset(client);
                continue;
            }
            const int yes = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            auto pipe = std::make_unique<Pipe>();
            pipe->client = client;
            pipe->server = server;
            pipe->start();
            const std::lock_guard lock(mutex);
            // Pipes whose two directions ended go with the next connection.
            pipes.remove_if([](const std::unique_ptr<Pipe>& p) { return p->running == 0; });
            pipes.push_back(std::move(pipe));
        }
    }

    // The order matters: the acceptor is joined before the listener is closed and before the list
    // is emptied, so it can neither use a closed descriptor nor add a pipe that would miss the
    // cut. The pipes are joined and closed when the local list is destroyed, outside the lock.
    void stopListening() {
        if (listener >= 0) {
            ::shutdown(listener, SHUT_RDWR);  // wakes the accept
            if (acceptor.joinable()) acceptor.join();
            ::close(listener);
            listener = -1;
        }
        std::list<std::unique_ptr<Pipe>> open;
        {
            const std::lock_guard lock(mutex);
            open.swap(pipes);
        }
        for (const auto& pipe : open) pipe->cut();
    }
};

StableAddress::StableAddress() : d(std::make_unique<Impl>()) {
    d->held = boundSocket(0, false);
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (d->held < 0 || ::getsockname(d->held, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("StableAddress: no loopback port");
    d->port = ntohs(addr.sin_port);
}

StableAddress::~StableAddress() {
    d->stopListening();
    ::close(d->held);
}

int StableAddress::port() const { return d->port; }

QString StableAddress::origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(d->port); }

bool StableAddress::forwardTo(int serverPort) {
    d->stopListening();
    // No acceptor runs at this point, so serverPort can be written without the lock; the thread
    // started below reads it.
    d->serverPort = serverPort;
    d->listener = boundSocket(d->port, true);
    if (d->listener < 0 || ::listen(d->listener, 128) != 0) {
        if (d->listener >= 0) ::close(d->listener);
        d->listener = -1;
        return false;
    }
    d->acceptor = std::thread([impl = d.get()] { impl->accept(); });
    return true;
}

void StableAddress::refuse() { d->stopListening(); }

bool StableAddress::answersHttp(int port, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const int fd = connectTo(port);
    if (fd < 0) return false;
    static const char request[] = "OPTIONS /api/v1/ HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    bool answered = false;
    if (writeAll(fd, request, ssize_t(sizeof request - 1))) {
        QByteArray got;
        while (!got.contains("\r\n")) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            // The time left is worked out anew on each turn, so an answer arriving in pieces
            // cannot stretch the wait: with 2000 ms allowed and 1500 gone, poll waits 500 at most.
            if (left.count() <= 0) break;
            pollfd wait{fd, POLLIN, 0};
            if (::poll(&wait, 1, int(left.count())) <= 0) break;
            char buffer[256];
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) break;
            got.append(buffer, qsizetype(n));
        }
        // The status code plays no part: a 404 counts as an answer as much as a 200.
        answered = got.startsWith("HTTP/1.");
    }
    ::close(fd);
    return answered;
}
