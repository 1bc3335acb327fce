#pragma once
// The users database "TSQ.mdb" of the data directory: table Users (UserID, Password, Super) with a unique index
// on UserID. Password holds the Argon2id hash of the password, never the password. User IDs compare exactly
// (they are upper case on entry); every value reaches SQL as a parameter. Errors throw platform::SqliteError
// (or AccessFileError when opening).

#include "PasswordHasher.h"
#include "SqliteConnection.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace serialmark {

struct UserRow {
    std::string userId;
    std::string passwordHash;
    bool super = false;
};

class UsersRepository {
public:
    static constexpr const char* kFileName = "TSQ.mdb";

    // The path of "TSQ.mdb" in `dataDir` (with its trailing separator), whatever the letter case of the name
    // on disk; none when there is no such file.
    static std::optional<std::string> FindInFolder(const std::string& dataDir);

    // Creates the database at `path` with its table, index and the ADMIN supervisor holding
    // `adminPassword` (hashed). It is built beside `path` and renamed into place, so that a failure leaves
    // no half-made file.
    static void Create(const std::string& path, const std::string& adminPassword, const PasswordHasher& hasher);

    UsersRepository(const std::string& path, const PasswordHasher& hasher);

    std::vector<UserRow> List();   // ordered by UserID
    // The user of that ID, also when it is stored with a letter in another case (SameUserId).
    std::optional<UserRow> Find(const std::string& userId);
    bool PasswordMatches(const UserRow& user, const std::string& password) const;

    enum class AddResult { Added, Duplicate, BlankUserId };
    // A user ID that is empty or only blanks is refused: no one could log on with it.
    AddResult Add(const std::string& userId, const std::string& password, bool super);
    // An empty password keeps the stored hash.
    void Update(const std::string& userId, const std::string& password, bool super);
    void Delete(const std::string& userId);

private:
    std::unique_ptr<platform::SqliteConnection> m_db;
    const PasswordHasher& m_hasher;
};

}  // namespace serialmark
