#pragma once
// The log-on check of the login dialog: the entered user ID is looked up in the users database and the entered
// password verified against the stored hash. The fields are cleared as the dialog shows them.

#include "IPrompt.h"
#include "PasswordHasher.h"
#include "TextCase.h"

#include <string>

namespace serialmark {

struct LoginFields {
    std::string userId;
    std::string password;
    bool super = false;
};

// True when the user exists and the password matches. An unknown ID clears both fields and the supervisor flag
// ("Invalid User ID!"); a wrong password clears only the password ("Invalid Password!"). The supervisor flag
// follows the user's row whenever it exists. A database that cannot be read shows its message.
bool ValidateLogin(const std::string& dataDir, LoginFields& fields, platform::IPrompt& prompt,
                   const PasswordHasher& hasher);

}  // namespace serialmark
