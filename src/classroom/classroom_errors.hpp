#pragma once

#include <stdexcept>

namespace tovek::classroom {

// A command that cannot do what it was asked (a name taken, a folder that cannot be written):
// said as one line on standard error, and the command ends with status 1.
struct ServeFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The database did not answer in time or could not write; a request is answered 503.
struct StoreUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace tovek::classroom
