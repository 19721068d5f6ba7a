// What a school server's address on the local network looks like.
#pragma once

#include <QString>

#include <optional>

namespace LanNetwork {

// localhost, 127.0.0.1, 10.0.2.2 and the private IPv4 ranges 10/8, 172.16/12, 192.168/16.
bool isPrivateLanHost(const std::optional<QString>& host);
// True in LAN mode whatever the URL; otherwise whether the URL's host is a private LAN host.
bool isLanApiTarget(const QString& url);
// Hosts that may be reached over plain http: the private hosts above, every loopback address,
// IPv4/IPv6 link-local and unique-local addresses, and ".local" names. A session token sent in
// clear text must not leave the school's own network.
bool isPlainHttpAllowedHost(const QString& host);

}  // namespace LanNetwork
