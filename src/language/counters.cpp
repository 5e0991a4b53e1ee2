#include "language/counters.hpp"

#include "console/failure.hpp"
#include "console/text.hpp"
#include "core/not_built.hpp"

namespace tovek {

int counter_number_of(std::string_view line) {
    std::size_t opening = line.find('(');
    if (opening == std::string_view::npos) {
        return 0;
    }
    int digit = digit_value(character_at(line, static_cast<int>(opening) + 2));
    return digit < 0 ? 0 : digit;
}

int16_t digits_at(std::string_view line, int column) {
    int value = 0;
    for (int digit; (digit = digit_value(character_at(line, column))) >= 0; ++column) {
        value = value * 10 + digit;
        if (value > 32767) {
            throw Failure(error::overflow);
        }
    }
    return static_cast<int16_t>(value);
}

int16_t amount_of(std::string_view line) {
    std::size_t comma = line.find(',');
    return comma == std::string_view::npos ? 0 : digits_at(line, static_cast<int>(comma) + 2);
}

void execute_inc(Interpreter& state) {
    not_built_yet(state);
}
void execute_dec(Interpreter& state) {
    not_built_yet(state);
}
void execute_res(Interpreter& state) {
    not_built_yet(state);
}
void execute_rese(Interpreter& state) {
    not_built_yet(state);
}
void execute_resp(Interpreter& state) {
    not_built_yet(state);
}
void execute_ran(Interpreter& state) {
    not_built_yet(state);
}
void execute_pri(Interpreter& state) {
    not_built_yet(state);
}

} // namespace tovek
