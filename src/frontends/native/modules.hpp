#pragma once

#include <string>

namespace tovek {

// The entry point `entry` of one of tovek's loadable modules, the file `file`: beside the
// program (a build folder) or in the lib/tovek folder beside the program's bin folder (an
// installed tovek). The module is loaded the first time and stays loaded. Nothing when it
// cannot be had, and `reason` then says why.
void* module_entry(const char* file, const char* entry, std::string& reason);

} // namespace tovek
