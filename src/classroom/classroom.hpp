#pragma once

#include "classroom/serve_entry.hpp"
#include "classroom/store.hpp"

#include <filesystem>
#include <semaphore>
#include <string>
#include <vector>

namespace tovek::classroom {

// Each check of a password takes 64 MiB and a core for a while: a crowd of sign-ins waits its
// turn, and past a short wait is turned away, rather than using up the server's memory.
constexpr std::ptrdiff_t password_checks_at_once = 4;

// What every route of the server is handed: the store, what the command line settled, and what
// the requests share.
struct Classroom {
    Store& store;
    SheetReading sheets;
    std::filesystem::path lessons; // empty: no packs
    std::filesystem::path web;     // the page's files; empty: not found
    std::string public_url;        // empty: from the request's Host
    std::vector<std::string> proxies;
    std::counting_semaphore<password_checks_at_once> password_checks{password_checks_at_once};
};

// How much is allowed before a request is answered 429.
constexpr Seconds session_idle_limit = 12 * 60 * 60;
constexpr Limit failed_sign_ins_per_address{"sign-in:", 10, 15 * 60};
constexpr Limit unknown_codes_per_address{"code:", 100, 10 * 60};
// A whole school may post from one address; a class of many at once is still well within.
constexpr Limit posts_per_class{"posts:", 3000, 60};

// The limit for one address or class: its key made its own.
Limit limit_for(const Limit& kind, const std::string& whose);

} // namespace tovek::classroom
