#include "postgres_test_databases.hpp"

#include "classroom/postgres_connection.hpp"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <functional>

namespace tovek::classroom {

namespace {
std::string cluster_url() {
    std::ifstream state(std::getenv("TOVEK_TEST_POSTGRES"));
    if (!state) {
        throw std::runtime_error("cannot read the cluster's state file TOVEK_TEST_POSTGRES");
    }
    return nlohmann::json::parse(state).at("url").get<std::string>();
}
} // namespace

bool postgres_test_cluster_given() {
    const char* state = std::getenv("TOVEK_TEST_POSTGRES");
    return state && *state;
}

std::string postgres_test_database(const std::string& name, const std::string& isolation) {
    std::string database = "store_" + std::to_string(std::hash<std::string>{}(name + isolation));
    std::string url = cluster_url();
    PostgresConnection cluster(url + "/postgres");
    // One caller at a time makes and sets a database, until this connection closes.
    cluster.run("SELECT pg_advisory_lock(1)");
    try {
        cluster.run_script(("CREATE DATABASE " + database).c_str());
    } catch (const PostgresFailure& failure) {
        if (failure.sqlstate == "42P04") { // there already, set by whoever made it
            return url + "/" + database;
        }
        throw;
    }
    cluster.run_script(
        ("ALTER DATABASE " + database + " SET default_transaction_isolation = '" + isolation + "'")
            .c_str());
    return url + "/" + database;
}

} // namespace tovek::classroom
