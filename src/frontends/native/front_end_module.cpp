/*
 * Loads a front end from a module and runs the lesson through it. The core table carries this
 * build's identity to module_entry and then goes to the module's entry function, which fills in
 * the result. Files are mounted only after the load succeeded.
 */
#include "frontends/native/front_end_module.hpp"

#include "frontends/native/build_identity.hpp"
#include "frontends/native/modules.hpp"
#include "frontends/native/mounted_files.hpp"
#include "frontends/native/signals.hpp"

#include <csignal>
#include <pthread.h>

namespace tovek {

RunResult run_front_end_module(const char* file, const char* entry, std::string_view interface,
                               const FrontEndOptions& options) {
    const CoreTable core = core_table(tovek_build_identity);
    std::string reason;
    FrontEndEntry run = nullptr;
    try {
        run = reinterpret_cast<FrontEndEntry>(module_entry(file, entry, core.build, reason));
    } catch (const RunEnded& other_build) {
        // The assignment never happened, so run is still null and the check below reports this
        // reason too.
        reason = other_build.detail();
    }
    if (!run) {
        return {RunStatus::no_interface,
                "the " + std::string(interface) + " interface cannot be loaded: " + reason};
    }
    DosFileStore files = mounted_files(options);
    // The module catches the stop signals with its own handlers.
    const sigset_t before = hold_stops_for_a_module();
    RunResult result;
    run(&core, &files, &options, &result);
    // Puts back the whole mask held before the module ran.
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return result;
}

} // namespace tovek
