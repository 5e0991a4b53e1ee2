/*
 * Listens for HTTP connections on one event loop and passes each accepted socket to a connection
 * set, which gets the routes, the access log and a worker pool. Accepting is a loop that re-arms
 * itself: it pauses when too many connections are open and resumes when one reports its end. The
 * constructor binds the address, run() starts accepting and blocks, and stop() posts the shutdown
 * to the loop. A work guard keeps the loop alive until a stop has been asked for and no connection
 * is left.
 */
#include "classroom/http_service.hpp"

#include "classroom/classroom_errors.hpp"
#include "classroom/http_connection.hpp"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>

namespace tovek::classroom {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {
constexpr std::size_t largest_connections = 512;
// A class that posts all at once must not find the door shut.
constexpr int waiting_connections = 4096;
constexpr std::size_t workers = 32;
} // namespace

// Members are built in the order declared and destroyed in reverse, so `io` and `pool` must stay
// above what uses them.
struct HttpService::Inside {
    Inside(const Routes& routes, const AccessLog& log)
        : connections(routes, log, pool, [this] { closed(); }) {}

    void accept() {
        if (stopping) {
            return;
        }
        // With 512 open no accept is pending, so nothing would restart the loop; `paused` tells
        // closed() to do it.
        if (connections.open() >= largest_connections) {
            paused = true;
            return;
        }
        acceptor.async_accept([this](boost::system::error_code failed, tcp::socket socket) {
            if (stopping) {
                return;
            }
            if (failed) { // out of descriptors, say: a connection may end meanwhile
                // Accepting again at once would fail again and spin while descriptors are short.
                retry.expires_after(std::chrono::milliseconds(100));
                retry.async_wait([this](boost::system::error_code cancelled) {
                    if (!cancelled) {
                        accept();
                    }
                });
                return;
            }
            connections.add(std::move(socket));
            accept();
        });
    }

    void closed() {
        if (paused) {
            // Cleared before accept(), which sets it again if the limit still holds.
            paused = false;
            accept();
        }
        if (stopping && connections.open() == 0) {
            running.reset();
        }
    }

    void stop() {
        // Set first, because closing the acceptor ends the pending accept with an error, and its
        // handler must return then instead of arming the retry.
        stopping = true;
        boost::system::error_code ignored;
        acceptor.close(ignored);
        retry.cancel();
        connections.stop();
        if (connections.open() == 0) {
            running.reset();
        }
    }

    asio::io_context io{1};
    asio::thread_pool pool{workers};
    // Kept until the last connection has ended after a stop.
    asio::executor_work_guard<asio::io_context::executor_type> running = asio::make_work_guard(io);
    tcp::acceptor acceptor{io};
    asio::steady_timer retry{io};
    Connections connections;
    bool paused = false;
    bool stopping = false;
};

HttpService::HttpService(const Routes& routes, const AccessLog& log, const ListenAddress& address,
                         const std::string& listen)
    : inside_(std::make_unique<Inside>(routes, log)) {
    boost::system::error_code failed;
    tcp::resolver resolver(inside_->io);
    auto found = resolver.resolve(address.host, std::to_string(address.port),
                                  tcp::resolver::passive | tcp::resolver::numeric_service, failed);
    tcp::acceptor& acceptor = inside_->acceptor;
    if (!failed && found.empty()) {
        failed = asio::error::host_not_found;
    }
    if (!failed) {
        // Only the first address the host resolves to is tried.
        tcp::endpoint endpoint = found.begin()->endpoint();
        acceptor.open(endpoint.protocol(), failed);
        if (!failed) {
            acceptor.set_option(tcp::acceptor::reuse_address(true), failed);
        }
        if (!failed) {
            acceptor.bind(endpoint, failed);
        }
        if (!failed) {
            acceptor.listen(waiting_connections, failed);
        }
    }
    if (failed) {
        throw ServeFailure("cannot listen on " + listen + ": " + failed.message());
    }
}

HttpService::~HttpService() = default;

// The port actually bound, which matters when port 0 was asked for; 0 if the socket has no local
// address.
int HttpService::port() const {
    boost::system::error_code failed;
    return inside_->acceptor.local_endpoint(failed).port();
}

void HttpService::run() {
    inside_->accept();
    inside_->io.run();
    // The loop has ended by now; joining waits for work still in the pool.
    inside_->pool.join();
}

void HttpService::stop() {
    asio::post(inside_->io, [inside = inside_.get()] { inside->stop(); });
}

} // namespace tovek::classroom
