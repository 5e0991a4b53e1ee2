#!/usr/bin/env python3
"""Runs tovek in a pseudo-terminal that answers its questions as a terminal with real pixels
would, types a student's keys, and puts the pictures tovek writes back together: sixel images
decoded by sixel2png, those of the APC protocol decoded here. The picture on that terminal when
the run waits for its last key must be the --screenshot of the same moment.

usage: graphics_terminal.py TOVEK CASE
Exits 0 when it holds, 1 when not; a tool it needs that is missing fails it too.
"""
import base64
import fcntl
import os
import pty
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import zlib

ROWS, COLUMNS = 26, 80
CELL_WIDTH, CELL_HEIGHT = 8, 16  # the PC's own, so the picture is the screenshot's size

# Each case: what the terminal answers, the options, and how the picture must come.
CASES = {
    # A terminal with sixel graphics that says how large its cells are.
    "sixel_decoded": ("sixel", [], "sixel"),
    # A terminal of the APC picture protocol; its pixels are said in the window's size.
    "kitty_decoded": ("apc", [], "apc"),
    # Both: the APC protocol is taken, it has no last row to keep off.
    "both_takes_apc": ("both", [], "apc"),
    # Sixel asked for on the command line, though the terminal does not say it has it.
    "sixel_as_asked": ("plain", ["--graphics=sixel"], "sixel"),
    # Half blocks asked for: no question is put, and no pixels come.
    "cells_as_asked": ("sixel", ["--graphics=cells"], "cells"),
    # A terminal that answers nothing gets half blocks.
    "cells_when_unanswered": ("silent", [], "cells"),
    # A terminal with sixel graphics whose answers come only once it shows the first screen:
    # the screen is drawn without waiting for them, and the picture is pixels once they come.
    "sixel_answered_late": ("late", [], "sixel"),
    # A terminal with sixel graphics on a slow link, whose answers come late and with a pause
    # inside the device attributes: the pieces are one answer, not keys typed.
    "sixel_answered_in_pieces": ("paused", [], "sixel"),
}

# The first screen's words: a terminal that answers late answers once it has shown them.
FIRST_SCREEN = b"ENTER YOUR NAME"

# How long a terminal on a slow link pauses inside an answer, and where.
ANSWER_PAUSE = 0.2
PAUSED_AFTER = b"\x1b[?62;"

LESSON = """% A picture in 320x200 graphics with words under it.
.mon=colour
.mod=MEDG
.scr=tour.scr
.pos(23,1)
Words under the picture.
.acc
"""


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def answers_to(role, output):
    """The terminal's answers to the questions in `output`, in their order."""
    replies = []
    for query in re.finditer(rb"\x1b\[c|\x1b\[16t|\x1b\[\?2;1;0S|\x1b_G[^\x1b]*a=q[^\x1b]*\x1b\\",
                             output):
        text = query.group(0)
        if role == "silent":
            continue
        sixel = role in ("sixel", "both", "late", "paused")
        if text == b"\x1b[c":
            replies.append(b"\x1b[?62;4;22c" if sixel else b"\x1b[?62;22c")
        elif text == b"\x1b[16t" and sixel:
            replies.append(b"\x1b[6;%d;%dt" % (CELL_HEIGHT, CELL_WIDTH))
        elif text.startswith(b"\x1b[?2") and sixel:
            replies.append(b"\x1b[?2;0;1000;1000S")
        elif text.startswith(b"\x1b_G") and role in ("apc", "both"):
            replies.append(b"\x1b_Gi=31;OK\x1b\\")
    return b"".join(replies)


def now_and_later(role, answers):
    """The answers a terminal sends at once, and those it sends after a pause on a slow link."""
    paused_at = answers.find(PAUSED_AFTER) if role == "paused" else -1
    if paused_at < 0:
        return answers, b""
    split = paused_at + len(PAUSED_AFTER)
    return answers[:split], answers[split:]


