#pragma once
// Users' passwords as stored: libsodium's Argon2id in its encoded form ("$argon2id$v=19$m=...,t=...,p=1$..."),
// which carries its own salt and limits. A password is never stored or compared in clear.

#include <cstddef>
#include <string>

namespace serialmark {

class PasswordHasher {
public:
    struct Limits {
        unsigned long long operations;
        std::size_t memory;
    };
    // The limits for interactive log-ons; tests use the minimum ones to stay fast.
    static Limits Interactive();
    static Limits Minimum();

    explicit PasswordHasher(Limits limits = Interactive());

    // The encoded hash of `password`. Throws std::runtime_error when libsodium cannot hash (out of memory).
    std::string Hash(const std::string& password) const;
    // True when `encoded` is a hash of `password`; false for a wrong password or a text that is no hash.
    bool Verify(const std::string& encoded, const std::string& password) const;

private:
    Limits m_limits;
};

}  // namespace serialmark
