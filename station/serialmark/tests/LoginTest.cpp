/*
 * Tests the station's login start, login check, user table and program-settings steps against a
 * temporary registry home and data folder. ScriptedChoices and ScriptedPrompt stand in for the
 * user's answers, so each test can check both the result and exactly which questions were put.
 * LoginStart reads or asks for the station ID and data folder, offers to create the users database
 * and stores the choices. ValidateLogin looks a typed user up in that database, and
 * UsersRepository is also driven directly. Each TEST_F gets a fresh fixture, so m_home, m_data and
 * the recorded choices are new for every test.
 */
#include "LocalLogDatabase.h"
#include "LoginCheck.h"
#include "LoginStart.h"
#include "ProgramSettings.h"
#include "Registry.h"
#include "ScriptedPrompt.h"
#include "SerialmarkSettings.h"
#include "SerialmarkTestSupport.h"
#include "TempRegistryHome.h"
#include "UsersRepository.h"

#include <gtest/gtest.h>

#include <clocale>

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace serialmark {
namespace {

using namespace platform;

// Answers the station ID and folder choices from a script and records what was asked.
class ScriptedChoices final : public ILoginChoices {
public:
    // The answer ChooseStationId returns; nullopt plays a cancelled choice, as the refusal test
    // uses it.
    std::optional<std::string> stationId;
    std::optional<std::string> folder;
    // Every question in the order it was put, station questions as "station" and folder questions
    // with their title, so a test can compare the whole sequence at once.
    std::vector<std::string> asked;

    std::optional<std::string> ChooseStationId() override
    {
        asked.push_back("station");
        return stationId;
    }
    std::optional<std::string> ChooseDataFolder(const std::string& title) override
    {
        asked.push_back("folder: " + title);
        return folder;
    }
};

// Reads one value under kSettingsKey from the tests' registry home, to check what LoginStart and
// StoreProgramSettings stored there.
std::optional<std::string> Setting(const char* name) { return RegGetString(HKEY_CURRENT_USER, kSettingsKey, name); }

class LoginTest : public ::testing::Test {
protected:
    TempRegistryHome m_home;
    test::TempFolder m_data;
    // Every repository and login call below is handed this one hasher, so a hash written by one
    // call can be verified by the next.
    PasswordHasher m_hasher{PasswordHasher::Minimum()};
    ScriptedChoices m_choices;

    // The exact text of the create-database question: the data folder with its separator, followed
    // by the file name TSQ.mdb.
    std::string CreateQuestion() const
    {
        return "ERROR: The file " + m_data.WithSeparator() + "TSQ.mdb does not exist.\n\nWould you like to create it now?";
    }
};

TEST_F(LoginTest, FirstStartAsksStationFolderAndCreatesTheUsersDatabase)
{
    // Runs the first start twice: once with no initial-password setting, so the default initial
    // admin password applies, and once with a password stored beforehand, which must then be the
    // one the ADMIN row verifies against.
    for (const bool changedSetting : {false, true}) {
        // Each pass starts with no users database and no settings, so LoginStart must ask for
        // everything again.
        std::filesystem::remove(m_data.File("TSQ.mdb"));
        RegDeleteTree(HKEY_CURRENT_USER, kSettingsKey);
        const std::string adminPassword = changedSetting ? "NEW-SECRET" : kDefaultInitialAdminPassword;
        if (changedSetting) {
            RegSetString(HKEY_CURRENT_USER, kSettingsKey, kInitialAdminPasswordValue, adminPassword);
        }
        // Clears the questions recorded in the previous pass.
        m_choices = {};
        m_choices.stationId = "B";
        m_choices.folder = m_data.Path().string();   // without its separator
        // Yes answers the only prompt expected, the offer to create TSQ.mdb.
        ScriptedPrompt prompt{IDYES};
        const auto settings = LoginStart(prompt, m_choices, m_hasher);
        ASSERT_TRUE(settings);
        // Station first, then folder; the folder question carries this title because no data
        // directory was stored.
        EXPECT_EQ(m_choices.asked, (std::vector<std::string>{
                                       "station", "folder: No Data Directory specified - please select a TSQ Data "
                                                  "Directory..."}));
        EXPECT_EQ(prompt.ShownTexts(), std::vector<std::string>{CreateQuestion()});
        EXPECT_EQ(settings->stationId, "B");
        // The settings hand the folder back with a trailing separator, while the registry keeps
        // the chosen text without one.
        EXPECT_EQ(settings->dataDir, m_data.WithSeparator());
        EXPECT_EQ(Setting(kStationIdValue), "B");
        EXPECT_EQ(Setting(kDataDirValue), m_data.Path().string());

        UsersRepository users(m_data.File("TSQ.mdb"), m_hasher);
        const auto rows = users.List();
        // The new database holds exactly one user, ADMIN, flagged as a super user.
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].userId, "ADMIN");
        EXPECT_TRUE(rows[0].super);
        EXPECT_TRUE(rows[0].passwordHash.starts_with("$argon2id$")) << rows[0].passwordHash;
        // The stored hash must not contain the password as plain text, must verify against it, and
        // must reject any other password.
        EXPECT_EQ(rows[0].passwordHash.find(adminPassword), std::string::npos);
        EXPECT_TRUE(m_hasher.Verify(rows[0].passwordHash, adminPassword));
        EXPECT_FALSE(m_hasher.Verify(rows[0].passwordHash, "KRW804"));
    }
}

