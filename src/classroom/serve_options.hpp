#pragma once

#include <string>

namespace tovek::classroom {

// What `tovek --serve` was asked to do, as the command line gave it.
struct ServeOptions {
    std::string listen = "127.0.0.1:8080";
    std::string data = "tovek-classroom"; // the embedded database's folder
    std::string database;                 // a PostgreSQL URL, instead of the folder
    int pool = 8;                         // connections to that database
    std::string lessons;                  // the folder of lesson packs; none: no packs
    std::string public_url;               // none: from each request's Host
    std::string behind_proxy;             // ADDR[,ADDR]...
    // The administrators' commands; a server runs when none is given.
    std::string add_teacher;
    bool reset_password = false;
    std::string add_class;
    std::string teacher;
    std::string export_sheets;
    std::string copy_to; // a PostgreSQL URL that the folder's data is copied into
};

} // namespace tovek::classroom
