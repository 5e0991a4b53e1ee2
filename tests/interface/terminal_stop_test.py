#!/usr/bin/env python3
"""A stop signal that comes as a terminal run begins to wait for the student's key, at some
point of its first milliseconds, over and over: every run must end through its own way out
(status 130, the one message) and give the terminal back as it found it.

usage: terminal_stop_test.py TOVEK SIGNAL   (SIGNAL as kill names it: TERM, INT, HUP)
Exits 0 when it holds, 1 when not.
"""
import fcntl
import os
import random
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

ROUNDS = 30
WAITING = b"answer."  # the lesson's last word before its key wait (each word is placed apart)
GIVEN_BACK = b"\x1b[0m\x1b[?25h"  # colours reset and the cursor shown: the first of the give-back


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def take_terminal():
    """Run in the child: the pseudo-terminal becomes the run's own, as a student's shell has it."""
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)


def one_run(tovek, work, stop, terminal, student):
    """Starts the lesson, stops it 0 to 5 ms after its key wait begins; what came of it."""
    with open(os.path.join(work, "errors.txt"), "w+b") as errors:
        run = subprocess.Popen([tovek, "waiting.tvk"], cwd=work, stdin=student, stdout=student,
                               stderr=errors, start_new_session=True, preexec_fn=take_terminal,
                               env={**os.environ, "TERM": "xterm-256color"})
        os.write(terminal, b"Ann\r")  # the name, typed at once, signs on
        output = b""
        signalled = False
        deadline = time.monotonic() + 10  # generous: a run that is stopped ends far sooner
        while run.poll() is None and time.monotonic() < deadline:
            if not signalled and WAITING in output:
                time.sleep(random.randrange(6) / 1000)
                run.send_signal(stop)
                signalled = True
            if select.select([terminal], [], [], 0.01)[0]:
                output += os.read(terminal, 1 << 16)
        if run.poll() is None:
            run.kill()
            run.wait()
            fail("the run did not end within 10 seconds (%s)" %
                 ("after the signal" if signalled else "the lesson never waited"))
        while select.select([terminal], [], [], 0)[0]:
            output += os.read(terminal, 1 << 16)
        errors.seek(0)
        return run.returncode, errors.read(), output


def main():
    tovek, name = os.path.realpath(sys.argv[1]), sys.argv[2]
    stop = getattr(signal, "SIG" + name)
    lessons = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lessons")
    terminal, student = os.openpty()
    fcntl.ioctl(student, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    modes = termios.tcgetattr(student)
    with tempfile.TemporaryDirectory() as work:
        shutil.copy(os.path.join(lessons, "waiting.tvk"), work)
        for round_number in range(1, ROUNDS + 1):
            status, errors, output = one_run(tovek, work, stop, terminal, student)
            where = "round %d, SIG%s: " % (round_number, name)
            if status != 130:
                fail(where + "exit status %d, not 130" % status)
            if errors != b"tovek: interrupted\n":
                fail(where + "standard error is %r, not the one message" % errors)
            if termios.tcgetattr(student) != modes:
                fail(where + "the terminal's modes were not given back")
            if output.rfind(GIVEN_BACK) < output.find(WAITING):
                fail(where + "the screen was not given back after the lesson's words")
    print("ok: SIG%s as the key wait begins" % name)


if __name__ == "__main__":
    main()