TEST_F(LoginTest, EveryRefusalEndsTheStart)
{
    // Each case refuses at one step: a cancelled station choice, a cancelled folder choice, or No
    // to the create question.
    struct Case {
        const char* name;
        std::optional<std::string> station;
        std::optional<std::string> folder;
        int createAnswer;
    } const cases[] = {
        {"station cancelled", std::nullopt, "x", IDYES},
        {"no folder", "1", std::nullopt, IDYES},
        {"no database", "1", "", IDNO},
    };
    for (const Case& c : cases) {
        RegDeleteTree(HKEY_CURRENT_USER, kSettingsKey);
        m_choices = {};
        m_choices.stationId = c.station;
        // An empty folder in a case stands for the real data folder, so the third case gets as far
        // as the create question; a missing folder becomes nullopt through the reset below.
        m_choices.folder = c.folder && !c.folder->empty() ? *c.folder : m_data.Path().string();
        if (!c.folder) {
            m_choices.folder.reset();
        }
        ScriptedPrompt prompt{c.createAnswer};
        EXPECT_FALSE(LoginStart(prompt, m_choices, m_hasher)) << c.name;
        // A refusal at any step must leave no TSQ.mdb behind.
        EXPECT_FALSE(std::filesystem::exists(m_data.File("TSQ.mdb"))) << c.name;
    }
}

TEST_F(LoginTest, StoredSettingsAreUsedAndErrorsEndTheStart)
{
    UsersRepository::Create(m_data.File("tsq.MDB"), "A", m_hasher);   // found whatever its letter case
    // Every setting is stored beforehand, so LoginStart must neither ask a choice nor show a
    // prompt.
    RegSetString(HKEY_CURRENT_USER, kSettingsKey, kStationIdValue, "7");
    RegSetString(HKEY_CURRENT_USER, kSettingsKey, kDataDirValue, m_data.Path().string());
    RegSetString(HKEY_CURRENT_USER, kSettingsKey, kCaptureFileValue, "/tmp/capture.txt");
    RegSetDword(HKEY_CURRENT_USER, kSettingsKey, kLogPreviewsValue, 1);
    // Built with no answer, because no question is expected.
    ScriptedPrompt prompt;
    auto settings = LoginStart(prompt, m_choices, m_hasher);
    ASSERT_TRUE(settings);
    EXPECT_TRUE(m_choices.asked.empty());
    EXPECT_TRUE(prompt.Shown().empty());
    EXPECT_EQ(settings->dataDir, m_data.WithSeparator());
    EXPECT_EQ(settings->captureFile, "/tmp/capture.txt");
    EXPECT_TRUE(settings->logPreviews);

    // Each case overwrites one stored value with text too long for it; LoginStart must then stop
    // and show a single error naming that value and the code returned by the registry read.
    struct Case {
        const char* value;
        std::string text;
        std::string message;
    } const cases[] = {
        {kStationIdValue, "ABCDEFGHIJ", "ERROR: StationID RegQueryValueEx() returned 234"},
        {kDataDirValue, std::string(255, 'd'), "ERROR: DataDir RegQueryValueEx() returned 234"},
        {kCaptureFileValue, std::string(260, 'c'), "ERROR: CaptureFile RegQueryValueEx() returned 234"},
    };
    for (const Case& c : cases) {
        // The good value is kept and written back after each case, so every case fails on its own
        // value only.
        const auto kept = Setting(c.value);
        RegSetString(HKEY_CURRENT_USER, kSettingsKey, c.value, c.text);
        ScriptedPrompt refused;
        EXPECT_FALSE(LoginStart(refused, m_choices, m_hasher)) << c.value;
        EXPECT_EQ(refused.ShownTexts(), std::vector<std::string>{c.message});
        RegSetString(HKEY_CURRENT_USER, kSettingsKey, c.value, kept.value_or(""));
    }
}

