#include "frontends/native/modules.hpp"

#include "frontends/native/build_identity.hpp"
#include "frontends/native/elf_section.hpp"
#include "machine/run_end.hpp"

#include <dlfcn.h>
#include <filesystem>
#include <optional>
#include <string_view>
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

// Read from the file before it is loaded, since loading runs the initialisers of the module and
// of its libraries, which those of another build may not bear (a sanitizer's runtime stops a
// program built without it). A module without an identity is older than identities, so from
// another build too.
void refuse_other_build(const std::filesystem::path& place, const char* build) {
    std::optional<std::string> identity = elf_section(place, build_identity_section);
    if (!identity || identity->c_str() != std::string_view(build)) {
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
        refuse_other_build(place, build);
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
