/*
 * Checks how CJobFileTypes sorts extensions into job kinds. The fixture writes each kind's
 * extension list as a string value under one per-user registry key, and writes project files into
 * its temporary home folder. A CJobFileTypes reads the lists when it is constructed and again on
 * Load, while the drawing kind comes only from a project file handed to Load. Lookups go either
 * through GetFileType with a bare extension or through the path helpers, which take the extension
 * from a path.
 */
#include "CJobFileTypes.h"

#include "FileBytes.h"
#include "TempFolder.h"

#include <Registry.h>

#include <gtest/gtest.h>

namespace {

const char* const kKey = "Software\\Quorvanta";

class JobFileTypesTest : public ::testing::Test {
protected:
    // Writes one list as a string value. ASSERT_EQ inside a helper only returns from the helper,
    // so a failed write does not by itself stop the calling test.
    void SetList(const char* name, const std::string& value)
    {
        ASSERT_EQ(platform::RegSetString(platform::HKEY_CURRENT_USER, kKey, name, value), platform::ERROR_SUCCESS);
    }
    // The lists use comma, space, tab and newline as separators, and mix in empty entries, padding
    // and upper case, so that every form the reader must split and fold appears once.
    void SetAllLists()
    {
        SetList("TarvoExtension", "tr,TRX");
        SetList("BinaryExtension", "bin tr");  // tr is also native
        SetList("CNCExtension", "nc, tap\tCNC");
        SetList("RasterExtension", ",,bmp,, pcx ,");
        SetList("HPGLExtension", "plt\nhpgl\n\nhgl");
    }
    // Writes the text to p.qva in the home folder and returns that path, so each call replaces the
    // previous project.
    std::string Project(const std::string& text)
    {
        WriteBytes(home / "p.qva", text);
        return home / "p.qva";
    }

