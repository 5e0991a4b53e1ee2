/*
 * Parses the addresses the server listens on and those of its proxies, and brings IP addresses
 * into one spelling. The loopback test and the proxy list both go through normalised_address, so
 * they treat an IPv4 address and its IPv6-mapped form alike.
 */
#include "classroom/network_addresses.hpp"

#include <arpa/inet.h>
#include <charconv>

namespace tovek::classroom {

std::optional<ListenAddress> parse_listen_address(std::string_view text) {
    // The last colon parts host and port, so "[::1]:8080" gives "[::1]" and "8080".
    std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0) {
        return std::nullopt;
    }
    std::string_view host = text.substr(0, colon);
    std::string_view port_text = text.substr(colon + 1);
    if (host.starts_with('[') && host.ends_with(']')) {
        host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string_view::npos) {
        return std::nullopt; // an IPv6 address wants its brackets
    }
    int port = -1;
    auto [end, problem] = std::from_chars(port_text.begin(), port_text.end(), port);
    // The number must use up the whole text: "80x" stops early, an empty port is an error, and
    // 70000 parses but is out of range. The empty host here is that of "[]:80".
    if (host.empty() || problem != std::errc() || end != port_text.end() || port < 0 ||
        port > 65535) {
        return std::nullopt;
    }
    return ListenAddress{std::string(host), port};
}

bool is_loopback(const std::string& host) {
    if (host == "localhost") {
        return true;
    }
    std::optional<std::string> address = normalised_address(host);
    return address && (address->starts_with("127.") || *address == "::1");
}

std::optional<std::string> normalised_address(std::string_view text) {
    // inet_pton wants a string ended by a zero, which a view does not promise.
    std::string address(text);
    unsigned char bytes[16];
    char written[INET6_ADDRSTRLEN];
    if (inet_pton(AF_INET, address.c_str(), bytes) == 1) {
        return inet_ntop(AF_INET, bytes, written, sizeof written);
    }
    if (inet_pton(AF_INET6, address.c_str(), bytes) != 1) {
        return std::nullopt;
    }
    constexpr unsigned char v4_mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    // After these twelve bytes the last four are the IPv4 address.
    if (std::equal(std::begin(v4_mapped), std::end(v4_mapped), bytes)) {
        return inet_ntop(AF_INET, bytes + 12, written, sizeof written);
    }
    return inet_ntop(AF_INET6, bytes, written, sizeof written);
}

std::optional<std::vector<std::string>> parse_proxy_addresses(std::string_view text) {
    std::vector<std::string> addresses;
    while (!text.empty()) {
        std::size_t comma = text.find(',');
        std::optional<std::string> address = normalised_address(text.substr(0, comma));
        if (!address) {
            return std::nullopt;
        }
        addresses.push_back(*address);
        text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
    }
    return addresses;
}

} // namespace tovek::classroom
