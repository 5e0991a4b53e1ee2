#pragma once

#include "machine/channels.hpp"
#include "machine/clock.hpp"
#include "machine/host.hpp"
#include "machine/keyboard.hpp"
#include "machine/random.hpp"
#include "machine/screen.hpp"

#include <map>
#include <string>

namespace tovek {

// What the machine is set up with before it starts.
struct MachineSettings {
    Adapter adapter = Adapter::colour;
    std::optional<ClockReading> frozen_clock;
    std::map<std::string, std::string> environment;
    std::string command_tail;
    // How the text of lesson programs, copied files and text files is taken.
    TextEncoding text_encoding = TextEncoding::detected;
};

// The emulated PC that a lesson runs on: screen, keyboard, file channels, clock and random
// numbers. The host (a front end) supplies the keys and the character shapes and shows the
// display; the file store holds the disks.
class Machine {
  public:
    Machine(Host& host, FileStore& files, const MachineSettings& settings);

    std::string environment_value(const std::string& name) const;
    std::string command_tail() const { return command_tail_; }
    TextEncoding text_encoding() const { return text_encoding_; }

    Host& host;
    Screen screen;
    Keyboard keyboard;
    Channels channels;
    Clock clock;
    Random random;

  private:
    std::map<std::string, std::string> environment_;
    std::string command_tail_;
    TextEncoding text_encoding_;
};

} // namespace tovek
