/*
 * Checks the login dialog's entries against the users database, writes the outcome back into the
 * fields and shows any failure through the prompt.
 */
#include "LoginCheck.h"

#include "DataFile.h"
#include "JetErrors.h"
#include "SerialmarkSettings.h"
#include "UsersRepository.h"

namespace serialmark {

using namespace platform;

bool ValidateLogin(const std::string& dataDir, LoginFields& fields, IPrompt& prompt, const PasswordHasher& hasher)
{
    try {
        // When no users file is found in the folder, the default file name in that folder is
        // opened.
        const auto path = UsersRepository::FindInFolder(dataDir).value_or(dataDir + UsersRepository::kFileName);
        UsersRepository users(path, hasher);
        const auto user = users.Find(fields.userId);
        if (!user) {
            fields.userId.clear();
            prompt.MessageBox("Invalid User ID!", kMessageCaption, MB_OK | MB_ICONSTOP);
            fields.password.clear();
            fields.super = false;
            return false;
        }
        // Keeps the ID as the database spells it, not as typed.
        fields.userId = user->userId;   // as the users database knows it
        const bool matches = users.PasswordMatches(*user, fields.password);
        if (!matches) {
            fields.password.clear();
            prompt.MessageBox("Invalid Password!", kMessageCaption, MB_OK | MB_ICONSTOP);
        }
        fields.super = user->super;
        return matches;
    } catch (const AccessFileError& e) {
        prompt.MessageBox(e.what(), kMessageCaption, MB_OK | MB_ICONSTOP);
    } catch (const SqliteError& e) {
        prompt.MessageBox(JetErrorText(e), kMessageCaption, MB_OK | MB_ICONSTOP);
    }
    // Reached only after a read error was shown, with the fields left as entered.
    return false;
}

}  // namespace serialmark
