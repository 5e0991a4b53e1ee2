#pragma once

#include "classroom/postgres_connection.hpp"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace tovek::classroom {

// At most `size` connections to one database, each used by one caller at a time. A connection
// is made when first needed, and again on the use after it broke.
class PostgresPool {
  public:
    PostgresPool(std::string url, int size);

    // `writing`: sees the database as though the transactions ran one after another
    // (SERIALIZABLE), run again when another stood in its way. `in_line`: each statement sees
    // what was committed before it (READ COMMITTED), for work that is one statement, or that
    // first locks the row its meetings with others are about, so that those wait in line
    // instead of failing. `reading`: one moment's data, nothing written.
    enum Kind { writing, in_line, reading };

    // Runs `work(connection)` in one transaction and commits it; a transaction that another's
    // work stood in the way of is run again from its start, so `work` must do nothing beyond
    // the connection. What the work returns is returned once it is committed.
    template <class Work> auto transaction(Kind kind, Work work) {
        for (int attempt = 1;; ++attempt) {
            Lease lease(*this);
            try {
                begin(lease, kind);
                auto done = work(*lease.connection);
                lease.connection->run("COMMIT");
                lease.settled = true;
                return done;
            } catch (const PostgresFailure& failure) {
                lease.finish_after(failure);
                if (!failure.worth_retrying() || attempt == most_attempts) {
                    throw;
                }
            }
            pause_before(attempt);
        }
    }

  private:
    static constexpr int most_attempts = 30;

    // One connection taken from the pool while it lives, given back at its end once its
    // transaction is settled (committed or rolled back), or else dropped: whatever ended the
    // work, the next caller never finds a transaction open.
    struct Lease {
        explicit Lease(PostgresPool& pool);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        // After a failure: the transaction rolled back, when the connection still serves.
        void finish_after(const PostgresFailure& failure);
        PostgresPool& pool;
        std::unique_ptr<PostgresConnection> connection;
        bool settled = false;
    };

    void begin(Lease& lease, Kind kind);
    void pause_before(int attempt);
    std::unique_ptr<PostgresConnection> take();
    void give_back(std::unique_ptr<PostgresConnection> connection);

    std::string url_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<PostgresConnection>> idle_;
    int unused_; // connections not yet made, or dropped
};

} // namespace tovek::classroom
