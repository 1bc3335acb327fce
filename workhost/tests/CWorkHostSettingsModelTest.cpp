// Program Settings while the dialog is open: the create question for a new JobHistory file, OK's checks, the
// RunWatch and PathScope look-up beside WorkHost, the capture boxes writing the profile at once, and which
// import buttons show.

#include "CWorkHostSettingsModel.h"

#include "CAppProfile.h"
#include "FileBytes.h"
#include "ScriptedPrompt.h"
#include "SqliteConnection.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using Model = CWorkHostSettingsModel;

// Each test gets a fresh temporary home, a profile, a scripted prompt and a model. Members are
// built in the order they are declared, so the model, declared last, is built after the prompt,
// the profile and the bin path it is given.
class WorkHostSettingsModelTest : public ::testing::Test {
protected:
    // Gives the text of each box the prompt has shown, in the order shown, so a test can compare
    // whole messages.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> texts;
        for (const auto& box : prompt.Shown())
            texts.push_back(box.text);
        return texts;
    }

    TempFolder home{true};
    // The bin folder is not created here; the companion test relies on its absence at first.
    std::string bin = home / "bin";
    CAppProfile profile{"Quorvanta", "WorkHost"};
    platform::ScriptedPrompt prompt;
    Model model{{prompt, profile, bin}};
};

TEST_F(WorkHostSettingsModelTest, ANewJobHistoryPathAsksOnceAndYesCreatesTheTableAndItsIndexes)
{
    const std::string path = home / "history.db";
    // The scripted answer is given to the next box the model shows.
    prompt.Script(platform::IDYES);
    EXPECT_TRUE(model.ReadDatabaseField(path));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"The file " + path + " does not exist.  Do you wish to create it?"}));

    platform::SqliteConnection db(path, platform::SqliteConnection::OpenMode::ExistingOnly);
    auto indexes = db.PrepareOnce("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name");
    std::vector<std::string> names;
    while (indexes.Step())
        names.push_back(indexes.Text(0));
    EXPECT_EQ(names, (std::vector<std::string>{"JobName", "JobStatus", "StartTime"}));

    // The file now exists, so the second read asks nothing and the box count stays at 1.
    EXPECT_TRUE(model.ReadDatabaseField(path));
    EXPECT_EQ(prompt.Shown().size(), 1u) << "an existing file asks nothing";
}

TEST_F(WorkHostSettingsModelTest, NoToTheCreateQuestionKeepsTheDialogWithThePath)
{
    ProgramSettingsValues values;
    values.database = home / "history.db";
    // Answering No makes Accept fail but leaves the typed path in values, and no file is created.
    prompt.Script(platform::IDNO);
    EXPECT_FALSE(model.Accept(values, {}, {}));
    EXPECT_EQ(values.database, home / "history.db");
    EXPECT_FALSE(fs::exists(values.database));
}

TEST_F(WorkHostSettingsModelTest, OkNeedsADatabaseAndTakesTheCapturePathsFromTheBoxes)
{
    ProgramSettingsValues values;
    // With no database, Accept refuses with a message and asks no create question.
    EXPECT_FALSE(model.Accept(values, {}, {}));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Please specify a Job History Database."}));

    values.database = home / "history.db";
    // An existing empty file means no create question, so after Accept the only box is still the
    // first message.
    WriteBytes(values.database, "");
    values.captureInputFile = values.captureOutputFile = "stale";
    // A checked box gives its path, and an unchecked box gives an empty string. Both replace the
    // "stale" values.
    EXPECT_TRUE(model.Accept(values, {true, "/tmp/in.cap"}, {false, "(Disabled)"}));
    EXPECT_EQ(values.captureInputFile, "/tmp/in.cap");
    EXPECT_EQ(values.captureOutputFile, "");
    EXPECT_EQ(prompt.Shown().size(), 1u);
}

TEST_F(WorkHostSettingsModelTest, RunWatchAndPathScopeMustLieBesideWorkHost)
{
    struct Case {
        Model::Companion companion;
        const char* name;
    };
    // Each companion is looked for in bin. At first bin is missing, so the look-up fails with an
    // error box; once the file exists, it succeeds and shows no box.
    for (const Case& c : {Case{Model::Companion::RunWatch, "RunWatch"}, Case{Model::Companion::PathScope, "PathScope"}}) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(model.CompanionPresent(c.companion));
        EXPECT_EQ(Shown().back(),
                  std::string("ERROR: ") + c.name + " was not found in the same folder as this application.");
        fs::create_directories(bin);
        WriteBytes(bin + "/" + c.name, "");
        const std::size_t shown = prompt.Shown().size();
        EXPECT_TRUE(model.CompanionPresent(c.companion));
        EXPECT_EQ(prompt.Shown().size(), shown);
    }
}

