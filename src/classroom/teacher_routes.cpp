// The teachers' pages: signing in and out, a teacher's own classes and making a new one. Nothing
// of a class is shown before signing in, and a class code opens none of them.
#include "classroom/new_class.hpp"
#include "classroom/routes.hpp"
#include "classroom/secrets.hpp"
#include "classroom/teacher_pages.hpp"

#include <chrono>

namespace tovek::classroom {

namespace {
constexpr std::size_t longest_class_name = 100;

// Shows the list and the form for a new class. `new_class` also calls it with an error status and
// `said`, so that a refused name is answered on the same page.
void classes_page(Classroom& classroom, const Request& request, Response& response,
                  const SignedIn& teacher, int status = 200, std::string_view said = {}) {
    std::string body = "<p>Signed in as " + html_escaped(teacher.session.teacher_name) + ".</p>\n";
    std::vector<ClassInfo> classes = classroom.store.classes_of(teacher.session.teacher_id);
    body += "<h2>Your classes</h2>\n";
    // The list is opened and closed under the same test, so an empty one leaves no stray tag.
    body += classes.empty() ? "<p>You have no classes yet.</p>\n" : "<ul class=\"classes\">\n";
    for (const ClassInfo& known : classes) {
        std::string link = class_link(classroom, request, known);
        body += "<li><a href=\"" + class_page_address(known) + "\">" + html_escaped(known.name) +
                "</a>: code " + html_escaped(known.code) + ", class link <code>" +
                html_escaped(link) + "</code></li>\n";
    }
    body += classes.empty() ? "" : "</ul>\n";
    std::string token = form_token(teacher.token);
    body += "<h2>New class</h2>\n";
    // This id is what the name field's `aria-describedby` refers to, and both appear only when
    // something is said.
    body += said.empty() ? ""
                         : "<p class=\"said\" id=\"new-class-said\" role=\"alert\">" +
                               html_escaped(said) + "</p>\n";
    body += "<form method=\"post\" action=\"/teacher/classes\">\n" + hidden_token(token) +
            "<p><label for=\"new-class-name\">Name of the class</label> <input "
            "id=\"new-class-name\" name=\"name\" required maxlength=\"" +
            std::to_string(longest_class_name) + "\"" +
            (said.empty() ? "" : " aria-describedby=\"new-class-said\"") +
            "></p>\n<p><button>Make the class</button></p>\n</form>\n";
    body += "<form method=\"post\" action=\"/teacher/sign-out\">\n" + hidden_token(token) +
            "<p><button>Sign out</button></p>\n</form>\n";
    reply_teacher_page(response, status, "Your classes", body);
}

void teacher_home(Classroom& classroom, const Request& request, Response& response) {
    if (std::optional<SignedIn> teacher = signed_in(classroom, request)) {
        return classes_page(classroom, request, response, *teacher);
    }
    sign_in_page(classroom, request, response, 200, "");
}

// A turn to check a password, waited for briefly: teachers signing in together all get one.
struct PasswordCheckTurn {
    explicit PasswordCheckTurn(std::counting_semaphore<password_checks_at_once>& turns)
        : turns(turns), taken(turns.try_acquire_for(std::chrono::seconds(2))) {}
    // Releases only a turn that was taken; releasing after a timed-out wait would let more checks
    // run at once than the semaphore was made for. Copying is deleted for the same reason, as a
    // copy would release a second time.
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

// Goes from cheap to costly: the form's token, the limit of failures for the address, a turn, then
// the password check. A wrong name or password leaves its event counted; success takes it back
// before the session is made.
void sign_in(Classroom& classroom, const Request& request, Response& response) {
    if (!sign_in_form_carries_its_cookie(request)) {
        return sign_in_page(classroom, request, response, 403,
                            "The form had expired. Please sign in again.");
    }
    Client client = client_of(request, classroom);
    Limit failures = limit_for(failed_sign_ins_per_address, client.address);
    // Read once and used for counting and taking back alike, so that both fall in the same window
    // even when the wait for a turn crosses into the next.
    Seconds now = now_seconds();
    // Counted before the check, so that attempts sent at once cannot all pass the limit; one
    // that is right, or never checked, is taken back. Over the limit nothing is written.
    if (!classroom.store.within_limit(failures, now) ||
        !classroom.store.count_event(failures, now)) {
        return reply_teacher_page(response, 429, "Too many attempts",
                                  "<p>Too many failed sign-ins from here; try again later.</p>\n");
    }
    // Held until the function returns, so the turn covers the password check on every path below.
    PasswordCheckTurn turn(classroom.password_checks);
    if (!turn.taken) {
        classroom.store.take_back_event(failures, now);
        response.set_header("Retry-After", "5");
        return reply_teacher_page(response, 503, "Busy",
                                  "<p>Many are signing in just now; try again in a moment.</p>\n");
    }
    std::string password = request.form_field("password");
    std::optional<TeacherLogin> login = classroom.store.teacher_login(request.form_field("name"));
    // An unknown name has no hash to compare with, so a check is spent all the same; the answer is
    // then the same as for a wrong password, and neither its words nor its speed should tell which
    // names exist.
    if (!login) {
        spend_a_password_check(password);
    }
    if (!login || !password_matches(login->password_hash, password)) {
        return sign_in_page(classroom, request, response, 403, "Wrong name or password.");
    }
    classroom.store.take_back_event(failures, now);
    // The token itself goes only to the browser, while the store gets its hash. The session is
    // stored before the redirect, so the page the browser opens next finds it.
    std::string token = random_token();
    classroom.store.add_session(token_hash(token), login->teacher_id, now);
    response.set_header("Cache-Control", "no-store");
    response.set_header("Set-Cookie", session_cookie_header(client, token, false));
    reply_see_other(response, "/teacher/");
}

void sign_out(Classroom& classroom, const Request& request, Response& response) {
    std::optional<SignedIn> teacher = signed_in(classroom, request);
    // Without a session there is nothing to end and no token to compare the form with, so this
    // simply leads to the sign-in page.
    if (!teacher) {
        response.set_header("Cache-Control", "no-store");
        return reply_see_other(response, "/teacher/");
    }
    if (!form_of_session(request, response, *teacher, "Not signed out")) {
        return;
    }
    // Ended in the store first, so the token stops working even if a browser keeps the cookie.
    classroom.store.end_session(token_hash(teacher->token));
    response.set_header("Cache-Control", "no-store");
    response.set_header("Set-Cookie",
                        session_cookie_header(client_of(request, classroom), "", true));
    reply_see_other(response, "/teacher/");
}

void new_class(Classroom& classroom, const Request& request, Response& response) {
    std::optional<SignedIn> teacher = signed_in(classroom, request);
    if (!teacher) {
        return sign_in_page(classroom, request, response, 403, "Please sign in.");
    }
    if (!form_of_session(request, response, *teacher, "No class made")) {
        return;
    }
    std::string name = request.form_field("name");
    // Trims spaces only, not tabs. "  Maths 2 " loses its first 2 characters, then everything from
    // index 7, leaving "Maths 2". For a name all of spaces the first erase gets npos and empties
    // it, and in the second npos + 1 wraps to 0, which is harmless on an empty string.
    name.erase(0, name.find_first_not_of(' '));
    name.erase(name.find_last_not_of(' ') + 1);
    // Checked here again because the field's `required` and `maxlength` bind only a browser, and
    // `required` accepts a name of spaces.
    if (name.empty() || name.size() > longest_class_name) {
        return classes_page(classroom, request, response, *teacher, 400,
                            "A class wants a name of 1 to " + std::to_string(longest_class_name) +
                                " characters.");
    }
    NewClass made = make_class(classroom.store, name, teacher->session.teacher_name);
    switch (made.outcome) {
    case AddClassOutcome::added:
        // Redirecting after the post means that reloading the new class's page does not send the
        // form again.
        return reply_see_other(response, class_page_address(made.code));
    case AddClassOutcome::name_taken:
        return classes_page(classroom, request, response, *teacher, 409,
                            "You have a class named \"" + name + "\" already.");
    case AddClassOutcome::no_such_teacher: // the teacher went away meanwhile
        return sign_in_page(classroom, request, response, 403, "Please sign in.");
    // Leaves the switch for the 503 below, since trying again may come upon a free code.
    case AddClassOutcome::code_taken:
        break;
    }
    classes_page(classroom, request, response, *teacher, 503,
                 "No free class code came up; please try again.");
}
} // namespace

void add_teacher_routes(Routes& routes, Classroom& classroom) {
    // The cookies have the path "/teacher/", which does not match "/teacher", so a browser would
    // send none of them here; the redirect leads to where they are sent.
    routes.get("/teacher",
               [](const Request&, Response& response) { reply_see_other(response, "/teacher/"); });
    routes.get("/teacher/", handled_with<teacher_home>(classroom));
    routes.post("/teacher/sign-in", handled_with<sign_in>(classroom));
    routes.post("/teacher/sign-out", handled_with<sign_out>(classroom));
    routes.post("/teacher/classes", handled_with<new_class>(classroom));
}

} // namespace tovek::classroom
