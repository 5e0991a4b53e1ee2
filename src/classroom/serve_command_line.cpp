/*
 * Declares the classroom server's command-line options and finds combinations and values that
 * cannot work. add_serve_options must run before the command line is parsed, as it binds the
 * options to the caller's variables; serve_options_problem comes after and reads both those
 * variables and the parser's counts. A problem comes back as a sentence for the user, and an empty
 * string means none was found. The checks stop at the first problem, so their order decides which
 * one is told.
 */
#include "classroom/serve_command_line.hpp"

#include "classroom/database_urls.hpp"
#include "classroom/network_addresses.hpp"

#include <array>

namespace tovek::classroom {

namespace {
// Names looked up with app.count, which throws for an option that was not declared, so each must
// match one in add_serve_options. A new option that needs --serve belongs here too, with the
// array's size raised.
constexpr std::array<const char*, 12> serve_only = {
    "--listen",    "--data",       "--database",      "--pool",
    "--lessons",   "--public-url", "--behind-proxy",  "--add-teacher",
    "--add-class", "--teacher",    "--export-sheets", "--copy-to",
};

// What is wrong with a database's URL, said without its password.
std::string postgres_url_problem(const char* option, const std::string& url) {
    if (is_postgres_url(url)) {
        return "";
    }
    return std::string(option) + " wants a postgresql:// or postgres:// address, not '" +
           url_without_password(url) + "'";
}

std::string database_problem(const ServeOptions& options, const CLI::App& app) {
    // The count tells whether an option was given at all, which its value cannot: a pool of 8 may
    // be the default or typed.
    bool database = app.count("--database") > 0;
    if (database && app.count("--data") > 0) {
        return "--data and --database go one at a time";
    }
    // A copy reads from the --data folder and writes to the URL of --copy-to, so a second database
    // has no part in it.
    if (!options.copy_to.empty() && database) {
        return "--copy-to copies from --data, not from --database";
    }
    if (app.count("--pool") > 0 && !database) {
        return "--pool goes with --database";
    }
    // Reached with the default as well as a typed number; 0 and negative numbers are refused.
    if (options.pool < 1) {
        return "--pool wants at least 1 connection";
    }
    if (database) {
        return postgres_url_problem("--database", options.database);
    }
    // Without --database the one URL left to check is the target of a copy.
    return options.copy_to.empty() ? "" : postgres_url_problem("--copy-to", options.copy_to);
}
} // namespace

// CLI11 keeps references to `serve` and the fields of `options` and writes to them while parsing,
// so both must live until then. An option not given leaves its field as it was, so the defaults
// are those the caller's ServeOptions starts with; the ones named in the help texts must be kept
// in step by hand.
void add_serve_options(CLI::App& app, bool& serve, ServeOptions& options) {
    app.add_flag("--serve", serve,
                 "run the classroom server (or, with --add-teacher, --add-class, "
                 "--export-sheets or --copy-to, act on its data)");
    app.add_option("--listen", options.listen, "with --serve: the address (default 127.0.0.1:8080)")
        ->type_name("HOST:PORT");
    app.add_option("--data", options.data,
                   "with --serve: the database's folder (default ./tovek-classroom)")
        ->type_name("DIR");
    app.add_option("--database", options.database,
                   "with --serve: a PostgreSQL database that several servers share, instead of "
                   "--data")
        ->type_name("URL");
    app.add_option("--pool", options.pool,
                   "with --database: the connections each server keeps to it (default 8)")
        ->type_name("N");
    app.add_option("--lessons", options.lessons,
                   "with --serve: the folder of lesson packs (each folder or .zip in it)")
        ->type_name("DIR");
    app.add_option("--public-url", options.public_url,
                   "with --serve: the address students use (default: the request's Host)")
        ->type_name("URL");
    app.add_option("--behind-proxy", options.behind_proxy,
                   "with --serve: the TLS proxies whose X-Forwarded-For and X-Forwarded-Proto "
                   "are believed")
        ->type_name("ADDR[,ADDR]...");
    app.add_option("--add-teacher", options.add_teacher,
                   "with --serve: add a teacher, the password read from standard input")
        ->type_name("NAME");
    // A flag without a value; serve_options_problem refuses it without --add-teacher.
    app.add_flag("--reset-password", options.reset_password,
                 "with --add-teacher: set a new password and end the teacher's sessions");
    app.add_option("--add-class", options.add_class,
                   "with --serve and --teacher: add a class and print its code")
        ->type_name("NAME");
    app.add_option("--teacher", options.teacher, "with --add-class: the class's teacher")
        ->type_name("NAME");
    app.add_option("--export-sheets", options.export_sheets,
                   "with --serve: write every record sheet under OUTDIR/CODE/PACK/SHEET")
        ->type_name("OUTDIR");
    app.add_option("--copy-to", options.copy_to,
                   "with --serve: copy the --data folder's teachers, classes and records into "
                   "an empty PostgreSQL database")
        ->type_name("URL");
}

std::string serve_options_problem(bool serve, const ServeOptions& options, const CLI::App& app) {
    // Without --serve, the first option found that needs it is named, in the order of serve_only,
    // and no values are checked. --reset-password is not in that list and is looked at last.
    if (!serve) {
        for (const char* name : serve_only) {
            if (app.count(name) > 0) {
                return std::string(name) + " goes with --serve";
            }
        }
        return app.count("--reset-password") > 0 ? "--reset-password goes with --serve" : "";
    }
    // Each test adds 0 or 1, so --add-class with --copy-to gives 2 and is refused. A sum of 0 is
    // allowed: that is the plain server.
    int commands = !options.add_teacher.empty() + !options.add_class.empty() +
                   !options.export_sheets.empty() + !options.copy_to.empty();
    if (commands > 1) {
        return "--add-teacher, --add-class, --export-sheets and --copy-to go one at a time";
    }
    if (std::string problem = database_problem(options, app); !problem.empty()) {
        return problem;
    }
    if (options.reset_password && options.add_teacher.empty()) {
        return "--reset-password goes with --add-teacher";
    }
    // The two differ when exactly one was given: a class needs its teacher, and a teacher's name
    // alone asks for nothing.
    if (options.add_class.empty() != options.teacher.empty()) {
        return "--add-class and --teacher go together";
    }
    // Parsed here just to see whether it can be; the result is dropped, and the option stays as
    // text.
    if (!parse_listen_address(options.listen)) {
        return "--listen wants HOST:PORT, not '" + options.listen + "'";
    }
    if (!parse_proxy_addresses(options.behind_proxy)) {
        return "--behind-proxy wants IP addresses separated by commas, not '" +
               options.behind_proxy + "'";
    }
    const std::string& url = options.public_url;
    if (!url.empty() && !url.starts_with("http://") && !url.starts_with("https://")) {
        return "--public-url wants an http:// or https:// address, not '" + url + "'";
    }
    return "";
}

} // namespace tovek::classroom
