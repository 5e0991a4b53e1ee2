#pragma once

#include "classroom/postgres_store.hpp"

#include <string>

namespace tovek::classroom {

// The tests' PostgreSQL cluster, which ctest's fixture starts (postgres_cluster.py) and names
// in the file that TOVEK_TEST_POSTGRES gives. Run by hand outside ctest, there is none.
bool postgres_test_cluster_given();
constexpr const char* postgres_test_cluster_missing =
    "no cluster: run under ctest, or start one with tests/classroom/postgres_cluster.py and "
    "name its state file in TOVEK_TEST_POSTGRES";

// The URL of the cluster's database named for `name`, made when it is not there yet (by
// whichever caller comes first, when several ask at once), its transactions at `isolation`
// unless they ask for another, as a district may set its database.
std::string postgres_test_database(const std::string& name,
                                   const std::string& isolation = "read committed");

} // namespace tovek::classroom
