#pragma once

#include "classroom/serve_options.hpp"
#include "classroom/store.hpp"

#include <iosfwd>

namespace tovek::classroom {

// --add-teacher (with --reset-password): the password from standard input, one line, or asked
// twice on a terminal. --add-class: its code printed on `out`. A name taken, an unknown
// teacher or a password refused is thrown as ServeFailure.
void add_teacher(Store& store, const ServeOptions& options);
void add_class(Store& store, const ServeOptions& options, std::ostream& out);

} // namespace tovek::classroom
