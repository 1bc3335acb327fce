/*
 * Finds, creates and edits the users database through prepared SQLite statements. Create builds a
 * new file under a temporary name and renames it into place. The constructor opens an existing
 * file, and Find, Add, Update and Delete then work on its Users table. Find falls back to a full
 * scan that compares IDs through upper case.
 */
#include "UsersRepository.h"

#include "DataFile.h"
#include "TextCase.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <unistd.h>

namespace serialmark {

using platform::SqliteConnection;

namespace {

// Only ASCII letters fold here; tolower leaves every other byte as it is.
bool SameNameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::optional<std::string> UsersRepository::FindInFolder(const std::string& dataDir)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // The exact name is tried first, so the folder is listed only when the case differs; the
    // result is plain concatenation, so dataDir must end with a separator.
    if (fs::is_regular_file(fs::path(dataDir) / kFileName, error)) {
        return dataDir + kFileName;
    }
    // An unreadable folder, or an error while listing, ends the search with no result.
    for (fs::directory_iterator it(dataDir, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (SameNameIgnoringCase(name, kFileName) && it->is_regular_file(error)) {
            return dataDir + name;
        }
    }
    return std::nullopt;
}

void UsersRepository::Create(const std::string& path, const std::string& adminPassword, const PasswordHasher& hasher)
{
    const std::string hash = hasher.Hash(adminPassword);
    // The process ID in the name keeps two processes creating at the same time from building in
    // the same file.
    const std::string building = path + ".new-" + std::to_string(::getpid());
    std::filesystem::remove(building);
    try {
        {
            auto db = OpenDataFile(building, DataFileKind::UsersDatabase, SqliteConnection::OpenMode::CreateIfMissing);
            SqliteConnection::Transaction create(*db, SqliteConnection::Transaction::Write);
            db->Execute("CREATE TABLE Users (UserID TEXT, Password TEXT, Super INTEGER)");
            db->Execute("CREATE UNIQUE INDEX ByUserID ON Users (UserID)");
            db->Prepare("INSERT INTO Users (UserID, Password, Super) VALUES ('ADMIN', ?1, 1)").Bind(1, hash).Run();
            create.Commit();
        }
        std::filesystem::rename(building, path);
    } catch (...) {
        // Any failure, the rename included, removes the half-built file and passes the error on.
        std::error_code ignored;
        std::filesystem::remove(building, ignored);
        throw;
    }
}

UsersRepository::UsersRepository(const std::string& path, const PasswordHasher& hasher)
    : m_db(OpenDataFile(path, DataFileKind::UsersDatabase)), m_hasher(hasher)
{
    m_db->TableColumns("Users");   // a file that is no database fails here, not at the first query
}

std::vector<UserRow> UsersRepository::List()
{
    std::vector<UserRow> users;
    auto query = m_db->Prepare("SELECT UserID, Password, Super FROM Users ORDER BY UserID");
    while (query.Step()) {
        users.push_back({query.Text(0), query.Text(1), query.Int(2) != 0});
    }
    return users;
}

std::optional<UserRow> UsersRepository::Find(const std::string& userId)
{
    // The exact ID is tried first; only when it is missing is every row read and compared.
    auto query = m_db->Prepare("SELECT UserID, Password, Super FROM Users WHERE UserID = ?1");
    query.Bind(1, userId);
    if (query.Step()) {
        return UserRow{query.Text(0), query.Text(1), query.Int(2) != 0};
    }
    // An ID stored in another case of a letter outside ASCII ("JöRG", as the fields once left "jörg").
    for (UserRow& row : List()) {
        if (SameUserId(row.userId, userId)) {
            return std::move(row);
        }
    }
    return std::nullopt;
}

bool UsersRepository::PasswordMatches(const UserRow& user, const std::string& password) const
{
    return m_hasher.Verify(user.passwordHash, password);
}

UsersRepository::AddResult UsersRepository::Add(const std::string& userId, const std::string& password, bool super)
{
    // This is also true for the empty string, where find_first_not_of gives npos.
    if (userId.find_first_not_of(" \t") == std::string::npos) {
        return AddResult::BlankUserId;
    }
    // Find also matches case variants, so adding "jörg" beside a stored "JÖRG" gives Duplicate.
    if (Find(userId)) {
        return AddResult::Duplicate;
    }
    m_db->Prepare("INSERT INTO Users (UserID, Password, Super) VALUES (?1, ?2, ?3)")
        .Bind(1, userId)
        .Bind(2, m_hasher.Hash(password))
        .Bind(3, std::int64_t{super ? 1 : 0})
        .Run();
    return AddResult::Added;
}

void UsersRepository::Update(const std::string& userId, const std::string& password, bool super)
{
    if (password.empty()) {
        m_db->Prepare("UPDATE Users SET Super = ?2 WHERE UserID = ?1")
            .Bind(1, userId)
            .Bind(2, std::int64_t{super ? 1 : 0})
            .Run();
        return;
    }
    m_db->Prepare("UPDATE Users SET Password = ?2, Super = ?3 WHERE UserID = ?1")
        .Bind(1, userId)
        .Bind(2, m_hasher.Hash(password))
        .Bind(3, std::int64_t{super ? 1 : 0})
        .Run();
}

void UsersRepository::Delete(const std::string& userId)
{
    // Matches the ID exactly, unlike Find; a row stored in another case is left in place.
    m_db->Prepare("DELETE FROM Users WHERE UserID = ?1").Bind(1, userId).Run();
}

}  // namespace serialmark
