#include "frontends/native/modules.hpp"

#include <dlfcn.h>
#include <filesystem>
#include <system_error>
#include <vector>

namespace tovek {

namespace {
// Never the current folder or a search path, so a lesson folder cannot put code into the run.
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

void* module_entry(const char* file, const char* entry, std::string& reason) {
    const std::vector<std::filesystem::path> places = module_places(file);
    reason = std::string("no ") + file;
    for (const std::filesystem::path& place : places) {
        reason += (&place == &places.front() ? " in " : " or ") + place.parent_path().string();
    }
    for (const std::filesystem::path& place : places) {
        if (!std::filesystem::exists(place)) {
            continue;
        }
        // Loaded again, a module is the one already in memory; it is never unloaded, as its
        // atexit handlers may still run.
        void* module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            reason = ::dlerror();
            return nullptr;
        }
        void* found = ::dlsym(module, entry);
        if (!found) {
            reason = ::dlerror();
        }
        return found;
    }
    return nullptr;
}

} // namespace tovek
