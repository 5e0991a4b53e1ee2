#pragma once

#include <string>
#include <string_view>

namespace tovek::classroom {

// Makes libsodium ready; once, before any other function here.
void prepare_secrets();

// An Argon2id hash of the password with its salt and costs, as stored.
std::string hash_password(std::string_view password);
bool password_matches(const std::string& stored_hash, std::string_view password);
// Spends the time a check of a real hash takes, so that an unknown name answers as slowly as a
// wrong password does.
void spend_a_password_check(std::string_view password);

// 32 random bytes, URL-safe base64: a session's token, a form's token.
std::string random_token();
// What is stored of a token: its BLAKE2b hash, in hex.
std::string token_hash(std::string_view token);
// The token a teacher's forms carry, bound to the session's token without being stored.
std::string form_token(std::string_view session_token);
// Compares in a time that does not tell where two tokens differ.
bool same_token(std::string_view a, std::string_view b);

// A class code: eight letters and digits that cannot be mistaken for each other.
std::string random_class_code();

} // namespace tovek::classroom
