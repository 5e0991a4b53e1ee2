#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovek::classroom {

struct ListenAddress {
    std::string host;
    int port = 0; // 0: any free port
};

// "HOST:PORT" or "[IPv6]:PORT".
std::optional<ListenAddress> parse_listen_address(std::string_view text);
// Whether only this computer can reach an address of that host.
bool is_loopback(const std::string& host);

// An IP address in one form, so that two spellings of one compare equal ("::ffff:10.0.0.1" is
// "10.0.0.1"); nothing for what is not an IP address.
std::optional<std::string> normalised_address(std::string_view text);
// "ADDR[,ADDR]..." as normalised addresses; nothing when one of them is not an IP address.
std::optional<std::vector<std::string>> parse_proxy_addresses(std::string_view text);

} // namespace tovek::classroom
