// The page (the interpreter built to WebAssembly): the files directly in its folder, by name.
#include "classroom/http_replies.hpp"
#include "classroom/routes.hpp"

#include <array>
#include <fstream>
#include <sstream>

namespace tovek::classroom {

namespace {
struct FileType {
    std::string_view ending;
    const char* content_type;
};
constexpr std::array<FileType, 6> file_types = {{
    {".html", "text/html; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".json", "application/json"},
}};

const char* content_type_of(std::string_view name) {
    for (const FileType& type : file_types) {
        if (name.ends_with(type.ending)) {
            return type.content_type;
        }
    }
    return nullptr;
}

void page_file(const Classroom& classroom, std::string name, httplib::Response& response) {
    if (name.empty()) {
        name = "index.html";
    }
    const char* type = content_type_of(name);
    std::filesystem::path file = classroom.web / name;
    std::error_code failed;
    // A name of the request is a file directly in the folder, never a path or a link.
    bool servable = type && !classroom.web.empty() && name.find('/') == std::string::npos &&
                    !name.starts_with('.') &&
                    std::filesystem::is_regular_file(std::filesystem::symlink_status(file, failed));
    std::ifstream in(file, std::ios::binary);
    if (!servable || !in) {
        return reply_text(response, 404, "No such file.");
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    response.set_content(bytes.str(), type);
}
} // namespace

void add_page_routes(httplib::Server& server, Classroom& classroom) {
    server.Get(R"(/([^/]*))",
               [&classroom](const httplib::Request& request, httplib::Response& response) {
                   page_file(classroom, request.matches[1], response);
               });
}

} // namespace tovek::classroom
