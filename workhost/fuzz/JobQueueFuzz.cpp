// Bounded fuzz run of JobQueue databases and the pendant's queue request. First, a valid database with a few
// queues is mutated (bytes flipped, cut short) and opened, checked and listed: nothing crashes (ASan/UBSan),
// opening never creates a file, the Version table is never listed as a queue. Then random queue requests and
// end codes reach the service over a recording control: ActiveService is "JobQ" exactly while a run goes on.
//
// Usage: JobQueueFuzz [--seed=N] [--count=N]

#include "FuzzArguments.h"
#include "CJobQueueService.h"
#include "RecordingComtrell.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Prints the broken property to stderr and ends the whole run with status 1. The first failure
// therefore stops both phases, and main never reaches remove_all, so the scratch folder is left
// behind.
void Fail(const std::string& what)
{
    std::fprintf(stderr, "JobQueueFuzz: %s\n", what.c_str());
    std::exit(1);
}

// Reads the file in binary mode, from its first byte to its end, into one string.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Compares case-insensitively against "version", so "Version" and "VERSION" match. "Versions"
// fails the length check of seven before any character is compared.
bool IsVersion(const std::string& name)
{
    if (name.size() != 7)
        return false;
    for (std::size_t i = 0; i < 7; ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != "version"[i])
            return false;
    return true;
}

// Phase one builds one valid database and reads its bytes. Each iteration then writes a mutated
// copy, and when that copy still opens as Valid, it lists, upgrades and reads every queue it
// names. SqliteError is swallowed because a damaged file may fail at any step, so only a crash or
// a broken property ends the run.
void MutatedDatabases(const fs::path& home, unsigned iterations, std::mt19937& random)
{
    const fs::path original = home / "original.db";
    CJobQueueDb::Create(original.string());
    {
        CJobQueueDb db;
        // The freshly created file must open as Valid, or every mutation below would start from a
        // bad base.
        if (db.Open(original.string()) != CJobQueueDb::OpenStatus::Valid)
            Fail("a new database is not valid");
        // These names contain quotes and a statement-like text. Whatever CreateQueue and AddJob
        // store ends up in the bytes that are mutated below.
        for (const char* queue : {"q1", "odd \"name\"", "x'; DROP TABLE Version; --"}) {
            db.CreateQueue(queue);
            for (int i = 0; i < 4; ++i)
                db.AddJob(queue, {"/jobs/part" + std::to_string(i) + ".nc", i + 1, i, 0.5 * i, -1.25, 3});
        }
    }
    // The block above ends db's lifetime before the file's bytes are taken.
    const std::string bytes = ReadAll(original);
    const fs::path mutated = home / "mutated.db";
    for (unsigned i = 0; i < iterations; ++i) {
        std::string copy = bytes;
        // Overwrites between one and eight random positions. A flip may hit a position twice or
        // write the same value back.
        for (int flips = 1 + static_cast<int>(random() % 8); flips > 0; --flips)
            copy[random() % copy.size()] = static_cast<char>(random() % 256);
        // On average one iteration in five also cuts the copy to a random length from zero to its
        // size minus one.
        if (random() % 5 == 0)
            copy.resize(random() % copy.size());
        // The trunc flag replaces the previous iteration's file. The temporary stream closes at
        // the end of the statement, before Open reads the file.
        std::ofstream(mutated, std::ios::binary | std::ios::trunc) << copy;
        // Removes a journal left beside the file by an earlier iteration, so every open sees only
        // this copy's bytes.
        fs::remove(home / "mutated.db-journal");
        CJobQueueDb db;
        if (db.Open(mutated.string()) != CJobQueueDb::OpenStatus::Valid)
            continue;
        // The outer catch covers QueueNames itself throwing. The inner one lets the remaining
        // queues still be tried after one queue throws.
        try {
            for (const std::string& queue : db.QueueNames()) {
                if (IsVersion(queue))
                    Fail("the Version table was listed as a queue");
                try {
                    db.UpgradeQueue(queue);
                    db.Rows(queue);
                } catch (const platform::SqliteError&) {
                }
            }
        } catch (const platform::SqliteError&) {
        }
    }
    // The name must not exist beforehand, otherwise the check below could not show that Open
    // created it.
    if (fs::exists(home / "never.db"))
        Fail("impossible");
    CJobQueueDb db;
    if (db.Open((home / "never.db").string()) != CJobQueueDb::OpenStatus::CannotOpen || fs::exists(home / "never.db"))
        Fail("opening a missing file created it");
}