TEST_F(LoginTest, LogOnChecksUserAndPassword)
{
    // The second argument becomes the ADMIN row's password, which the ADMIN cases below type.
    UsersRepository::Create(m_data.File("TSQ.mdb"), "KRW803", m_hasher);
    {
        UsersRepository users(m_data.File("TSQ.mdb"), m_hasher);
        ASSERT_EQ(users.Add("OPER", "PW1", false), UsersRepository::AddResult::Added);
    }
    // A wrong password keeps the user ID and super flag but empties the password. An unknown ID
    // empties both, and text full of SQL quotes is treated like any other unknown ID.
    struct Case {
        const char* typedId;
        const char* typedPassword;
        bool ok;
        std::string message;
        std::string idAfter;
        std::string passwordAfter;
        bool super;
    } const cases[] = {
        {"ADMIN", "KRW803", true, "", "ADMIN", "KRW803", true},
        {"admin", "krw803", true, "", "ADMIN", "KRW803", true},   // the fields upper-case what is typed
        {"OPER", "PW1", true, "", "OPER", "PW1", false},
        {"NOBODY", "PW1", false, "Invalid User ID!", "", "", false},
        {"' OR '1'='1", "' OR '1'='1", false, "Invalid User ID!", "", "", false},
        {"ADMIN", "WRONG", false, "Invalid Password!", "ADMIN", "", true},
        {"OPER", "", false, "Invalid Password!", "OPER", "", false},
    };
    for (const Case& c : cases) {
        // The fields are filled the way the entry boxes fill them, upper-cased. Super starts true,
        // so the cases show ValidateLogin setting it from the user row or clearing it.
        LoginFields fields{UpperCaseEntry(c.typedId), UpperCaseEntry(c.typedPassword), true};
        ScriptedPrompt prompt;
        // ValidateLogin opens TSQ.mdb in the data folder, which is given with its separator.
        EXPECT_EQ(ValidateLogin(m_data.WithSeparator(), fields, prompt, m_hasher), c.ok) << c.typedId;
        EXPECT_EQ(prompt.ShownTexts(),
                  c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message})
            << c.typedId;
        EXPECT_EQ(fields.userId, c.idAfter) << c.typedId;
        EXPECT_EQ(fields.password, c.passwordAfter) << c.typedId;
        EXPECT_EQ(fields.super, c.super) << c.typedId;
    }
}

