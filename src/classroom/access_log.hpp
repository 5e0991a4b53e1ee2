#pragma once

#include "classroom/http_messages.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tovek::classroom {

// What a request's line in the log says of it, taken once its headers are read: who sent it
// (the address its limits count), its request line and the browser's name; "-" for what was
// never read.
struct LoggedRequest {
    std::string address;
    std::string request_line = "-";
    std::string user_agent = "-";
};

// One line on standard error for each answer, in the Combined Log Format that log readers
// know. Cookies and bodies, where sessions, passwords and form tokens travel, are never in it;
// a query, which holds packs, lessons, sheets and a table's filters, is kept but for the value
// of a secret field put there by hand.
class AccessLog {
  public:
    explicit AccessLog(std::vector<std::string> proxies) : proxies_(std::move(proxies)) {}

    LoggedRequest logged(const Request& request, std::string_view target, unsigned version) const;
    // Short enough for one write to a pipe, so that no other output cuts into it; what a short
    // write leaves is written after.
    void write(const LoggedRequest& request, int status, std::uint64_t body_bytes) const;

  private:
    std::vector<std::string> proxies_;
};

} // namespace tovek::classroom