def rest_of(fd):
    """What is still to be read once the run has ended."""
    rest = b""
    while select.select([fd], [], [], 0)[0]:
        try:
            chunk = os.read(fd, 1 << 16)
        except OSError:
            break
        if not chunk:
            break
        rest += chunk
    return rest


def run(tovek, work, role, options):
    """Everything tovek wrote, and its exit status."""
    pixels = (COLUMNS * CELL_WIDTH, ROWS * CELL_HEIGHT) if role in ("apc", "both") else (0, 0)
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, *pixels))
        os.chdir(work)
        os.environ["TERM"] = "xterm-256color"
        os.environ["COLORTERM"] = "truecolor"
        os.execv(tovek, [tovek, "--screenshot=shot.png", *options, "picture.tvk"])
    output = b""
    answered = 0  # how much of the output has had its questions answered
    # The name is typed at once, before the terminal has answered: it must not be lost.
    steps = [b"Ann\r", b"\r", b" "]
    os.write(fd, steps.pop(0))
    last_output = time.monotonic()
    deadline = time.monotonic() + 30
    status = None
    later, later_at = b"", 0.0  # answers after a pause, and when they are sent
    while time.monotonic() < deadline:
        if later and time.monotonic() >= later_at:
            os.write(fd, later)
            later = b""
        ready, _, _ = select.select([fd], [], [], 0.05)
        if ready:
            try:
                chunk = os.read(fd, 1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                break
            output += chunk
            last_output = time.monotonic()
            # The device attributes come last: all the questions before them are in.
            last_question = output.rfind(b"\x1b[c")
            holds_back = role in ("late", "paused") and FIRST_SCREEN not in output
            if last_question >= answered and not holds_back:
                answers = answers_to(role, output[answered:last_question + 3])
                now, later = now_and_later(role, answers)
                os.write(fd, now)
                later_at = time.monotonic() + ANSWER_PAUSE
                answered = last_question + 3
        elif steps and time.monotonic() - last_output > 0.8:
            os.write(fd, steps.pop(0))  # the screen is still: the next key
            last_output = time.monotonic()
        done, code = os.waitpid(pid, os.WNOHANG)
        if done:
            status = code
            break
    while status is None and time.monotonic() < deadline:
        done, code = os.waitpid(pid, os.WNOHANG)
        if done:
            status = code
        time.sleep(0.05)
    output += rest_of(fd)
    os.close(fd)
    if status is None:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
        fail("the run did not end; it wrote %d bytes" % len(output))
    return output, os.waitstatus_to_exitcode(status)


def ppm_pixels(data):
    """The size and RGB bytes of a binary PPM."""
    match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
    width, height = int(match.group(1)), int(match.group(2))
    return width, height, data[match.end():]


def png_pixels(png):
    converted = subprocess.run(["convert", "png:-", "-depth", "8", "ppm:-"], input=png,
                               capture_output=True, check=True)
    return ppm_pixels(converted.stdout)


def decoded_sixel(sequence):
    decoded = subprocess.run(["sixel2png"], input=sequence, capture_output=True, check=True)
    return png_pixels(decoded.stdout)


def decoded_apc(pieces):
    """The picture of one transmission: its keys say the size, the payload is deflated RGB."""
    keys = dict(item.split("=") for item in pieces[0][0].split(","))
    if keys.get("f") != "24" or keys.get("o") != "z":
        fail("an APC picture not of deflated RGB: %s" % pieces[0][0])
    data = zlib.decompress(base64.b64decode("".join(payload for _, payload in pieces)))
    return int(keys["s"]), int(keys["v"]), data


class Canvas:
    """The terminal's pixels: ROWS x COLUMNS cells, black where nothing was drawn."""

    def __init__(self):
        self.width = COLUMNS * CELL_WIDTH
        self.height = ROWS * CELL_HEIGHT
        self.clear()

    def clear(self):
        self.rgb = bytearray(self.width * self.height * 3)

    def erase(self, row, column, count):
        for y in range(row * CELL_HEIGHT, (row + 1) * CELL_HEIGHT):
            start = (y * self.width + column * CELL_WIDTH) * 3
            end = (y * self.width + min(COLUMNS, column + count) * CELL_WIDTH) * 3
            self.rgb[start:end] = bytes(end - start)

    def paste(self, row, column, width, height, rgb):
        left, top = column * CELL_WIDTH, row * CELL_HEIGHT
        for y in range(min(height, self.height - top)):
            start = ((top + y) * self.width + left) * 3
            self.rgb[start:start + width * 3] = rgb[y * width * 3:(y + 1) * width * 3]


def drawn_pictures(output, canvas):
    """Replays tovek's output on the canvas; the kinds of picture it drew."""
    kinds = set()
    row = column = 0
    pieces = []
    token = re.compile(rb"\x1b\[(\d*)(?:;(\d*))?([HXJ])|\x1bP[^q]*q.*?\x1b\\|\x1b_G(.*?)\x1b\\",
                       re.S)
    for match in token.finditer(output):
        text = match.group(0)
        if match.group(3) == b"H":
            row, column = int(match.group(1) or 1) - 1, int(match.group(2) or 1) - 1
        elif match.group(3) == b"X":
            canvas.erase(row, column, int(match.group(1) or 1))
        elif match.group(3) == b"J" and match.group(1) == b"2":
            canvas.clear()
        elif text.startswith(b"\x1bP"):
            kinds.add("sixel")
            canvas.paste(row, column, *decoded_sixel(text))
        elif text.startswith(b"\x1b_G"):
            control, _, payload = match.group(4).decode().partition(";")
            if "a=q" in control or "a=d" in control:
                continue
            pieces.append((control, payload))
            if "m=0" in control:
                kinds.add("apc")
                canvas.paste(row, column, *decoded_apc(pieces))
                pieces = []
    return kinds


def differing_pixels(canvas, width, height, expected, tolerance):
    count = 0
    for y in range(height):
        for x in range(width):
            at = (y * canvas.width + x) * 3
            want = (y * width + x) * 3
            if any(abs(canvas.rgb[at + k] - expected[want + k]) > tolerance for k in range(3)):
                count += 1
    return count


def main():
    tovek, case = os.path.realpath(sys.argv[1]), sys.argv[2]
    examples = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")
    for tool in ("sixel2png", "convert"):
        if not shutil.which(tool):
            fail("%s is not installed" % tool)
    role, options, expected = CASES[case]
    with tempfile.TemporaryDirectory() as work:
        shutil.copy(os.path.join(examples, "tour.scr"), work)
        with open(os.path.join(work, "picture.tvk"), "w") as lesson:
            lesson.write(LESSON)
        output, status = run(tovek, work, role, options)
        if status != 0:
            fail("exit status %d" % status)
        canvas = Canvas()
        kinds = drawn_pictures(output, canvas)
        if expected == "cells":
            if kinds:
                fail("pixels sent (%s) where half blocks were wanted" % ", ".join(kinds))
            if "▀".encode() not in output or b"Words under the picture." not in output:
                fail("no half blocks with the words over them")
            print("ok: %s" % case)
            return
        if kinds != {expected}:
            fail("pictures sent as %s, not %s" % (", ".join(sorted(kinds)) or "nothing", expected))
        with open(os.path.join(work, "shot.png"), "rb") as shot:
            width, height, screenshot = png_pixels(shot.read())
        # A sixel colour is given in percent: a channel may come back one or two off.
        tolerance = 2 if expected == "sixel" else 0
        wrong = differing_pixels(canvas, width, height, screenshot, tolerance)
        if wrong:
            fail("%d of %d pixels differ from the screenshot" % (wrong, width * height))
    print("ok: %s" % case)


if __name__ == "__main__":
    main()