// The entry fields put letters of every script in upper case, one character for one, whatever the program's
// locale; bytes that are no UTF-8 stay as they are.
TEST(UpperCaseEntryTest, LettersOfEveryScriptAreUpperCased)
{
    struct Case {
        std::string typed;
        std::string entered;
    };
    const Case cases[] = {
        {"admin", "ADMIN"},
        {"j\xC3\xB6rg", "J\xC3\x96RG"},                                      // jörg: JÖRG
        {"\xC3\xA7olak-\xC3\xA9\xC3\xA8", "\xC3\x87OLAK-\xC3\x89\xC3\x88"},   // çolak-éè
        {"stra\xC3\x9F" "e", "STRA\xC3\x9F" "E"},                            // ß has no one-letter capital
        {"\xD0\xB8\xD0\xB2\xD0\xB0\xD0\xBD", "\xD0\x98\xD0\x92\xD0\x90\xD0\x9D"},   // иван
        {"\xCF\x83\xCE\xBF\xCF\x86", "\xCE\xA3\xCE\x9F\xCE\xA6"},         // σοφ
        {"\xC5\x82\xC3\xB3" "d\xC5\xBA", "\xC5\x81\xC3\x93" "D\xC5\xB9"},       // łódź
        {"\xF0\x90\x90\xA8", "\xF0\x90\x90\x80"},                             // a Deseret letter (4 bytes)
        {"A1-_ \xE2\x82\xAC", "A1-_ \xE2\x82\xAC"},                            // no letters: unchanged
        {"\xFF" "ab\xC3", "\xFF" "AB\xC3"},                                     // no UTF-8: kept
        {"\xC0\xB1x", "\xC0\xB1X"},                                         // an overlong form is no letter
    };
    // Runs every case under the C locale and a UTF-8 German locale. The current locale is copied
    // to a string first, because a later setlocale call may overwrite the text it returned, and it
    // is restored after each pass.
    for (const std::string locale : {"C", "de_DE.UTF-8"}) {
        const std::string before = std::setlocale(LC_ALL, nullptr);
        std::setlocale(LC_ALL, locale.c_str());
        for (const Case& c : cases) {
            EXPECT_EQ(UpperCaseEntry(c.typed), c.entered) << locale << ": " << c.typed;
            // Upper-casing text that is already upper case changes nothing.
            EXPECT_EQ(UpperCaseEntry(c.entered), c.entered) << "upper case stays: " << c.entered;
        }
        std::setlocale(LC_ALL, before.c_str());
    }
}

// A user is found by what the fields make of any typing of the ID, also when the database holds the ID as the
// ASCII-only fields once stored it ("JöRG"); no second user of the same name can be added.
TEST_F(LoginTest, UserIdsAreFoundAndKeptApartInEveryScript)
{
    UsersRepository::Create(m_data.File("TSQ.mdb"), "KRW803", m_hasher);
    {
        UsersRepository users(m_data.File("TSQ.mdb"), m_hasher);
        ASSERT_EQ(users.Add("J\xC3\xB6RG", "PW1", false), UsersRepository::AddResult::Added);   // stored as JöRG
        // A second spelling that upper-cases to a stored ID is refused as Duplicate, whichever
        // side holds which letter case.
        ASSERT_EQ(users.Add(UpperCaseEntry("\xD0\xB8\xD0\xB2\xD0\xB0\xD0\xBD"), "PW2", true),
                  UsersRepository::AddResult::Added);
        EXPECT_EQ(users.Add(UpperCaseEntry("j\xC3\xB6rg"), "PW3", false), UsersRepository::AddResult::Duplicate);
        EXPECT_EQ(users.Add("\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", "PW4", false), UsersRepository::AddResult::Duplicate);
    }
    struct Case {
        std::string typedId;
        std::string password;
        std::string userId;   // as the login hands it on; empty: refused
        bool super;
    };
    const Case cases[] = {
        {"j\xC3\xB6rg", "PW1", "J\xC3\xB6RG", false},
        {"J\xC3\x96RG", "PW1", "J\xC3\xB6RG", false},
        {"\xD0\xB8\xD0\xB2\xD0\xB0\xD0\xBD", "PW2", "\xD0\x98\xD0\x92\xD0\x90\xD0\x9D", true},
        {"jorg", "PW1", "", false},
    };
    for (const Case& c : cases) {
        // Super starts false here, so only a super user's row can set it.
        LoginFields fields{UpperCaseEntry(c.typedId), c.password, false};
        ScriptedPrompt prompt;
        // A non-empty expected ID means the login must pass.
        EXPECT_EQ(ValidateLogin(m_data.WithSeparator(), fields, prompt, m_hasher), !c.userId.empty()) << c.typedId;
        EXPECT_EQ(fields.userId, c.userId) << c.typedId;
        EXPECT_EQ(fields.super, c.super) << c.typedId;
    }
    UsersRepository users(m_data.File("TSQ.mdb"), m_hasher);
    // The two refused adds leave only ADMIN and the two users that were added.
    EXPECT_EQ(users.List().size(), 3u);
}

