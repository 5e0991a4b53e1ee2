#pragma once

#include "process/child_run.hpp"

#include <string>

namespace tovek::bench {

// How the figures are printed: one heading a benchmark, then one indented line a figure.
void heading(const std::string& text);
void figure(const std::string& text);
// Said beside a figure of a run that did not end as the lesson should.
std::string unless_ended_well(const ChildCost& cost);

std::string as_milliseconds(double seconds);
std::string fixed(double value, int decimals);

} // namespace tovek::bench
