#pragma once

#include "console/channels.hpp"
#include "console/clock.hpp"
#include "console/keyboard.hpp"
#include "console/random.hpp"
#include "console/screen.hpp"

#include <csignal>
#include <functional>
#include <map>
#include <string>

namespace tovek {

// What the machine is set up with before it starts.
struct MachineSettings {
    Adapter adapter = Adapter::colour;
    std::optional<ClockReading> frozen_clock;
    std::map<std::string, std::string> environment;
    std::string command_tail;
};

// The emulated PC that a lesson runs on: screen, keyboard, file channels, clock and random
// numbers. Front ends supply the key source and the file store and watch the screen.
class Machine {
  public:
    Machine(KeySource& keys, FileStore& files, const MachineSettings& settings);

    std::string environment_value(const std::string& name) const;
    std::string command_tail() const { return command_tail_; }
    // Set by the front end when the student or the system asks the run to stop.
    bool interrupted() const { return interrupt_flag_ && *interrupt_flag_ != 0; }
    void watch_interrupts(const volatile std::sig_atomic_t* flag) { interrupt_flag_ = flag; }
    // Called every few hundred lines while a lesson runs without waiting, so that a front end
    // can repaint after a resize or a resume even when the lesson writes nothing.
    void while_running(std::function<void()> hook) { running_hook_ = std::move(hook); }
    void now_and_then() const {
        if (running_hook_) {
            running_hook_();
        }
    }

    Screen screen;
    Keyboard keyboard;
    Channels channels;
    Clock clock;
    Random random;

  private:
    std::map<std::string, std::string> environment_;
    std::string command_tail_;
    const volatile std::sig_atomic_t* interrupt_flag_ = nullptr;
    std::function<void()> running_hook_;
};

} // namespace tovek
