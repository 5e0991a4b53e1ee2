#include "classroom/http_server.hpp"

#include "classroom/classroom_errors.hpp"
#include "classroom/http_replies.hpp"
#include "classroom/network_addresses.hpp"
#include "classroom/routes.hpp"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <iostream>
#include <sys/socket.h>
#include <thread>

namespace tovek::classroom {

namespace {
// A client that sends nothing for this long is cut off; so is one that reads nothing.
constexpr time_t read_timeout_seconds = 5;
constexpr time_t write_timeout_seconds = 10;
constexpr time_t keep_alive_seconds = 2;
constexpr std::size_t largest_body = 64 * 1024;
constexpr std::size_t workers = 64;
// A class that posts all at once must not find the door shut.
constexpr int waiting_connections = 4096;
constexpr Seconds tidy_every = 60;

const char* const security_policy =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; "
    "img-src 'self' data: blob:; object-src 'none'; base-uri 'none'; frame-ancestors 'none'; "
    "form-action 'self'";

std::filesystem::path page_folder() {
    std::error_code failed;
    std::vector<std::filesystem::path> places;
    if (const char* chosen = std::getenv("TOVEK_WEB_DIR"); chosen && *chosen) {
        places = {std::filesystem::absolute(chosen, failed)};
    } else {
        std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
        std::filesystem::path beside = program.parent_path();
        places = {beside / "web", beside.parent_path() / "share" / "tovek" / "web"};
    }
    for (const std::filesystem::path& folder : places) {
        if (std::filesystem::is_regular_file(folder / "index.html", failed)) {
            return folder;
        }
    }
    return {};
}

void configure(httplib::Server& server, int& listening_socket) {
    server.new_task_queue = [] { return new httplib::ThreadPool(workers); };
    server.set_read_timeout(read_timeout_seconds);
    server.set_write_timeout(write_timeout_seconds);
    server.set_keep_alive_timeout(keep_alive_seconds);
    server.set_payload_max_length(largest_body);
    server.set_socket_options([&listening_socket](int socket) {
        int on = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        listening_socket = socket;
    });
    server.set_default_headers({
        {"Content-Security-Policy", security_policy},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"}, // class codes are in the addresses
        {"X-Frame-Options", "DENY"},
    });
    // The one boundary of a request: a database that does not answer is a 503, anything else
    // a 500 that tells nothing of the inside.
    server.set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr thrown) {
            try {
                std::rethrow_exception(thrown);
            } catch (const StoreUnavailable& problem) {
                std::cerr << "tovek: " << problem.what() << "\n";
                response.set_header("Retry-After", "5");
                reply_text(response, 503, "The database is not answering; try again soon.");
            } catch (const std::exception& problem) {
                std::cerr << "tovek: " << problem.what() << "\n";
                reply_text(response, 500, "Something went wrong on the server.");
            }
        });
    server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (response.body.empty()) {
            reply_text(response, response.status,
                       response.status == 413   ? "The request's body is over 64 KiB."
                       : response.status == 404 ? "No such page."
                                                : "The request cannot be answered.");
        }
    });
}

int bind(httplib::Server& server, const ListenAddress& address) {
    if (address.port == 0) {
        return server.bind_to_any_port(address.host);
    }
    return server.bind_to_port(address.host, address.port) ? address.port : -1;
}

std::string shown_address(const ListenAddress& address, int port) {
    bool v6 = address.host.find(':') != std::string::npos;
    return "http://" + (v6 ? "[" + address.host + "]" : address.host) + ":" + std::to_string(port) +
           "/";
}

// Waits for a stop signal while the server runs, tidying the store now and then.
void wait_for_stop(httplib::Server& server, Store& store, const std::atomic<bool>& ended) {
    sigset_t stops;
    sigemptyset(&stops);
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&stops, signal_number);
    }
    Seconds tidied = 0;
    while (!ended) {
        timespec pause{0, 200'000'000};
        if (sigtimedwait(&stops, nullptr, &pause) > 0) {
            server.stop();
            return;
        }
        if (Seconds now = now_seconds(); now - tidied >= tidy_every) {
            try {
                store.tidy(now, session_idle_limit);
            } catch (const StoreUnavailable& problem) {
                std::cerr << "tovek: " << problem.what() << "\n";
            }
            tidied = now;
        }
    }
}
} // namespace

int run_http_server(const ServeOptions& options, Store& store, RecordSheetReader read_sheet) {
    ListenAddress address = parse_listen_address(options.listen).value();
    Classroom classroom{
        store,         read_sheet,         options.lessons,
        page_folder(), options.public_url, parse_proxy_addresses(options.behind_proxy).value()};
    if (!classroom.lessons.empty() && !std::filesystem::is_directory(classroom.lessons)) {
        throw ServeFailure("--lessons names no folder: '" + options.lessons + "'");
    }
    httplib::Server server;
    int listening_socket = -1;
    configure(server, listening_socket);
    add_record_routes(server, classroom);
    add_class_routes(server, classroom);
    add_teacher_routes(server, classroom);
    add_page_routes(server, classroom);

    int port = bind(server, address);
    if (port < 0) {
        throw ServeFailure("cannot listen on " + options.listen + ": " + std::strerror(errno));
    }
    ::listen(listening_socket, waiting_connections);
    if (classroom.web.empty()) {
        std::cerr << "tovek: warning: the page is not installed (make web; or TOVEK_WEB_DIR): "
                     "class links cannot run lessons\n";
    }
    if (!is_loopback(address.host) && classroom.proxies.empty()) {
        std::cerr << "tovek: warning: serving plain HTTP beyond this computer: passwords travel "
                     "in clear; put a TLS proxy in front and name it with --behind-proxy\n";
    }

    // Stop signals are taken by the waiting loop alone, never by a worker.
    sigset_t stops;
    sigemptyset(&stops);
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&stops, signal_number);
    }
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    std::atomic<bool> ended = false;
    std::thread listening([&] {
        server.listen_after_bind();
        ended = true;
    });
    // A stop before the server runs would be lost on it: the signal waits, held off, till then.
    while (!server.is_running() && !ended) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::cerr << "tovek: serving " << shown_address(address, port) << std::endl;
    wait_for_stop(server, store, ended);
    listening.join();
    return 0;
}

} // namespace tovek::classroom
