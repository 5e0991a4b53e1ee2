#include "frontends/native/front_end_module.hpp"

#include <dlfcn.h>
#include <filesystem>
#include <system_error>
#include <vector>

namespace tovek {

namespace {
// Where a module may lie: beside the program (a build folder), or in the lib/tovek folder
// beside the program's bin folder (an installed tovek). Never the current folder or a search
// path, so a lesson folder cannot put code into the run.
std::vector<std::filesystem::path> module_places(const char* file) {
    std::error_code failed;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed) {
        return {};
    }
    std::filesystem::path folder = program.parent_path();
    return {folder / file, folder.parent_path() / "lib" / "tovek" / file};
}
} // namespace

RunResult run_front_end_module(const char* file, const char* entry,
                               const FrontEndOptions& options) {
    std::string reason = std::string("no ") + file + " beside the program";
    for (const std::filesystem::path& place : module_places(file)) {
        if (!std::filesystem::exists(place)) {
            continue;
        }
        void* module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            reason = ::dlerror();
            break;
        }
        auto run = reinterpret_cast<FrontEndEntry>(::dlsym(module, entry));
        if (!run) {
            reason = ::dlerror();
            break;
        }
        RunResult result;
        run(&options, &result);
        return result; // the module stays loaded: its atexit handlers may still run
    }
    return {RunStatus::no_interface, "the window interface cannot be loaded: " + reason};
}

} // namespace tovek
