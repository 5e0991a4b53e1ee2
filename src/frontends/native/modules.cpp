#include "frontends/native/modules.hpp"

#include "machine/run_end.hpp"

#include <cstring>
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

// Looked at before anything of the module is called: a module without an identity is older
// than identities, so from another build too.
void refuse_other_build(void* module, const char* build, const std::filesystem::path& place) {
    const void* identity = ::dlsym(module, "tovek_build_identity");
    if (!identity || std::strcmp(static_cast<const char*>(identity), build) != 0) {
        throw RunEnded(RunStatus::no_interface, place.string() + " is from another build of tovek");
    }
}
} // namespace

void* module_entry(const char* file, const char* entry, const char* build, std::string& reason) {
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
        refuse_other_build(module, build, place);
        void* found = ::dlsym(module, entry);
        if (!found) {
            reason = ::dlerror();
        }
        return found;
    }
    return nullptr;
}

} // namespace tovek
