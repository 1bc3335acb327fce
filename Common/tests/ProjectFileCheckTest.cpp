// The check every reader of a project file makes: what it takes, what it refuses and with which reason.
#include "ProjectFileCheck.h"

#include "FileBytes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ProjectFileCheckTest, AMissingFileIsTheDefaultsOrARefusalAsTheReaderAsks)
{
    TempFolder folder;
    CIniFile ini;
    const std::string missing = folder / "missing.qva";
    // A missing file is no error under kDefaults, but under kRefused it is refused with the
    // system's reason text.
    EXPECT_EQ(ProjectFileCheck::Load(ini, missing, ProjectFileCheck::Missing::kDefaults), std::nullopt);
    EXPECT_EQ(ProjectFileCheck::Load(ini, missing, ProjectFileCheck::Missing::kRefused),
              std::optional<std::string>("No such file or directory"));

    WriteBytes(folder / "p.qva", "[Hpgl]\r\nPen1=7\r\n");
    // Once the file exists, both modes load it the same way, and the key read back shows its
    // content reached ini.
    for (auto missingIs : {ProjectFileCheck::Missing::kDefaults, ProjectFileCheck::Missing::kRefused}) {
        EXPECT_EQ(ProjectFileCheck::Load(ini, folder / "p.qva", missingIs), std::nullopt);
        EXPECT_EQ(ini.GetInt("Hpgl", "Pen1", 0), 7);
    }

    // A directory with the project extension is refused even under kDefaults: only a path with
    // nothing at it counts as missing.
    std::filesystem::create_directory(folder / "folder.qva");
    EXPECT_EQ(ProjectFileCheck::Load(ini, folder / "folder.qva", ProjectFileCheck::Missing::kDefaults),
              std::optional<std::string>("Is a directory"));
    // Eight NUL bytes are refused with a reason text of the check's own rather than a system error
    // text.
    WriteBytes(folder / "nul.qva", std::string(8, '\0'));
    EXPECT_EQ(ProjectFileCheck::Load(ini, folder / "nul.qva", ProjectFileCheck::Missing::kDefaults),
              std::optional<std::string>("NUL bytes in it: not a text file"));
    EXPECT_EQ(ProjectFileCheck::Message(folder / "nul.qva", "NUL bytes in it: not a text file"),
              "Error on file " + (folder / "nul.qva") + ": NUL bytes in it: not a text file");
}

}  // namespace
