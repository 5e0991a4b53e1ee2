#include "classroom/postgres_pool.hpp"

#include <chrono>
#include <random>
#include <thread>

namespace tovek::classroom {

namespace {
// A caller waits this long for a connection that another holds before the database counts
// as not answering.
constexpr auto longest_wait = std::chrono::seconds(10);
} // namespace

PostgresPool::PostgresPool(std::string url, int size) : url_(std::move(url)), unused_(size) {}

PostgresPool::Lease::Lease(PostgresPool& pool) : pool(pool), connection(pool.take()) {}

PostgresPool::Lease::~Lease() {
    if (!settled) {
        connection.reset();
    }
    pool.give_back(std::move(connection));
}

void PostgresPool::Lease::finish_after(const PostgresFailure& failure) {
    if (!connection || failure.sqlstate.empty() || connection->broken()) {
        return;
    }
    try {
        connection->run("ROLLBACK");
        settled = true;
    } catch (const PostgresFailure&) {
        // dropped at the lease's end
    }
}

// A connection kept from before the database went away fails at its first statement: that
// one is made again and the transaction begun on it, since nothing of it was done.
void PostgresPool::begin(Lease& lease, Kind kind) {
    constexpr const char* begins[] = {"BEGIN ISOLATION LEVEL SERIALIZABLE",
                                      "BEGIN ISOLATION LEVEL READ COMMITTED",
                                      "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"};
    const char* begin = begins[kind];
    if (!lease.connection) {
        lease.connection = std::make_unique<PostgresConnection>(url_);
    }
    try {
        lease.connection->run(begin);
    } catch (const PostgresFailure&) {
        if (!lease.connection->broken()) {
            throw;
        }
        lease.connection = std::make_unique<PostgresConnection>(url_);
        lease.connection->run(begin);
    }
}

// Transactions that met are spread apart, a little more each time.
void PostgresPool::pause_before(int attempt) {
    thread_local std::minstd_rand random(std::random_device{}());
    int most = std::min(attempt, 10) * 2;
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % most + 1));
}

// An empty pointer when a connection is free to be made.
std::unique_ptr<PostgresConnection> PostgresPool::take() {
    std::unique_lock lock(mutex_);
    if (!freed_.wait_for(lock, longest_wait, [this] { return !idle_.empty() || unused_ > 0; })) {
        throw PostgresFailure("every connection to the database is busy", "");
    }
    if (idle_.empty()) {
        --unused_;
        return nullptr;
    }
    std::unique_ptr<PostgresConnection> connection = std::move(idle_.back());
    idle_.pop_back();
    return connection;
}

void PostgresPool::give_back(std::unique_ptr<PostgresConnection> connection) {
    {
        std::lock_guard lock(mutex_);
        if (connection) {
            idle_.push_back(std::move(connection));
        } else {
            ++unused_;
        }
    }
    freed_.notify_one();
}

} // namespace tovek::classroom
