/*
 * Runs the classroom's HTTP server until a stop signal comes. run_http_server fills the classroom
 * and the routes before it builds the service, then runs the service on a thread of its own. The
 * calling thread meanwhile waits for signals and tidies the store the routes work on. After a
 * signal it stops the service first and then joins the thread.
 */
#include "classroom/http_server.hpp"

#include "classroom/classroom_errors.hpp"
#include "classroom/http_replies.hpp"
#include "classroom/http_service.hpp"
#include "classroom/network_addresses.hpp"
#include "classroom/routes.hpp"

#include <csignal>
#include <iostream>
#include <thread>

namespace tovek::classroom {

namespace {
constexpr Seconds tidy_every = 60;

std::filesystem::path page_folder() {
    std::error_code failed;
    std::vector<std::filesystem::path> places;
    // A chosen folder is the sole candidate: without an index.html there, the result is empty and
    // the other places are not tried. An empty variable counts as unset.
    if (const char* chosen = std::getenv("TOVEK_WEB_DIR"); chosen && *chosen) {
        places = {std::filesystem::absolute(chosen, failed)};
    } else {
        std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
        std::filesystem::path beside = program.parent_path();
        // A program in /usr/bin looks in /usr/bin/web, then in /usr/share/tovek/web.
        places = {beside / "web", beside.parent_path() / "share" / "tovek" / "web"};
    }
    for (const std::filesystem::path& folder : places) {
        if (std::filesystem::is_regular_file(folder / "index.html", failed)) {
            return folder;
        }
    }
    return {};
}

std::string shown_address(const ListenAddress& address, int port) {
    // A colon in the host marks IPv6, which needs brackets to keep its own colons apart from the
    // port's.
    bool v6 = address.host.find(':') != std::string::npos;
    return "http://" + (v6 ? "[" + address.host + "]" : address.host) + ":" + std::to_string(port) +
           "/";
}

// Waits for a stop signal while the server runs, tidying the store now and then.
void wait_for_stop(Store& store) {
    // These signals must already be blocked in every thread, or one could take its default action
    // and end the process before this wait sees it.
    sigset_t stops;
    sigemptyset(&stops);
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&stops, signal_number);
    }
    // Zero makes the first pass of the loop tidy the store.
    Seconds tidied = 0;
    for (;;) {
        timespec pause{0, 200'000'000};
        // A timeout or an interruption gives -1 and falls through to the tidying check, about five
        // times a second when idle.
        if (sigtimedwait(&stops, nullptr, &pause) > 0) {
            return;
        }
        if (Seconds now = now_seconds(); now - tidied >= tidy_every) {
            try {
                store.tidy(now, session_idle_limit);
            } catch (const StoreUnavailable& problem) {
                std::cerr << "tovek: " << problem.what() << "\n";
            }
            // Set after a failure too, so a store that does not answer is tried again after 60
            // seconds and not at the next turn.
            tidied = now;
        }
    }
}
} // namespace

int run_http_server(const ServeOptions& options, Store& store, SheetReading sheets) {
    ListenAddress address = parse_listen_address(options.listen).value();
    Classroom classroom{store,
                        sheets,
                        options.lessons,
                        page_folder(),
                        options.public_url,
                        parse_proxy_addresses(options.behind_proxy).value()};
    if (!classroom.lessons.empty() && !std::filesystem::is_directory(classroom.lessons)) {
        throw ServeFailure("--lessons names no folder: '" + options.lessons + "'");
    }
    // Where patterns overlap, the order of these calls decides which handler runs.
    Routes routes;
    add_record_routes(routes, classroom);
    add_class_routes(routes, classroom);
    add_teacher_routes(routes, classroom);
    add_class_page_routes(routes, classroom);
    add_sheet_download_routes(routes, classroom);
    add_delete_routes(routes, classroom);
    add_page_routes(routes, classroom);
    AccessLog log(classroom.proxies);
    HttpService service(routes, log, address, options.listen);
    if (classroom.web.empty()) {
        std::cerr << "tovek: warning: the page is not installed (make web; or TOVEK_WEB_DIR): "
                     "class links cannot run lessons\n";
    }
    if (!is_loopback(address.host) && classroom.proxies.empty()) {
        std::cerr << "tovek: warning: serving plain HTTP beyond this computer: passwords travel "
                     "in clear; put a TLS proxy in front and name it with --behind-proxy\n";
    }

    std::thread serving([&service] { service.run(); });
    std::cerr << "tovek: serving " << shown_address(address, service.port()) << std::endl;
    wait_for_stop(store);
    service.stop();
    // The thread holds `service` by reference, so it has to end before this function returns;
    // destroying a thread still joinable would also end the program.
    serving.join();
    return 0;
}

} // namespace tovek::classroom
