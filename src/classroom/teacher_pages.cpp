/*
 * Builds what the teachers' pages have in common: cookies, form tokens, the sign-in page, the page
 * reply and the addresses of classes. A request's cookie is turned into a session by `signed_in`,
 * and `teachers_class` builds on that to admit a teacher to a class. Functions that return a bool
 * or an optional and also take a Response have already written the answer when they fail, so their
 * caller must return at once. Nothing is kept here between requests: sessions live in the store,
 * and the sign-in form's token lives only in the browser's cookie and the form itself.
 */
#include "classroom/teacher_pages.hpp"

#include "classroom/secrets.hpp"

namespace tovek::classroom {

namespace {
constexpr const char* session_cookie = "tovek_session";
// Before a session there is no secret to bind a form to: the sign-in form carries the value
// of a cookie of its own, which another site can neither read nor set.
constexpr const char* sign_in_cookie = "tovek_sign_in";

// Setting and ending share the name and Path because a browser drops a cookie only when both match
// the one it holds; Max-Age=0 then expires it at once. Secure is added only over HTTPS, since over
// plain HTTP a browser may refuse such a cookie. `value` is written unescaped, so it must hold no
// semicolon or line break.
std::string cookie_header(const Client& client, const char* name, const std::string& value,
                          bool ending) {
    return std::string(name) + "=" + value + "; Path=/teacher/; HttpOnly; SameSite=Strict" +
           (client.https ? "; Secure" : "") + (ending ? "; Max-Age=0" : "");
}
} // namespace

std::optional<SignedIn> signed_in(Classroom& classroom, const Request& request) {
    std::string token = cookie(request, session_cookie);
    if (token.empty()) {
        return std::nullopt;
    }
    // The store knows a session only by the hash of its token, so the cookie's value is hashed
    // before the lookup.
    std::optional<SessionInfo> session =
        classroom.store.session(token_hash(token), now_seconds(), session_idle_limit);
    if (!session) {
        return std::nullopt;
    }
    return SignedIn{token, *session};
}

std::string session_cookie_header(const Client& client, const std::string& token, bool ending) {
    return cookie_header(client, session_cookie, token, ending);
}

bool sign_in_form_carries_its_cookie(const Request& request) {
    return form_carries(request, cookie(request, sign_in_cookie));
}

bool form_carries(const Request& request, const std::string& expected) {
    return same_token(request.form_field("form_token"), expected);
}

std::string hidden_token(const std::string& form_token) {
    return "<input type=\"hidden\" name=\"form_token\" value=\"" + html_escaped(form_token) +
           "\">\n";
}

// The expected token is derived from the session's own, so a form made in an earlier session fails
// after a new sign-in. On false the 403 is already written.
bool form_of_session(const Request& request, Response& response, const SignedIn& teacher,
                     std::string_view title) {
    if (form_carries(request, form_token(teacher.token))) {
        return true;
    }
    reply_teacher_page(response, 403, title, "<p>The form did not come from this page.</p>\n");
    return false;
}

// Each showing draws a new value and puts it in both the cookie and the hidden field. A second
// sign-in page replaces the cookie, so a form still open in another tab is then refused and
// answered with a fresh one.
void sign_in_page(Classroom& classroom, const Request& request, Response& response, int status,
                  std::string_view said) {
    std::string form_value = random_token();
    response.set_header("Set-Cookie", cookie_header(client_of(request, classroom), sign_in_cookie,
                                                    form_value, false));
    std::string body =
        said.empty() ? "" : "<p class=\"said\" role=\"alert\">" + html_escaped(said) + "</p>\n";
    body += "<form method=\"post\" action=\"/teacher/sign-in\">\n" + hidden_token(form_value) +
            "<p><label for=\"name\">Name</label> <input id=\"name\" name=\"name\" "
            "autocomplete=\"username\" required></p>\n"
            "<p><label for=\"password\">Password</label> <input id=\"password\" name=\"password\" "
            "type=\"password\" autocomplete=\"current-password\" required></p>\n"
            "<p><button>Sign in</button></p>\n</form>\n";
    reply_teacher_page(response, status, "Sign in", body);
}

// `body` is markup and is not escaped here: callers pass names and messages through `html_escaped`
// first.
void reply_teacher_page(Response& response, int status, std::string_view title,
                        std::string_view body) {
    response.set_header("Cache-Control", "no-store");
    response.status = status;
    response.set_content(
        html_page(title, body, "<link rel=\"stylesheet\" href=\"/teacher.css\">\n"),
        "text/html; charset=utf-8");
}

std::string class_link(const Classroom& classroom, const Request& request, const ClassInfo& known) {
    // Behind a TLS proxy the students' browsers speak HTTPS, though the proxy speaks HTTP here.
    std::string scheme = client_of(request, classroom).https ? "https://" : "http://";
    std::string base =
        classroom.public_url.empty() ? scheme + request.header("Host") : classroom.public_url;
    // A base given with one or more slashes at its end still yields a single slash before "c/".
    while (base.ends_with('/')) {
        base.pop_back();
    }
    return base + "/c/" + url_encoded(known.code);
}

std::optional<TeachersClass> teachers_class(Classroom& classroom, const Request& request,
                                            Response& response) {
    std::optional<SignedIn> teacher = signed_in(classroom, request);
    if (!teacher) {
        sign_in_page(classroom, request, response, 403, "Please sign in.");
        return std::nullopt;
    }
    // `matches[1]` is the class code, so a route using this must capture the code as its first
    // group.
    std::optional<ClassInfo> known = classroom.store.class_by_code(request.matches[1]);
    if (!known || known->teacher_id != teacher->session.teacher_id) {
        reply_teacher_page(response, 404, "No such class of yours",
                           "<p><a href=\"/teacher/\">Your classes</a></p>\n");
        return std::nullopt;
    }
    return TeachersClass{*teacher, *known};
}

std::string back_to_the_class(const ClassInfo& known) {
    return "<p><a href=\"" + class_page_address(known) + "\">Back to the class</a></p>\n";
}

void reply_not_in_class(Response& response, const ClassInfo& known, std::string_view title) {
    reply_teacher_page(response, 404, title, back_to_the_class(known));
}

std::string class_page_address(const ClassInfo& known, std::string_view rest) {
    return class_page_address(known.code, rest);
}

// Only the code is encoded; `rest` is appended as it stands, so it brings its own leading slash
// and any encoding it needs.
std::string class_page_address(std::string_view code, std::string_view rest) {
    return "/teacher/classes/" + url_encoded(code) + std::string(rest);
}

} // namespace tovek::classroom
