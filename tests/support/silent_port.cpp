/*
 * Opens IPv4 loopback sockets that take part in TCP but never speak HTTP, on a free port that the
 * kernel picks and getsockname reads back. One mode leaves connections unread in a queue of 64;
 * the other takes up the shortest queue with a connection of its own. The object's sockets stay
 * open until its destructor, because the stall lasts only while they do.
 */
#include "support/silent_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {
sockaddr_in loopback(const QString& host, int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(quint16(port));
    // inet_pton takes dotted IPv4 only, so a name such as "localhost" throws instead of being
    // resolved.
    if (::inet_pton(AF_INET, host.toLatin1().constData(), &addr.sin_addr) != 1) {
        throw std::runtime_error("SilentPort: not an IPv4 address");
    }
    return addr;
}

int listenOn(const QString& host, int backlog, int* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = loopback(host, 0);
    socklen_t len = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        throw std::runtime_error("SilentPort: no loopback port");
    }
    *port = ntohs(addr.sin_port);
    return fd;
}
}  // namespace

SilentPort::SilentPort(Mode mode, const QString& host) : m_host(host) {
    if (mode == Mode::neverAnswers) {
        m_listener = listenOn(host, 64, &m_port);
        return;
    }
    // With a backlog of 0 the kernel queues one connection; the filler takes that place.
    m_listener = listenOn(host, 0, &m_port);
    // Nobody accepts this connection, so it keeps its place in the queue for as long as the object
    // lives.
    m_filler = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in addr = loopback(host, m_port);
    if (::connect(m_filler, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        throw std::runtime_error("SilentPort: filler connection failed");
    }
}

SilentPort::~SilentPort() {
    if (m_filler >= 0) ::close(m_filler);
    if (m_listener >= 0) ::close(m_listener);
}

QString SilentPort::baseUrl() const { return QStringLiteral("http://%1:%2/api/v1").arg(m_host).arg(m_port); }

int SilentPort::closedPort(const QString& host) {
    // Bound and never listening: connections are refused, and the port is not handed to another
    // server while this process runs (a port closed again could be).
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr = loopback(host, 0);
    socklen_t len = sizeof addr;
    // Port 0 in addr asks for a free port; getsockname then overwrites addr with the one chosen.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        throw std::runtime_error("SilentPort: no loopback port");
    }
    return ntohs(addr.sin_port);
}