TEST_F(LoginTest, UsersAreAddedEditedAndDeletedByTheirId)
{
    UsersRepository::Create(m_data.File("TSQ.mdb"), "KRW803", m_hasher);
    UsersRepository users(m_data.File("TSQ.mdb"), m_hasher);
    ASSERT_EQ(users.Add("ZED", "PW", false), UsersRepository::AddResult::Added);
    ASSERT_EQ(users.Add("BOB", "PW", true), UsersRepository::AddResult::Added);
    // ADMIN's hash is kept to prove that the refused duplicate add changes neither its password
    // nor its super flag.
    const std::string adminHash = users.Find("ADMIN")->passwordHash;
    EXPECT_EQ(users.Add("ADMIN", "OTHER", false), UsersRepository::AddResult::Duplicate);
    EXPECT_EQ(users.Find("ADMIN")->passwordHash, adminHash);
    EXPECT_TRUE(users.Find("ADMIN")->super);
    // IDs made only of spaces or tabs are refused like the empty ID.
    for (const char* blank : {"", " ", "  \t "}) {
        EXPECT_EQ(users.Add(blank, "", true), UsersRepository::AddResult::BlankUserId) << "[" << blank << "]";
    }

    std::vector<std::string> ids;
    for (const auto& row : users.List()) {
        ids.push_back(row.userId);
        EXPECT_TRUE(row.passwordHash.starts_with("$argon2id$"));
    }
    // List returns the IDs sorted, not in the order they were added.
    EXPECT_EQ(ids, (std::vector<std::string>{"ADMIN", "BOB", "ZED"}));

    const std::string bobHash = users.Find("BOB")->passwordHash;
    users.Update("BOB", "", false);   // empty keeps the password
    EXPECT_EQ(users.Find("BOB")->passwordHash, bobHash);
    EXPECT_FALSE(users.Find("BOB")->super);
    users.Update("BOB", "NEWPW", true);
    EXPECT_NE(users.Find("BOB")->passwordHash, bobHash);
    EXPECT_TRUE(users.PasswordMatches(*users.Find("BOB"), "NEWPW"));
    EXPECT_TRUE(users.Find("BOB")->super);

    users.Delete("ZED");
    // Deleting an ID full of SQL quotes matches no row and removes nothing.
    users.Delete("' OR '1'='1");
    EXPECT_EQ(users.List().size(), 2u);
    EXPECT_FALSE(users.Find("ZED"));
}

TEST_F(LoginTest, AccessUsersDatabaseIsRefusedByName)
{
    // Writes, under the users-database name, a file that starts with another database format's
    // header followed by zero padding. ValidateLogin must refuse it with one message that names
    // the file and that format.
    std::ofstream(m_data.File("TSQ.mdb"), std::ios::binary) << std::string("\0\1\0\0Standard Jet DB\0", 20)
                                                            << std::string(2000, '\0');
    LoginFields fields{"ADMIN", "KRW803", false};
    ScriptedPrompt prompt;
    EXPECT_FALSE(ValidateLogin(m_data.WithSeparator(), fields, prompt, m_hasher));
    ASSERT_EQ(prompt.Shown().size(), 1u);
    EXPECT_NE(prompt.Shown()[0].text.find("users database TSQ.mdb"), std::string::npos);
    EXPECT_NE(prompt.Shown()[0].text.find("Microsoft Access"), std::string::npos);
}

