#pragma once

#include "console/dos_file_store.hpp"
#include "console/keyboard.hpp"
#include "console/machine.hpp"

#include <string>

namespace tovek::bench {

// No student at the keyboard: a wait for a key ends the input, a poll finds nothing.
class NoKeys : public KeySource {
  public:
    std::string wait_key() override { throw InputEnded(); }
    std::string poll_key() override { return ""; }
};

// The emulated PC as a headless run has it, with the host's files and no keys.
struct BenchMachine {
    NoKeys keys;
    DosFileStore files;
    Machine machine{keys, files, MachineSettings{}};
};

} // namespace tovek::bench
