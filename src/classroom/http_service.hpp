#pragma once

#include "classroom/access_log.hpp"
#include "classroom/http_routes.hpp"
#include "classroom/network_addresses.hpp"

#include <memory>
#include <string>

namespace tovek::classroom {

// The server's HTTP: one thread accepts and does all the reading and writing, a pool of
// workers runs the routes. At most a few hundred connections are open at once; further
// ones wait in the listening queue until one ends.
class HttpService {
  public:
    // Listens on that address (any free port when its port is 0); a ServeFailure that names
    // `listen` when it cannot.
    HttpService(const Routes& routes, const AccessLog& log, const ListenAddress& address,
                const std::string& listen);
    ~HttpService();
    int port() const;
    // Serves until stop(); returns once the requests under way are answered.
    void run();
    // Stops accepting and closes the connections waiting for a request; from any thread.
    void stop();

  private:
    struct Inside;
    std::unique_ptr<Inside> inside_;
};

} // namespace tovek::classroom