TEST_F(WorkHostSettingsModelTest, CaptureBoxesWriteTheProfileAtOnce)
{
    profile.WriteProfileString("Settings", "CaptureInputFile", "/old/in.cap");
    std::string preset;
    // Builds a chooser that records the path it is offered and returns the given answer; nullopt
    // acts as Cancel.
    auto choose = [&](std::optional<std::string> answer) {
        return [&preset, answer](const std::string& offered) {
            preset = offered;
            return answer;
        };
    };

    EXPECT_EQ(model.OnCaptureToggled(Model::Capture::Input, true, choose("/new/in.cap")),
              (Model::CaptureBox{true, "/new/in.cap"}));
    // The chooser was offered the path already stored in the profile.
    EXPECT_EQ(preset, "/old/in.cap");
    // The default 9 proves that the value was written, not merely read back as a default.
    EXPECT_EQ(profile.GetProfileInt("Settings", "CaptureInput", 9), 1u);
    EXPECT_EQ(profile.GetProfileString("Settings", "CaptureInputFile"), "/new/in.cap");

    EXPECT_EQ(model.OnCaptureToggled(Model::Capture::Input, false, choose(std::nullopt)),
              (Model::CaptureBox{false, "(Disabled)"}));
    EXPECT_EQ(profile.GetProfileInt("Settings", "CaptureInput", 9), 0u);

    // Cancelling a check turns the box off again and writes CaptureOutput as 0, but leaves
    // CaptureOutputFile unwritten, so its default "none" comes back.
    EXPECT_EQ(model.OnCaptureToggled(Model::Capture::Output, true, choose(std::nullopt)),
              (Model::CaptureBox{false, "(Disabled)"})) << "Cancel clears the box again";
    EXPECT_EQ(profile.GetProfileInt("Settings", "CaptureOutput", 9), 0u);
    EXPECT_EQ(profile.GetProfileString("Settings", "CaptureOutputFile", "none"), "none");
}

TEST_F(WorkHostSettingsModelTest, TheDialogOpensWithTheHostsCapture)
{
    // An empty host path opens the box unchecked as "(Disabled)"; any other path opens it checked
    // with that path.
    EXPECT_EQ(Model::InitialCaptureBox(""), (Model::CaptureBox{false, "(Disabled)"}));
    EXPECT_EQ(Model::InitialCaptureBox("/c/in.cap"), (Model::CaptureBox{true, "/c/in.cap"}));
}

TEST_F(WorkHostSettingsModelTest, ImportButtonsShowForTheirSections)
{
    const std::string project = home / "job.qva";
    struct Case {
        std::string text;
        Model::ImportButtons expected;
    };
    // An [HPGL] section alone shows neither button, and [CADImporter] shows the first.
    // [RubberStamp] with IsON=1, together with [CADImporter], shows both. A missing project file
    // shows neither.
    for (const Case& c : {Case{"[HPGL]\n", {false, false}}, Case{"[CADImporter]\n", {true, false}},
                          Case{"[RubberStamp]\nIsON=1\n[CADImporter]\n", {true, true}}}) {
        SCOPED_TRACE(c.text);
        WriteBytes(project, c.text);
        EXPECT_EQ(Model::ImportButtonsFor(project), c.expected);
    }
    EXPECT_EQ(Model::ImportButtonsFor(home / "missing.qva"), (Model::ImportButtons{false, false}));
}

TEST_F(WorkHostSettingsModelTest, ClearAndRepairNeedADatabaseAndTheUsersYes)
{
    // With an empty path both refuse at once, each showing the database message without asking the
    // user.
    EXPECT_FALSE(model.ConfirmClear(""));
    EXPECT_FALSE(model.ConfirmRepair(""));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Please specify a Job History Database.",
                                                 "Please specify a Job History Database."}));
    prompt.Script(platform::IDNO);
    EXPECT_FALSE(model.ConfirmClear("h.db"));
    prompt.Script(platform::IDYES);
    EXPECT_TRUE(model.ConfirmRepair("h.db"));
    // rfind at position 0 checks that the last box's text begins with that phrase.
    EXPECT_EQ(Shown().back().rfind("This function will repair", 0), 0u);
}

}  // namespace
