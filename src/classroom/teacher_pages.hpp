#pragma once

#include "classroom/classroom.hpp"

#include "classroom/http_messages.hpp"
#include "classroom/http_replies.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tovek::classroom {

// What every teacher's page shares: the session it is asked in, the token its forms carry, and
// its look.

struct SignedIn {
    std::string token;
    SessionInfo session;
};
// The teacher whose session the request's cookie names; nothing before signing in.
std::optional<SignedIn> signed_in(Classroom& classroom, const Request& request);

// The cookie that starts a session of `token` (or, `ending`, ends it).
std::string session_cookie_header(const Client& client, const std::string& token, bool ending);
// Whether a sign-in form carries the value of the cookie it came with.
bool sign_in_form_carries_its_cookie(const Request& request);

// Whether the form carries `expected` as its token.
bool form_carries(const Request& request, const std::string& expected);
// The hidden field of a form that a signed-in teacher's page sends.
std::string hidden_token(const std::string& form_token);
// Whether the form carries the token of `teacher`'s session. Else the answer is given: 403,
// titled `title`, saying the form did not come from this page.
bool form_of_session(const Request& request, Response& response, const SignedIn& teacher,
                     std::string_view title);

void sign_in_page(Classroom& classroom, const Request& request, Response& response, int status,
                  std::string_view said);
// A teacher's page, never kept by a browser or a proxy, with the teachers' stylesheet.
void reply_teacher_page(Response& response, int status, std::string_view title,
                        std::string_view body);

// The address the students open: from --public-url, else the request's own.
std::string class_link(const Classroom& classroom, const Request& request, const ClassInfo& known);

// The class that the path's first group names, when it is the signed-in teacher's own. Else
// the answer is given (the sign-in page, 403; or 404, telling nothing of another's class) and
// nothing is returned.
struct TeachersClass {
    SignedIn teacher;
    ClassInfo known;
};
std::optional<TeachersClass> teachers_class(Classroom& classroom, const Request& request,
                                            Response& response);
// The paragraph linking back to the class's page.
std::string back_to_the_class(const ClassInfo& known);
// A 404 page, titled `title`, of something the teacher's class does not hold: a way back to it.
void reply_not_in_class(Response& response, const ClassInfo& known, std::string_view title);

// The address of one of the class's teacher's pages: "/teacher/classes/CODE" and `rest`.
std::string class_page_address(const ClassInfo& known, std::string_view rest = {});
std::string class_page_address(std::string_view code, std::string_view rest = {});

} // namespace tovek::classroom
