// Job-information templates in a folder of their own: the file a save writes, what a load reads back, what
// the list shows, and names that must not reach outside the folder.

#include "CJobInfoTemplates.h"
#include "FileBytes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>

namespace {

// Key i gets the prefix followed by i, so "v0" goes to MaterialType and "v16" to PrintNotes. Every
// key holds a different text, so a value saved or read under the wrong key shows up in the
// comparisons.
CJobInfoTemplates::Values Numbered(const std::string& prefix)
{
    CJobInfoTemplates::Values values;
    for (int i = 0; i < CJobInfoTemplates::kKeyCount; ++i)
        values[i] = prefix + std::to_string(i);
    return values;
}

TEST(JobInfoTemplatesTest, ANewTemplateHoldsTheEmptySectionAndTheKeysInOrder)
{
    TempFolder folder;
    CJobInfoTemplates templates(folder.Path());
    ASSERT_TRUE(templates.Save("Plate A", Numbered("v")));
    // A new file starts with an empty section header and writes every key in the fixed key order,
    // each line ending in CRLF, so each value's number matches its key's place.
    EXPECT_EQ(ReadBytes(folder / "Plate A.jpt"),
              "[]\r\nMaterialType=v0\r\nXY=v1\r\nThickness=v2\r\nTool1=v3\r\nTool2=v4\r\nTool3=v5\r\nTool4=v6\r\n"
              "Tool5=v7\r\nTool6=v8\r\nTool7=v9\r\nTool8=v10\r\nTool9=v11\r\nTool10=v12\r\nDrill1=v13\r\n"
              "Drill2=v14\r\nAuthor=v15\r\nPrintNotes=v16\r\n");
    EXPECT_EQ(templates.Load("Plate A"), Numbered("v"));
    // The list shows the template's name without its .jpt extension.
    EXPECT_EQ(templates.List(), std::vector<std::string>{"Plate A"});
}

TEST(JobInfoTemplatesTest, ASaveWritesTheFileOnce)
{
    // Each write of the file ends in a rename onto it: one rename, one write, for all 17 keys.
    TempFolder folder;
    CJobInfoTemplates templates(folder.Path());
    ASSERT_TRUE(templates.Save("Oak", Numbered("a")));
    // The watch starts after the first Save so that creating the file is not counted. IN_NONBLOCK
    // makes read fail once the queued events are drained, which ends the loop below.
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, folder.Path().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE), 0);
    ASSERT_TRUE(templates.Save("Oak", Numbered("b")));
    int renamedOnto = 0;
    // The buffer is aligned for inotify_event so that each record can be read through a cast.
    alignas(inotify_event) char buffer[8192];
    for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;)
        for (char* at = buffer; at < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            if ((event->mask & IN_MOVED_TO) && event->len > 0 && std::string(event->name) == "Oak.jpt")
                ++renamedOnto;
            // Each record is the fixed header plus len bytes of name, so this steps to the next
            // event within the same read.
            at += sizeof(inotify_event) + event->len;
        }
    close(watch);
    EXPECT_EQ(renamedOnto, 1);
    EXPECT_EQ(templates.Load("Oak"), Numbered("b"));
}

TEST(JobInfoTemplatesTest, AnExistingFileKeepsItsOrderWithTheValuesReplaced)
{
    TempFolder folder;
    // The existing file has Author and XY first and is missing every other key.
    WriteBytes(folder / "Pine.jpt", "[]\r\nAuthor=old\r\nXY=1,1\r\n");
    CJobInfoTemplates templates(folder.Path());
    ASSERT_TRUE(templates.Save("Pine", Numbered("n")));
    const std::string bytes = ReadBytes(folder / "Pine.jpt");
    // The two keys already present keep their places, and the missing ones follow in key order.
    // Only the start of the file is compared.
    EXPECT_TRUE(bytes.starts_with("[]\r\nAuthor=n15\r\nXY=n1\r\nMaterialType=n0\r\nThickness=n2\r\n")) << bytes;
    EXPECT_EQ(templates.Load("Pine"), Numbered("n"));
}

TEST(JobInfoTemplatesTest, MissingKeysReadEmptyAndLongValuesAreCut)
{
    TempFolder folder;
    // LF line ends are read as well. Tool6 sits at index 8 and gets a 300-character value.
    WriteBytes(folder / "Short.jpt", "[]\nMaterialType=MDF\nTool6=" + std::string(300, 'x') + "\n");
    const CJobInfoTemplates::Values values = CJobInfoTemplates(folder.Path()).Load("Short");
    EXPECT_EQ(values[0], "MDF");
    // The 300 characters come back cut to 259.
    EXPECT_EQ(values[8], std::string(259, 'x'));
    EXPECT_EQ(values[9], "") << "Tool7 is missing";
    // A name with no file loads as all empty values.
    EXPECT_EQ(CJobInfoTemplates(folder.Path()).Load("None"), CJobInfoTemplates::Values{});
}

TEST(JobInfoTemplatesTest, TheListStripsOneExtensionAndReadsBackFromTheSameFile)
{
    TempFolder folder;
    // Only b.jpt and x.jpt.jpt are listed. A .txt file, a bare ".jpt" and a folder named dir.jpt
    // are left out, and only the last .jpt of x.jpt.jpt is stripped.
    WriteBytes(folder / "x.jpt.jpt", "[]\nAuthor=Twice\n");
    WriteBytes(folder / "b.jpt", "[]\n");
    WriteBytes(folder / "notes.txt", "");
    WriteBytes(folder / ".jpt", "");
    std::filesystem::create_directory(folder / "dir.jpt");
    CJobInfoTemplates templates(folder.Path());
    EXPECT_EQ(templates.List(), (std::vector<std::string>{"b", "x.jpt"}));
    // Loading "x.jpt" reads x.jpt.jpt back; index 15 is Author.
    EXPECT_EQ(templates.Load("x.jpt")[15], "Twice");
}

TEST(JobInfoTemplatesTest, NamesThatAreNoPlainFileNameWriteNothing)
{
    TempFolder folder;
    // The templates folder does not exist yet, and a refused Save must not create it.
    const std::string inner = folder / "templates";
    CJobInfoTemplates templates(inner);
    for (const char* name : {"", "../x", "a/b", "..", ".", "/tmp/x"}) {
        EXPECT_FALSE(templates.Save(name, Numbered("v"))) << name;
        EXPECT_EQ(templates.Load(name), CJobInfoTemplates::Values{}) << name;
    }
    // This is where "../x" would have landed, one level above the templates folder.
    EXPECT_FALSE(std::filesystem::exists(folder / "x.jpt"));
    EXPECT_FALSE(std::filesystem::exists(inner));
}

TEST(JobInfoTemplatesTest, TheFolderIsCreatedAndTheUsersFolderIsInTheDataFolder)
{
    TempFolder home(true);
    // The default folder is JobTemplates inside home's path. It does not exist before the first
    // Save, and List on it is empty.
    CJobInfoTemplates templates;
    EXPECT_EQ(templates.Folder(), home / "JobTemplates");
    EXPECT_TRUE(templates.List().empty());
    ASSERT_TRUE(templates.Save("First", Numbered("f")));
    EXPECT_TRUE(std::filesystem::exists(home / "JobTemplates/First.jpt"));
}

}  // namespace
