// The page (the interpreter built to WebAssembly): the files directly in its folder, by name.
#include "classroom/http_replies.hpp"
#include "classroom/routes.hpp"

#include <array>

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

void page_file(const Classroom& classroom, std::string name, Response& response) {
    if (name.empty()) {
        name = "index.html";
    }
    const char* type = content_type_of(name);
    // A name of the request is a file directly in the folder, never a path or a link.
    bool servable = type && !classroom.web.empty() && name.find('/') == std::string::npos &&
                    !name.starts_with('.');
    std::optional<OpenFile> file =
        servable ? open_regular_file(classroom.web / name) : std::nullopt;
    if (!file) {
        return reply_text(response, 404, "No such file.");
    }
    response.set_file(std::move(*file), type);
}
} // namespace

void add_page_routes(Routes& routes, Classroom& classroom) {
    routes.get(R"(/([^/]*))", [&classroom](const Request& request, Response& response) {
        page_file(classroom, request.matches[1], response);
    });
}

} // namespace tovek::classroom