TEST_F(LoginTest, ProgramSettingsCreateTheLocalLogAndStoreTheValues)
{
    // The database is created under another letter case, and AcceptProgramSettings must still find
    // it.
    UsersRepository::Create(m_data.File("Tsq.Mdb"), "A", m_hasher);
    RegSetString(HKEY_CURRENT_USER, kSettingsKey, kStationIdValue, "C");
    // Yes answers the offer to create the missing local log.
    ScriptedPrompt prompt{IDYES};
    auto values = LoadProgramSettings(prompt);
    ASSERT_TRUE(values);
    // StationChoiceIndex maps a station ID to a list position; the empty ID maps to position 0.
    EXPECT_EQ(StationChoiceIndex(values->stationId), 12);
    EXPECT_EQ(StationChoiceIndex(""), 0);
    // The folder is given without its separator and the log path without an extension. The Logs
    // folder is created here because the test needs it to exist before acceptance.
    values->dataDir = m_data.Path().string();
    values->localLogFile = m_data.File("Logs/Station-C");
    std::filesystem::create_directories(m_data.File("Logs"));
    ASSERT_TRUE(AcceptProgramSettings(*values, prompt, m_hasher));
    // Acceptance adds the separator and the .mdb extension, and keeps the path's letter case.
    EXPECT_EQ(values->dataDir, m_data.WithSeparator());
    EXPECT_EQ(values->localLogFile, m_data.File("Logs/Station-C.mdb"));   // letter case kept
    EXPECT_EQ(prompt.ShownTexts(), std::vector<std::string>{"The file " + m_data.File("Logs/Station-C.mdb") +
                                                      " does not exist.\n\nWould you like to create it now?"});
    {
        LocalLogDatabase log(values->localLogFile);
        EXPECT_EQ(log.Connection().TableColumns("LocalLog"),
                  (std::vector<std::string>{"Jobname", "EventTime", "UserID", "StationID", "SerialNumber", "CycleTime",
                                            "Status", "ElapsedTimeA", "ElapsedTimeB"}));
        auto index = log.Connection().PrepareOnce(
            "SELECT COUNT(*) FROM pragma_index_list('LocalLog') WHERE name = 'BySerialNumber' AND \"unique\" = 0");
        index.Step();
        EXPECT_EQ(index.Int(0), 1);
    }
    // Storing shows a closing note and writes all three values; the data folder is stored with its
    // separator here.
    ASSERT_TRUE(StoreProgramSettings(*values, prompt));
    EXPECT_TRUE(prompt.ShownTexts().back().starts_with("NOTE: Any changes made to the program settings"));
    EXPECT_EQ(Setting(kLocalLogFileValue), values->localLogFile);
    EXPECT_EQ(Setting(kDataDirValue), m_data.WithSeparator());
    EXPECT_EQ(Setting(kStationIdValue), "C");
}

TEST_F(LoginTest, ProgramSettingsRefusalsKeepTheDialogOpen)
{
    // Each case gives: whether a users database exists, the local log file name, the answer to the
    // create question, whether the dialog may close, and how many questions it shows.
    struct Case {
        const char* name;
        bool usersDatabase;
        std::string localLog;
        int answer;
        bool accepted;
        std::size_t questions;
    } const cases[] = {
        {"no users database, No", false, "", IDNO, false, 1},
        {"no local log, No", true, "station.MDB", IDNO, false, 1},
        {"empty local log path: no local log", true, "", IDNO, true, 0},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(m_data.File("TSQ.mdb"));
        if (c.usersDatabase) {
            UsersRepository::Create(m_data.File("TSQ.mdb"), "A", m_hasher);
        }
        // The local log path stays empty when the case names no file.
        ProgramSettingsValues values{"1", m_data.WithSeparator(), c.localLog.empty() ? "" : m_data.File(c.localLog)};
        ScriptedPrompt prompt{c.answer};
        EXPECT_EQ(AcceptProgramSettings(values, prompt, m_hasher), c.accepted) << c.name;
        EXPECT_EQ(prompt.Shown().size(), c.questions) << c.name;
        // A refused or empty local log leaves the path as given, with no extension added, and
        // answering No must create no file.
        EXPECT_EQ(values.localLogFile, c.localLog.empty() ? "" : m_data.File(c.localLog)) << c.name;
        EXPECT_FALSE(std::filesystem::exists(m_data.File("station.MDB"))) << c.name;
    }
}

TEST_F(LoginTest, LapseCountersGoThroughTheProfile)
{
    // A station with no stored counter reads 0; the value set for station B is stored as a DWORD
    // under a value of its own.
    EXPECT_EQ(LapseSeconds('A'), 0u);
    ASSERT_TRUE(SetLapseSeconds('B', 3725));
    EXPECT_EQ(LapseSeconds('B'), 3725u);
    EXPECT_EQ(RegGetDword(HKEY_CURRENT_USER, kSettingsKey, kLapseSecsBValue), 3725u);
}

}  // namespace
}  // namespace serialmark