    TempFolder home{true};
};

TEST_F(JobFileTypesTest, ExtensionsTakeTheTypeOfTheFirstListThatHoldsThem)
{
    SetAllLists();
    CJobFileTypes types;
    types.Load(Project("[Dxf]\r\nLayers1 = cut\r\n"));
    // Matching ignores case but nothing else: a leading dot, a leading space or a shorter prefix
    // such as n gives JobFileUnknown. Once the project has a [Dxf] section, whose name is matched
    // without case, the drawing kind covers both dxf and dwg.
    const std::pair<const char*, JobFileType> cases[] = {
        {"tr", JobFileNative},  {"TR", JobFileNative},  {"trx", JobFileNative}, {"bin", JobFileBinary},
        {"NC", JobFileCnc},     {"tap", JobFileCnc},    {"cnc", JobFileCnc},    {"bmp", JobFileRaster},
        {"pcx", JobFileRaster}, {"plt", JobFileHpgl},   {"hgl", JobFileHpgl},   {"hpgl", JobFileHpgl},
        {"dxf", JobFileDxf},    {"DWG", JobFileDxf},    {".nc", JobFileUnknown}, {"", JobFileUnknown},
        {"txt", JobFileUnknown}, {" nc", JobFileUnknown}, {"n", JobFileUnknown},
    };
    for (auto [ext, type] : cases)
        EXPECT_EQ(types.GetFileType(ext), type) << ext;
    // IsBinary holds for the native kind as well as the binary one: tr resolves to JobFileNative
    // yet counts as binary, while a CNC extension does not.
    EXPECT_TRUE(types.IsBinary("tr"));
    EXPECT_TRUE(types.IsBinary("BIN"));
    EXPECT_FALSE(types.IsBinary("nc"));
}

// The one rule every caller asks: the extension of the file's own name, trimmed and in lower case.
TEST_F(JobFileTypesTest, AFilesKindComesFromTheExtensionOfItsOwnName)
{
    SetAllLists();
    CJobFileTypes types;
    const struct {
        const char* path;
        const char* extension;
        JobFileType type;
        bool binary;
    } cases[] = {
        {"/jobs/Part.NC", "nc", JobFileCnc, false},
        {"part.plt ", "plt", JobFileHpgl, false},
        {"/jobs/v1.2/part", "", JobFileUnknown, false},   // a dot of a folder is no extension
        {"/jobs/part.", "", JobFileUnknown, false},
        {"/jobs/.tap", "tap", JobFileCnc, false},
        {"/jobs/a.b.BIN", "bin", JobFileBinary, true},
        {"/jobs/x.tr", "tr", JobFileNative, true},
        {"/jobs/odd\\name.bmp", "bmp", JobFileRaster, false},
        {"", "", JobFileUnknown, false},
    };
    // ExtensionOf takes only what follows the last dot of the final name, drops the trailing space
    // and lowers the case. A name that is only a dot and an extension still has one.
    for (const auto& c : cases) {
        EXPECT_EQ(CJobFileTypes::ExtensionOf(c.path), c.extension) << c.path;
        // No Load is called here, so these kinds come from the lists the constructor read.
        EXPECT_EQ(types.TypeOfFile(c.path), c.type) << c.path;
        EXPECT_EQ(types.IsBinaryFile(c.path), c.binary) << c.path;
    }
}

TEST_F(JobFileTypesTest, DrawingsNeedAProjectFileWithADxfSection)
{
    SetAllLists();
    const struct {
        const char* name;
        std::optional<std::string> project;
        JobFileType dxf;
    } cases[] = {
        {"no project file, as the converters build it", std::nullopt, JobFileUnknown},
        {"missing project file", home / "missing.qva", JobFileUnknown},
        {"project without [DXF]", Project("[CNC]\r\nControl = 0\r\n"), JobFileUnknown},
    };
    // A fresh object for each case, so no earlier Load can leave a drawing type behind.
    for (const auto& c : cases) {
        CJobFileTypes types;
        types.Load(c.project);
        EXPECT_EQ(types.GetFileType("dxf"), c.dxf) << c.name;
        EXPECT_EQ(types.GetFileType("dwg"), c.dxf) << c.name;
    }
    // A table built without Load, as the converters use it, still knows the registry kinds but
    // never the drawing one.
    CJobFileTypes converterTable;
    EXPECT_EQ(converterTable.GetFileType("dxf"), JobFileUnknown);
    EXPECT_EQ(converterTable.GetFileType("nc"), JobFileCnc);
}

TEST_F(JobFileTypesTest, WithoutSettingsEveryExtensionIsUnknown)
{
    // No values are written under the key here, so every list is empty, and dxf stays unknown
    // because no project is loaded.
    CJobFileTypes types;
    for (const char* ext : {"tr", "nc", "plt", "dxf", "bmp", "bin"})
        EXPECT_EQ(types.GetFileType(ext), JobFileUnknown) << ext;
}

TEST_F(JobFileTypesTest, LoadRebuildsEveryList)
{
    SetAllLists();
    CJobFileTypes types;
    // Load(std::nullopt) rereads the registry, so the changed CNC list replaces nc with gc, and
    // the drawing kind from the earlier project is dropped.
    types.Load(Project("[DXF]\r\n"));
    SetList("CNCExtension", "gc");
    types.Load(std::nullopt);
    EXPECT_EQ(types.GetFileType("nc"), JobFileUnknown);
    EXPECT_EQ(types.GetFileType("gc"), JobFileCnc);
    EXPECT_EQ(types.GetFileType("dxf"), JobFileUnknown);
}

TEST_F(JobFileTypesTest, AValueThatIsTooLongOrNoStringLeavesItsListEmpty)
{
    const std::string longest = "nc " + std::string(256, 'x');  // 259 characters: still fits
    SetList("CNCExtension", longest);
    SetList("HPGLExtension", "plt " + std::string(256, 'y'));  // 260: one too many
    // SetList writes only strings, so the DWORD value goes through the raw registry calls.
    const platform::DWORD number = 7;
    platform::HKEY key = nullptr;
    ASSERT_EQ(platform::RegCreateKeyEx(platform::HKEY_CURRENT_USER, kKey, &key), platform::ERROR_SUCCESS);
    ASSERT_EQ(platform::RegSetValueEx(key, "RasterExtension", platform::REG_DWORD, &number, sizeof number),
              platform::ERROR_SUCCESS);
    platform::RegCloseKey(key);
    // This list is written after the refused values; finding tr shows that a refused list does not
    // stop the others from loading.
    SetList("TarvoExtension", "tr");

    CJobFileTypes types;
    EXPECT_EQ(types.GetFileType("nc"), JobFileCnc);
    EXPECT_EQ(types.GetFileType("plt"), JobFileUnknown);
    EXPECT_EQ(types.GetFileType("tr"), JobFileNative);
}

}  // namespace
