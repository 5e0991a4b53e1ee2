#pragma once

#include <SDL.h>

#include <thread>

namespace tovek {

// A stop signal (Ctrl-C at the terminal the lesson was started from, SIGTERM, SIGHUP) must end
// a wait in the window that has no end of its own. SDL sleeps on the desktop's connection and,
// after a signal it has no handler of its own for, goes back to sleep; so the stop signals'
// handler also wakes a thread of this object's, which turns the wake-up into an SDL event of
// type `event_type` that ends the sleep. One at a time.
class StopSignalWaker {
  public:
    explicit StopSignalWaker(Uint32 event_type);
    ~StopSignalWaker();
    StopSignalWaker(const StopSignalWaker&) = delete;
    StopSignalWaker& operator=(const StopSignalWaker&) = delete;

  private:
    std::thread thread_;
};

} // namespace tovek
