#pragma once

#include "machine/machine.hpp"
#include "machine/render.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tovek {

// Makes the bytes of a picture's file; what kept it from making them, in words. Front ends that
// can make pictures give one, so the interpreter needs no picture format of its own.
using PictureEncoder = std::optional<std::string> (*)(const Picture& picture, std::string& bytes);

// Puts another host in front of the front end's, one that records the keys into a file; given
// by the front ends' shared library, so that the interpreter needs no file of keys of its own.
using HostInFront = std::unique_ptr<Host> (*)(Host& host, const std::string& file);

// What the command line asked of a run, whichever front end shows it.
struct SessionOptions {
    MachineSettings machine;
    uint64_t max_steps = 0;
    bool read_lines_as_written = false;
    bool quiet = false; // no words beside the screen on what went wrong in the lesson
    // The folder of the call stack files, as a DOS name; empty: the current folder.
    std::string state_folder;
    // The folder of the record sheets named without a drive or an absolute path, as a DOS
    // name; empty: where they are named.
    std::string records_folder;
    std::optional<std::string> dump_screen_file;
    std::optional<std::string> screenshot_file;  // a picture of the display at the end
    std::optional<std::string> trace_file;       // each line run, as a record a line
    std::optional<std::string> record_keys_file; // the keys taken, to replay headless
    HostInFront record_keys = nullptr;
    PictureEncoder encode_picture = nullptr;
};

} // namespace tovek
