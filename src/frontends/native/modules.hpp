#pragma once

#include <string>

namespace tovek {

// The entry point `entry` of one of tovek's loadable modules, the file `file`: beside the
// program (a build folder) or in the lib/tovek folder beside the program's bin folder (an
// installed tovek). The module is loaded the first time and stays loaded. Nothing when it
// cannot be had, and `reason` then says why. A module whose identity is not `build` is from
// another build, its code compiled against other types: it is not even loaded, and the run ends
// (`RunEnded`, `RunStatus::no_interface`) saying so.
void* module_entry(const char* file, const char* entry, const char* build, std::string& reason);

} // namespace tovek
