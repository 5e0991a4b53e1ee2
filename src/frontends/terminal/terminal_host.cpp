#include "frontends/terminal/terminal_host.hpp"

namespace tovek {

// The shapes are read first: a console font that is missing is said before the lesson starts.
void TerminalHost::run_begins(const Screen& screen) {
    glyphs();
    screen_ = &screen;
    display_.emplace(core_, session_, depth_, screen, look_of(titles_, asked_, {}, false));
    keys_.set_before_wait([this] { return display_->refresh(); });
    keys_.set_on_answers([this](const TerminalAnswers& answers) {
        display_->show_as(look_of(titles_, asked_, answers, session_.size().cell.known()));
    });
}

void TerminalHost::display_changed() {
    if (display_) {
        display_->refresh_now_and_then();
    }
}

// A message on the screen (the thank-you, a fatal report, a language error) stays until the
// student has read it and pressed a key, at every size: a terminal window that closes when
// the program ends would take it away unread. Ctrl-C there still ends the run as
// interrupted.
void TerminalHost::run_over(RunResult& result) {
    if (display_ && result.status != RunStatus::interrupted) {
        display_->set_note({"The run has ended: press any key to leave",
                            "The run has ended: press a key", "Press a key"});
        try {
            keys_.take_key(std::nullopt);
        } catch (const RunEnded& end) {
            result = result_of(end);
        }
    }
    keys_.set_before_wait(nullptr);
    keys_.set_on_answers(nullptr);
    if (screen_) {
        last_screen_ = core_.screen_dump(*screen_);
    }
}

} // namespace tovek
