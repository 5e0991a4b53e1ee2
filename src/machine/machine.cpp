/*
 * Builds the emulated PC from its settings and answers lookups in the environment it was given;
 * unknown names give an empty string.
 */
#include "machine/machine.hpp"

namespace tovek {

namespace {
std::string without_leading_blanks(const std::string& text) {
    std::size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? "" : text.substr(start);
}
} // namespace

// Members are built in the order the class declares them, so screen exists before keyboard takes
// its reference.
Machine::Machine(Host& host, FileStore& files, const MachineSettings& settings)
    : host(host), screen(settings.adapter, host), keyboard(host, screen), channels(files),
      clock(settings.frozen_clock), environment_(settings.environment),
      command_tail_(without_leading_blanks(settings.command_tail)),
      text_encoding_(settings.text_encoding) {}

std::string Machine::environment_value(const std::string& name) const {
    auto found = environment_.find(name);
    return found == environment_.end() ? "" : found->second;
}

} // namespace tovek
