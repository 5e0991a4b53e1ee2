/*
 * Makes and checks the passwords, tokens and class codes of the classroom server, all by way of
 * libsodium. prepare_secrets must run first. Passwords go through a deliberately slow hash;
 * session tokens are long and random, so a fast hash is enough to store them by. A form's token is
 * computed from the session's token whenever it is needed.
 */
#include "classroom/secrets.hpp"

#include "classroom/classroom_errors.hpp"

#include <sodium.h>

#include <array>

namespace tovek::classroom {

namespace {
constexpr unsigned long long password_ops = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr std::size_t password_memory = crypto_pwhash_MEMLIMIT_INTERACTIVE;

std::string hex_of(const unsigned char* bytes, std::size_t size) {
    // sodium_bin2hex also writes a closing zero, so the text gets one more character, removed
    // afterwards: 32 bytes need 65 and leave 64.
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}
} // namespace

void prepare_secrets() {
    // A negative result is the failure; libsodium returns 1 when it was ready already, which is
    // fine.
    if (sodium_init() < 0) {
        throw ServeFailure("libsodium cannot start");
    }
}

std::string hash_password(std::string_view password) {
    std::array<char, crypto_pwhash_STRBYTES> hash{};
    if (crypto_pwhash_str(hash.data(), password.data(), password.size(), password_ops,
                          password_memory) != 0) {
        throw ServeFailure("out of memory while hashing a password");
    }
    return hash.data();
}

bool password_matches(const std::string& stored_hash, std::string_view password) {
    return crypto_pwhash_str_verify(stored_hash.c_str(), password.data(), password.size()) == 0;
}

void spend_a_password_check(std::string_view password) {
    // Made once, at the first call, which therefore takes a hash as well as a check.
    static const std::string unused = hash_password("a password no teacher has");
    password_matches(unused, password);
}

std::string random_token() {
    std::array<unsigned char, 32> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    constexpr int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    std::string token(sodium_base64_ENCODED_LEN(bytes.size(), variant), '\0');
    sodium_bin2base64(token.data(), token.size(), bytes.data(), bytes.size(), variant);
    // The encoded length counts the closing zero, so the text is cut there: 32 bytes leave 43
    // characters.
    token.resize(token.find('\0'));
    return token;
}

std::string token_hash(std::string_view token) {
    std::array<unsigned char, crypto_generichash_BYTES> hash{};
    crypto_generichash(hash.data(), hash.size(),
                       reinterpret_cast<const unsigned char*>(token.data()), token.size(), nullptr,
                       0);
    return hex_of(hash.data(), hash.size());
}

std::string form_token(std::string_view session_token) {
    // Keyed by the session's token: only whoever holds the cookie can know it.
    constexpr std::string_view purpose = "tovek teacher form";
    std::array<unsigned char, crypto_generichash_BYTES> hash{};
    std::array<unsigned char, crypto_generichash_KEYBYTES_MAX> key{};
    // The session's token is first hashed to a key of the greatest length BLAKE2b takes. That
    // length goes into the hash, so the shorter token_hash kept in the store is not a part of this
    // key.
    crypto_generichash(key.data(), key.size(),
                       reinterpret_cast<const unsigned char*>(session_token.data()),
                       session_token.size(), nullptr, 0);
    crypto_generichash(hash.data(), hash.size(),
                       reinterpret_cast<const unsigned char*>(purpose.data()), purpose.size(),
                       key.data(), key.size());
    return hex_of(hash.data(), hash.size());
}

bool same_token(std::string_view a, std::string_view b) {
    // sodium_memcmp needs equal lengths, so those are compared first. Two empty tokens do not
    // match, so a missing token cannot pass for another missing one.
    return a.size() == b.size() && !a.empty() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string random_class_code() {
    constexpr std::string_view letters = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
    std::string code;
    for (int i = 0; i < 8; ++i) {
        // 32 letters to the power of 8 give about 1.1 million million codes. randombytes_uniform
        // favours no letter; whether a code is already taken is not checked here.
        code += letters[randombytes_uniform(letters.size())];
    }
    return code;
}

} // namespace tovek::classroom
