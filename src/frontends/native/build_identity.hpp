#pragma once

// The identity of this build: a hash of every source of the program and its modules and of how
// they were compiled, written by the build into a file of its own and linked into the program
// and into each module, in the section `build_identity_section` of the binary, where it is read
// without loading the module. Two builds of different code, or of the same code compiled another
// way, have different identities; the program loads no module whose identity differs from its
// own.
extern "C" const char tovek_build_identity[];

namespace tovek {
constexpr const char* build_identity_section = "tovek_build";
} // namespace tovek
