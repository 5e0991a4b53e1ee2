#pragma once

#include "classroom/access_log.hpp"
#include "classroom/http_routes.hpp"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/thread_pool.hpp>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace tovek::classroom {

class Connection;

// The open connections of one server, kept on its one I/O thread. Each reads its requests
// within fixed bounds (headers, body, time), has the workers answer them (a handler may wait
// on the database), and writes the answers back, a file in pieces as the client takes them;
// each answer, a refusal too, is a line in the log.
class Connections {
  public:
    // `closed` is called on the I/O thread each time a connection has ended.
    Connections(const Routes& routes, const AccessLog& log, boost::asio::thread_pool& workers,
                std::function<void()> closed);
    // Serves a connection just accepted.
    void add(boost::asio::ip::tcp::socket socket);
    std::size_t open() const { return open_; }
    // Closes those waiting for a request; the others close once their answer is sent.
    void stop();

  private:
    friend class Connection;
    void ended();

    const Routes& routes_;
    const AccessLog& log_;
    boost::asio::thread_pool& workers_;
    std::function<void()> closed_;
    std::vector<std::weak_ptr<Connection>> connections_;
    std::size_t open_ = 0;
    bool stopping_ = false;
};

} // namespace tovek::classroom
