// Starts a program with a stop signal already waiting for it, as a signal sent at the very
// moment the program starts would be: the signal is held off, sent, and the program run, so
// that it is there from the program's first instruction on. With `none` the stop signals are only
// held off: one sent while the program starts then waits for it instead of killing it.
//   start_with_stop_pending SIGNAL PROGRAM [ARGUMENT]...   (SIGNAL: TERM, INT, HUP or none)
#include <csignal>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s TERM|INT|HUP|none PROGRAM [ARGUMENT]...\n", argv[0]);
        return 2;
    }
    int signal_number = std::strcmp(argv[1], "TERM") == 0  ? SIGTERM
                        : std::strcmp(argv[1], "INT") == 0 ? SIGINT
                        : std::strcmp(argv[1], "HUP") == 0 ? SIGHUP
                                                           : 0;
    if (signal_number == 0 && std::strcmp(argv[1], "none") != 0) {
        std::fprintf(stderr, "%s: no stop signal named %s\n", argv[0], argv[1]);
        return 2;
    }
    sigset_t held;
    sigemptyset(&held);
    for (int stop : {SIGTERM, SIGINT, SIGHUP}) {
        sigaddset(&held, stop);
        std::signal(stop, SIG_DFL); // an ignored signal would be dropped, not kept waiting
    }
    sigprocmask(SIG_BLOCK, &held, nullptr);
    if (signal_number != 0) {
        std::raise(signal_number);
    }
    execv(argv[2], argv + 2);
    std::perror(argv[2]);
    return 127;
}
