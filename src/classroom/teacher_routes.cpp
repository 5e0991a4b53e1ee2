// The teachers' pages: signing in and out, and a teacher's own classes. Nothing of a class is
// shown before signing in, and a class code opens none of them.
#include "classroom/http_replies.hpp"
#include "classroom/routes.hpp"
#include "classroom/secrets.hpp"

#include <chrono>

namespace tovek::classroom {

namespace {
constexpr const char* session_cookie = "tovek_session";
// Before a session there is no secret to bind a form to: the sign-in form carries the value
// of a cookie of its own, which another site can neither read nor set.
constexpr const char* sign_in_cookie = "tovek_sign_in";

std::string cookie_header(const Client& client, const char* name, const std::string& value,
                          bool ending) {
    return std::string(name) + "=" + value + "; Path=/teacher/; HttpOnly; SameSite=Strict" +
           (client.https ? "; Secure" : "") + (ending ? "; Max-Age=0" : "");
}

struct SignedIn {
    std::string token;
    SessionInfo session;
};

std::optional<SignedIn> signed_in(Classroom& classroom, const Request& request) {
    std::string token = cookie(request, session_cookie);
    if (token.empty()) {
        return std::nullopt;
    }
    std::optional<SessionInfo> session =
        classroom.store.session(token_hash(token), now_seconds(), session_idle_limit);
    if (!session) {
        return std::nullopt;
    }
    return SignedIn{token, *session};
}

bool form_carries(const Request& request, const std::string& expected) {
    return same_token(request.param("form_token"), expected);
}

std::string hidden_token(const std::string& token) {
    return "<input type=\"hidden\" name=\"form_token\" value=\"" + html_escaped(token) + "\">\n";
}

void no_store(Response& response) {
    response.set_header("Cache-Control", "no-store");
}

void sign_in_page(Classroom& classroom, const Request& request, Response& response, int status,
                  std::string_view said) {
    std::string form_value = random_token();
    response.set_header("Set-Cookie", cookie_header(client_of(request, classroom), sign_in_cookie,
                                                    form_value, false));
    std::string body = said.empty() ? "" : "<p>" + html_escaped(said) + "</p>\n";
    body += "<form method=\"post\" action=\"/teacher/sign-in\">\n" + hidden_token(form_value) +
            "<p><label>Name <input name=\"name\" autocomplete=\"username\" required></label></p>\n"
            "<p><label>Password <input name=\"password\" type=\"password\" "
            "autocomplete=\"current-password\" required></label></p>\n"
            "<p><button>Sign in</button></p>\n</form>\n";
    reply_html(response, status, "Sign in", body);
}

std::string class_link(const Classroom& classroom, const Request& request, const ClassInfo& known) {
    // Behind a TLS proxy the students' browsers speak HTTPS, though the proxy speaks HTTP here.
    std::string scheme = client_of(request, classroom).https ? "https://" : "http://";
    std::string base =
        classroom.public_url.empty() ? scheme + request.header("Host") : classroom.public_url;
    while (base.ends_with('/')) {
        base.pop_back();
    }
    return base + "/c/" + url_encoded(known.code);
}

void classes_page(Classroom& classroom, const Request& request, Response& response,
                  const SignedIn& teacher) {
    std::string body = "<p>Signed in as " + html_escaped(teacher.session.teacher_name) + ".</p>\n";
    std::vector<ClassInfo> classes = classroom.store.classes_of(teacher.session.teacher_id);
    body += classes.empty() ? "<p>You have no classes yet.</p>\n" : "<ul>\n";
    for (const ClassInfo& known : classes) {
        std::string link = class_link(classroom, request, known);
        body += "<li><a href=\"/teacher/classes/" + url_encoded(known.code) + "\">" +
                html_escaped(known.name) + "</a>: code " + html_escaped(known.code) +
                ", class link <code>" + html_escaped(link) + "</code></li>\n";
    }
    body += classes.empty() ? "" : "</ul>\n";
    body += "<form method=\"post\" action=\"/teacher/sign-out\">\n" +
            hidden_token(form_token(teacher.token)) + "<button>Sign out</button>\n</form>\n";
    reply_html(response, 200, "Your classes", body);
}

void teacher_home(Classroom& classroom, const Request& request, Response& response) {
    no_store(response);
    if (std::optional<SignedIn> teacher = signed_in(classroom, request)) {
        return classes_page(classroom, request, response, *teacher);
    }
    sign_in_page(classroom, request, response, 200, "");
}

// A turn to check a password, waited for briefly: teachers signing in together all get one.
struct PasswordCheckTurn {
    explicit PasswordCheckTurn(std::counting_semaphore<password_checks_at_once>& turns)
        : turns(turns), taken(turns.try_acquire_for(std::chrono::seconds(2))) {}
    ~PasswordCheckTurn() {
        if (taken) {
            turns.release();
        }
    }
    PasswordCheckTurn(const PasswordCheckTurn&) = delete;
    PasswordCheckTurn& operator=(const PasswordCheckTurn&) = delete;
    std::counting_semaphore<password_checks_at_once>& turns;
    bool taken;
};

void sign_in(Classroom& classroom, const Request& request, Response& response) {
    no_store(response);
    if (!form_carries(request, cookie(request, sign_in_cookie))) {
        return sign_in_page(classroom, request, response, 403,
                            "The form had expired. Please sign in again.");
    }
    Client client = client_of(request, classroom);
    Limit failures = limit_for(failed_sign_ins_per_address, client.address);
    Seconds now = now_seconds();
    // Counted before the check, so that attempts sent at once cannot all pass the limit; one
    // that is right, or never checked, is taken back. Over the limit nothing is written.
    if (!classroom.store.within_limit(failures, now) ||
        !classroom.store.count_event(failures, now)) {
        return reply_html(response, 429, "Too many attempts",
                          "<p>Too many failed sign-ins from here; try again later.</p>\n");
    }
    PasswordCheckTurn turn(classroom.password_checks);
    if (!turn.taken) {
        classroom.store.take_back_event(failures, now);
        response.set_header("Retry-After", "5");
        return reply_html(response, 503, "Busy",
                          "<p>Many are signing in just now; try again in a moment.</p>\n");
    }
    std::string password = request.param("password");
    std::optional<TeacherLogin> login = classroom.store.teacher_login(request.param("name"));
    if (!login) {
        spend_a_password_check(password);
    }
    if (!login || !password_matches(login->password_hash, password)) {
        return sign_in_page(classroom, request, response, 403, "Wrong name or password.");
    }
    classroom.store.take_back_event(failures, now);
    std::string token = random_token();
    classroom.store.add_session(token_hash(token), login->teacher_id, now);
    response.set_header("Set-Cookie", cookie_header(client, session_cookie, token, false));
    reply_see_other(response, "/teacher/");
}

void sign_out(Classroom& classroom, const Request& request, Response& response) {
    no_store(response);
    std::optional<SignedIn> teacher = signed_in(classroom, request);
    if (!teacher) {
        return reply_see_other(response, "/teacher/");
    }
    if (!form_carries(request, form_token(teacher->token))) {
        return reply_html(response, 403, "Not signed out",
                          "<p>The form did not come from this page.</p>\n");
    }
    classroom.store.end_session(token_hash(teacher->token));
    response.set_header("Set-Cookie",
                        cookie_header(client_of(request, classroom), session_cookie, "", true));
    reply_see_other(response, "/teacher/");
}

void class_of_teacher(Classroom& classroom, const Request& request, Response& response) {
    no_store(response);
    std::optional<SignedIn> teacher = signed_in(classroom, request);
    if (!teacher) {
        return sign_in_page(classroom, request, response, 403, "Please sign in.");
    }
    std::optional<ClassInfo> known = classroom.store.class_by_code(request.matches[1]);
    if (!known || known->teacher_id != teacher->session.teacher_id) {
        return reply_html(response, 404, "No such class of yours", "");
    }
    std::string body = "<p>Class link: <code>" +
                       html_escaped(class_link(classroom, request, *known)) + "</code></p>\n";
    std::vector<SheetSummary> sheets = classroom.store.sheets_of(known->id);
    body += sheets.empty() ? "<p>No records yet.</p>\n" : "<ul>\n";
    for (const SheetSummary& sheet : sheets) {
        body += "<li>" + html_escaped(sheet.pack) + ": " + html_escaped(sheet.sheet_name) + ", " +
                std::to_string(sheet.records) + " record(s)</li>\n";
    }
    body += sheets.empty() ? "" : "</ul>\n";
    body += "<p><a href=\"/teacher/\">All your classes</a></p>\n";
    reply_html(response, 200, known->name, body);
}
} // namespace

void add_teacher_routes(Routes& routes, Classroom& classroom) {
    auto route = [&classroom](void (*handle)(Classroom&, const Request&, Response&)) {
        return [&classroom, handle](const Request& request, Response& response) {
            handle(classroom, request, response);
        };
    };
    routes.get("/teacher",
               [](const Request&, Response& response) { reply_see_other(response, "/teacher/"); });
    routes.get("/teacher/", route(teacher_home));
    routes.post("/teacher/sign-in", route(sign_in));
    routes.post("/teacher/sign-out", route(sign_out));
    routes.get(R"(/teacher/classes/([^/]+))", route(class_of_teacher));
}

} // namespace tovek::classroom
