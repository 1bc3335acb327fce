/*
 * Wraps libsodium's Argon2id string functions. The limits chosen at construction go into each
 * hash, and Verify reads the limits back from the encoded text.
 */
#include "PasswordHasher.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace serialmark {

namespace {

void InitialiseSodium()
{
    // sodium_init runs once per process and its result is kept, so after a failure each new hasher
    // throws again.
    static const bool ready = sodium_init() >= 0;
    if (!ready) {
        throw std::runtime_error("libsodium could not be initialised");
    }
}

}  // namespace

PasswordHasher::Limits PasswordHasher::Interactive()
{
    return {crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE, crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE};
}

PasswordHasher::Limits PasswordHasher::Minimum()
{
    return {crypto_pwhash_argon2id_OPSLIMIT_MIN, crypto_pwhash_argon2id_MEMLIMIT_MIN};
}

PasswordHasher::PasswordHasher(Limits limits) : m_limits(limits) { InitialiseSodium(); }

std::string PasswordHasher::Hash(const std::string& password) const
{
    std::vector<char> encoded(crypto_pwhash_argon2id_STRBYTES);
    if (crypto_pwhash_argon2id_str(encoded.data(), password.data(), password.size(), m_limits.operations,
                                   m_limits.memory) != 0) {
        throw std::runtime_error("The password could not be hashed (out of memory).");
    }
    // The encoded text ends at its NUL terminator inside the buffer.
    return std::string(encoded.data());
}

bool PasswordHasher::Verify(const std::string& encoded, const std::string& password) const
{
    // A text of STRBYTES characters or more cannot fit the encoded form with its terminator, so it
    // is refused before libsodium reads it.
    if (encoded.size() >= crypto_pwhash_argon2id_STRBYTES) {
        return false;
    }
    return crypto_pwhash_argon2id_str_verify(encoded.c_str(), password.data(), password.size()) == 0;
}

}  // namespace serialmark