// Joins one to four random pieces into a pendant message. On average one time in three, it then
// overwrites one byte with any value.
std::string RandomRequest(std::mt19937& random)
{
    static const std::string kPieces[] = {"\x06SQ", "\x06S", "\x06" "E0", "\x06" "E4", "\x06" "E5", "\x06" "ER",
                                          "\x06" "E6", "\x06", "q1", "Q1", "gone", "none", "../", "\"", "'", " ",
                                          "\xAF", std::string(1, '\0'), "\n"};
    std::string text;
    for (int parts = 1 + static_cast<int>(random() % 4); parts > 0; --parts)
        text += kPieces[random() % (sizeof kPieces / sizeof *kPieces)];
    if (random() % 3 == 0 && !text.empty())
        text[random() % text.size()] = static_cast<char>(random() % 256);
    return text;
}

// Phase two builds a database and records its path under JobQ/Database in the profile. Queue q1
// holds one existing job file and one missing one, and queue gone holds only a missing file.
// Random pendant messages are then delivered one at a time, and the run state is checked after
// each.
void QueueRequests(const fs::path& home, unsigned iterations, std::mt19937& random)
{
    const fs::path database = home / "requests.db";
    const fs::path job = home / "part.nc";
    // Writes a small real part file, so q1 has one job whose file exists.
    std::ofstream(job) << "G0 X1\n";
    CJobQueueDb::Create(database.string());
    {
        CJobQueueDb db;
        db.Open(database.string());
        db.CreateQueue("q1");
        db.AddJob("q1", {job.string(), 2, 1, 0.5, 0, 0});
        db.AddJob("q1", {(home / "missing.nc").string(), 1, 0, 0, 0, 0});
        db.CreateQueue("gone");
        db.AddJob("gone", {(home / "missing.nc").string(), 3, 0, 0, 0, 0});
    }
    RecordingComtrell control;
    CComtrell comtrell(&control);
    CAppProfile profile("Quorvanta", "WorkHostFuzz");
    profile.WriteProfileString("JobQ", "Database", database.string());
    WorkHostState state;
    // Answers every message box with IDYES, so no prompt waits for a user.
    struct QuietPrompt : platform::IPrompt {
        int MessageBox(const std::string&, const std::string&, unsigned) override { return platform::IDYES; }
    } prompt;
    // Every callback is a stub that does nothing or returns false, zero or nullopt.
    CJobQueueService service(CJobQueueService::Services{
        comtrell, profile, state, prompt, [](const std::string&) { return false; }, [](char, const std::string&) {},
        [](const std::string&) {}, [](const std::string&, bool) {}, [](const ComtrellError&) {},
        [](std::chrono::milliseconds) {}, [] { return std::time_t{0}; }, [] { return std::nullopt; },
        [](CJobQueueDb::Job&) { return false; }, {}, {}});
    service.Initialise();
    for (unsigned i = 0; i < iterations; ++i) {
        service.OnPendantMessage(RandomRequest(random));
        // The check runs in both directions: executing without activeService being "JobQ" fails,
        // and so does "JobQ" without a run.
        if (service.Executing() != (state.activeService == "JobQ"))
            Fail("ActiveService does not follow the run");
        // While a run goes on, FocusedRow must index into Rows. For example, with two rows only 0
        // and 1 pass.
        if (service.Executing() && (service.FocusedRow() < 0 ||
                                    service.FocusedRow() >= static_cast<int>(service.Rows().size())))
            Fail("a run without a row");
        // Clears what the service sent, so the recording does not grow across thousands of
        // messages.
        control.sent.clear();
    }
}

}  // namespace

// Exits with 2 when the arguments are rejected, 1 through Fail when a property breaks, and 0 when
// both phases pass.
int main(int argc, char** argv)
{
    const auto arguments = platform::ReadFuzzArguments(argc, argv, {30, 2000, {}});
    if (!arguments)
        return 2;
    const auto iterations = static_cast<unsigned>(arguments->count);
    std::mt19937 random(arguments->seed);
    const fs::path home = fs::temp_directory_path() / ("jobqueue-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(home);
    ::setenv("CNCSUITE_HOME", home.c_str(), 1);
    MutatedDatabases(home, iterations, random);
    // Sends five requests per database iteration; a count of 2000, for example, gives 10000
    // requests.
    QueueRequests(home, iterations * 5, random);
    fs::remove_all(home);
    std::printf("JobQueueFuzz: %u databases, %u requests\n", iterations, iterations * 5);
    return 0;
}
