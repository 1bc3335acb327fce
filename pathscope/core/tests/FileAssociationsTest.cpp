// The desktop associations of the job types in a private XDG tree, and the start-up question around them.

#include "AssociationCheck.h"
#include "CFileAssociations.h"
#include "PathScopeProfile.h"
#include "TempFolder.h"
#include "TextFileIo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test gets a fresh home folder. Make points the data and config trees there and swaps the
// tool runner for a lambda that records every command line in tools. Tests can then count tool
// runs without starting anything.
class FileAssociationsTest : public ::testing::Test {
protected:
    CFileAssociations Make(const std::string& program = "/opt/cnc/bin/PathScope")
    {
        return CFileAssociations(program, {home / "data", home / "config"},
                                 [this](const std::vector<std::string>& argv) { tools.push_back(argv); });
    }
    // A missing file reads as "<missing>", so the find checks fail instead of the test stopping.
    std::string Read(const std::string& relative) { return ReadFileBytes(home / relative).value_or("<missing>"); }

    TempFolder home{true};
    std::vector<std::vector<std::string>> tools;
};

// The program path has a space, so the Exec line must quote it before %f. Both extensions of one
// type land in the same pathscope-hpgl.xml package. IsAssociated ignores case, as ".HPGL" shows.
TEST_F(FileAssociationsTest, AssociatingWritesPackageEntryAndDefault)
{
    CFileAssociations associations = Make("/opt/cnc tools/bin/PathScope");
    EXPECT_FALSE(associations.IsAssociated(".plt"));
    associations.AssociateExtension(".plt", "HPGL", "HPGL Job Files");
    associations.AssociateExtension(".hpgl", "HPGL", "HPGL Job Files");

    const std::string package = Read("data/mime/packages/pathscope-hpgl.xml");
    EXPECT_NE(package.find("<mime-type type=\"application/x-hpgl-job\">"), std::string::npos) << package;
    EXPECT_NE(package.find("<comment>HPGL Job Files</comment>"), std::string::npos);
    EXPECT_NE(package.find("<glob pattern=\"*.plt\""), std::string::npos);
    EXPECT_NE(package.find("<glob pattern=\"*.hpgl\""), std::string::npos);
    const std::string entry = Read("data/applications/pathscope.desktop");
    EXPECT_NE(entry.find("\nExec=\"/opt/cnc tools/bin/PathScope\" %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("MimeType=application/x-hpgl-job;"), std::string::npos);
    EXPECT_NE(Read("config/mimeapps.list").find("[Default Applications]\napplication/x-hpgl-job=pathscope.desktop;"),
              std::string::npos);
    EXPECT_TRUE(associations.IsAssociated(".plt"));
    EXPECT_TRUE(associations.IsAssociated(".HPGL"));
    EXPECT_FALSE(associations.IsAssociated(".nc"));

    // Each AssociateExtension call runs two tools, so two calls give four runs. The first pair
    // shows the order: the MIME database is refreshed before the desktop database.
    ASSERT_EQ(tools.size(), 4u);
    EXPECT_EQ(tools[0], (std::vector<std::string>{"update-mime-database", home / "data/mime"}));
    EXPECT_EQ(tools[1], (std::vector<std::string>{"update-desktop-database", home / "data/applications"}));
}

// An extension counts as associated only while the stored association matches this program's path.
// The same entry checked from another path reads as unassociated.
TEST_F(FileAssociationsTest, OnlyThisProgramsDefaultCounts)
{
    Make().AssociateExtension(".nc", "CNC", "CNC Job Files");
    EXPECT_TRUE(Make().IsAssociated(".nc"));
    // The same program moved elsewhere asks again.
    EXPECT_FALSE(Make("/home/u/PathScope").IsAssociated(".nc"));

    // Another application made the default by the desktop.
    std::string ignored;
    // Another application's default is put in place, along with an unrelated section that must
    // survive.
    ASSERT_TRUE(ReplaceFileContents(home / "config/mimeapps.list",
                                    "[Added Associations]\ntext/plain=gedit.desktop;\n\n"
                                    "[Default Applications]\napplication/x-cnc-job=other.desktop;\n",
                                    ignored));
    EXPECT_FALSE(Make().IsAssociated(".nc"));
    // Associating again replaces only that default and keeps the rest of the file.
    Make().AssociateExtension(".nc", "CNC", "CNC Job Files");
    EXPECT_TRUE(Make().IsAssociated(".nc"));
    // The exact compare shows that the Added Associations section and its blank line are kept byte
    // for byte. Only the one default line changed.
    EXPECT_EQ(Read("config/mimeapps.list"), "[Added Associations]\ntext/plain=gedit.desktop;\n\n"
                                            "[Default Applications]\napplication/x-cnc-job=pathscope.desktop;\n");
}

// The extension moves to its new type regardless of case. It leaves the HPGL package, which keeps
// its other glob and comment, and appears in the Tarvo package in the case given.
TEST_F(FileAssociationsTest, AnExtensionMovesToItsNewType)
{
    CFileAssociations associations = Make();
    associations.AssociateExtension(".job", "HPGL", "HPGL Job Files");
    associations.AssociateExtension(".plt", "HPGL", "HPGL Job Files");
    associations.AssociateExtension(".JOB", "Tarvo", "Tarvo Job Files");
    const std::string hpgl = Read("data/mime/packages/pathscope-hpgl.xml");
    EXPECT_EQ(hpgl.find("*.job"), std::string::npos) << hpgl;
    EXPECT_NE(hpgl.find("*.plt"), std::string::npos);
    EXPECT_NE(hpgl.find("<comment>HPGL Job Files</comment>"), std::string::npos);
    EXPECT_NE(Read("data/mime/packages/pathscope-tarvo.xml").find("<glob pattern=\"*.JOB\""), std::string::npos);
    EXPECT_TRUE(associations.IsAssociated(".job"));
}

// The quote, less-than and ampersand must be escaped inside the XML attribute.
TEST_F(FileAssociationsTest, MarkupInAnExtensionStaysText)
{
    CFileAssociations associations = Make();
    associations.AssociateExtension(".a\"b<&", "CNC", "CNC Job Files");
    const std::string package = Read("data/mime/packages/pathscope-cnc.xml");
    EXPECT_NE(package.find("pattern=\"*.a&quot;b&lt;&amp;\""), std::string::npos) << package;
    EXPECT_TRUE(associations.IsAssociated(".a\"b<&"));
    // No name after the dot: nothing is written.
    associations.AssociateExtension(".", "CNC", "CNC Job Files");
    associations.AssociateExtension("", "CNC", "CNC Job Files");
    // Two runs are left from the first call alone, so "." and "" wrote nothing and ran no tools.
    EXPECT_EQ(tools.size(), 2u);
}

// The data folder is replaced by a plain file, so every write under it fails. AssociateExtension
// swallows the failure and runs no tools.
TEST_F(FileAssociationsTest, FailuresAreSilent)
{
    // The data folder is a file: nothing can be written, nothing is thrown, nothing runs.
    std::string ignored;
    ASSERT_TRUE(ReplaceFileContents(home / "data", "x", ignored));
    CFileAssociations associations = Make();
    associations.AssociateExtension(".nc", "CNC", "CNC Job Files");
    EXPECT_FALSE(associations.IsAssociated(".nc"));
    EXPECT_TRUE(tools.empty());
}

// The profile lists are split on comma-space and on tabs, and each name gets a leading dot.
// FirstUnassociatedExtension returns them in the order .plt, .hpgl, .nc, .tap, .trj.
TEST_F(FileAssociationsTest, StartUpCheckAsksStoresAndAssociates)
{
    CAppProfile profile = pathscope_profile::MakeProfile();
    profile.WriteProfileString("Settings", "HPGLExtension", "plt, hpgl");
    profile.WriteProfileString("Settings", "CNCExtension", "nc\ttap");
    profile.WriteProfileString("Settings", "TarvoExtension", "trj");
    CFileAssociations associations = Make();
    int asked = 0;
    // answer(yes, dontAsk) builds a prompt callback that counts how often it is asked and returns
    // the chosen reply.
    const auto answer = [&](bool yes, bool dontAsk) {
        return [&asked, yes, dontAsk] {
            ++asked;
            return AssociationNoticeAnswer{yes, dontAsk};
        };
    };

    CheckAssociations(profile, associations, answer(false, false));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(FirstUnassociatedExtension(JobExtensionLists::Read(profile), associations), ".plt");
    // Only some associated: still asked, and Yes associates all of them.
    associations.AssociateExtension(".plt", "HPGL", "HPGL Job Files");
    EXPECT_EQ(FirstUnassociatedExtension(JobExtensionLists::Read(profile), associations), ".hpgl");
    const std::size_t toolRuns = tools.size();
    CheckAssociations(profile, associations, answer(true, false));
    EXPECT_EQ(asked, 2);
    // Yes associates all five extensions, yet the two database tools run only once in total.
    EXPECT_EQ(tools.size(), toolRuns + 2) << "the desktop's databases refreshed once for all";
    for (const char* extension : {".plt", ".hpgl", ".nc", ".tap", ".trj"})
        EXPECT_TRUE(associations.IsAssociated(extension)) << extension;
    EXPECT_NE(Read("config/mimeapps.list").find("application/x-tarvo-job=pathscope.desktop;"), std::string::npos);
    // All associated: not asked.
    CheckAssociations(profile, associations, answer(true, false));
    EXPECT_EQ(asked, 2);
    // Default 7 coming back shows that the CheckAssociations key was never written when the user
    // did not opt out.
    EXPECT_EQ(profile.GetProfileInt("", "CheckAssociations", 7), 7u);

    // Moved program: asked again; "Don't ask me this again" with No writes 0 and associates nothing.
    CFileAssociations moved = Make("/elsewhere/PathScope");
    CheckAssociations(profile, moved, answer(false, true));
    EXPECT_EQ(asked, 3);
    // "Don't ask again" stores 0. No leaves the moved program unassociated.
    EXPECT_EQ(profile.GetProfileInt("", "CheckAssociations", 7), 0u);
    EXPECT_FALSE(moved.IsAssociated(".nc"));
    // With 0 nothing is checked or asked.
    CheckAssociations(profile, moved, answer(true, false));
    EXPECT_EQ(asked, 3);
}

}  // namespace
