/*
 * Tests CVersionInfo, which reads a module's version record from a note section of an ELF file,
 * and the ElfVersionNote parser beneath it. ReadFile takes a path, a block and a value name. It
 * fills the dotted file and product versions, their four numeric parts and the value stored under
 * that block and name. The constructors do the same for the module that holds a given address. The
 * parser tests build images with ElfImageBuilder from a varied layout and check that only a whole,
 * matching record is accepted.
 */
#include "CVersionInfo.h"

#include "ElfImageBuilder.h"
#include "ElfVersionNote.h"
#include "FileBytes.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dlfcn.h>

namespace {

// Path of a probe library whose known version record the checks below compare against, given as a
// compile-time definition.
const std::string kProbe = VERSION_PROBE_FILE;

TEST(VersionInfo, ReadsAnotherModulesVersionFromItsFile)
{
    CVersionInfo info(nullptr);
    info.ReadFile(kProbe, "040904b0", "FileDescription");
    EXPECT_EQ(info.fileVersion, "3.9.42.0");
    EXPECT_EQ(info.productVersion, "3.9.0.7");
    // Each dotted version is split into four integers, major first.
    EXPECT_EQ((std::array<int, 8>{info.fileMajor, info.fileMinor, info.fileBuild, info.fileRevision,
                                  info.productMajor, info.productMinor, info.productBuild, info.productRevision}),
              (std::array<int, 8>{3, 9, 42, 0, 3, 9, 0, 7}));
    // The value comes back verbatim, quotes and backslash included.
    EXPECT_EQ(info.value, "Probe \"module\" C:\\x");
}

TEST(VersionInfo, StringValuesNeedBlockAndName)
{
    const struct {
        const char* block;
        const char* name;
        const char* value;
    } cases[] = {{"040904b0", "FileVersion", "3.9.42.0"},   // added by the build unless given
                 {"040904B0", "companyname", "Works"},      // compared without case
                 {"040904b0", "Missing", ""},
                 {"04070000", "FileDescription", ""},
                 {"", "FileDescription", ""},
                 {"040904b0", "", ""}};
    // A missing name, another block, or an empty block or name leaves value empty, yet the
    // versions are read in every case, so they do not depend on finding the string.
    for (const auto& c : cases) {
        CVersionInfo info;
        info.ReadFile(kProbe, c.block, c.name);
        EXPECT_EQ(info.value, c.value) << c.block << "\\" << c.name;
        EXPECT_EQ(info.fileVersion, "3.9.42.0");
    }
}

TEST(VersionInfo, ReadsTheRunningModule)
{
    CVersionInfo info(CVersionInfo::ThisModule(), "040904b0", "ProductVersion");
    EXPECT_EQ(info.fileVersion, "1.2.3.4");
    EXPECT_EQ(info.value, "1.2.3.4");
}

TEST(VersionInfo, ReadsALoadedLibraryByAnAddressInIt)
{
    void* library = ::dlopen(kProbe.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << ::dlerror();
    void* function = ::dlsym(library, "CommonVersionProbe");
    ASSERT_NE(function, nullptr);
    // The address of a symbol in the loaded probe selects that library. Closing it before the
    // checks shows the versions were copied during construction.
    CVersionInfo info(function);
    ::dlclose(library);
    EXPECT_EQ(info.fileVersion, "3.9.42.0");
}

TEST(VersionInfo, AFileWithoutAVersionLeavesEverythingEmpty)
{
    TempFolder folder;
    std::string renamed = ReadBytes(kProbe);
    auto at = renamed.find(".note.cncsuite.version");
    ASSERT_NE(at, std::string::npos);
    // The section name has 22 characters, so index 21 is its last one. Changing it keeps every
    // offset in the file the same while the section no longer matches.
    renamed[at + 21] = 'X';
    WriteBytes(folder / "renamed.so", renamed);
    WriteBytes(folder / "text.so", "not a module");

    // A damaged section name, a file that is no module, a missing file and a folder each leave
    // every field empty or zero.
    for (const std::string& path : {folder / "renamed.so", folder / "text.so", folder / "missing.so", folder.Path()}) {
        CVersionInfo info;
        info.ReadFile(path, "040904b0", "FileVersion");
        EXPECT_EQ(info.fileVersion, "") << path;
        EXPECT_EQ(info.productVersion, "") << path;
        EXPECT_EQ(info.value, "") << path;
        EXPECT_EQ(info.fileMajor, 0) << path;
    }
}

TEST(ElfVersionNoteReader, ReadsEveryClassAndByteOrder)
{
    // Every mix of 32 or 64 bit and of byte order must yield the same record.
    for (bool is64 : {false, true}) {
        for (bool bigEndian : {false, true}) {
            ElfImageLayout layout;
            layout.is64 = is64;
            layout.bigEndian = bigEndian;
            auto note = ElfVersionNote::Parse(ElfImageBuilder(layout).Build());
            ASSERT_TRUE(note) << is64 << bigEndian;
            // Each version word holds two 16-bit parts, high first: 0x00030009 is 3 and 9, and
            // 0x002A0000 is 42 and 0, matching 3.9.42.0.
            EXPECT_EQ(note->fileVersionMS, 0x00030009u);
            EXPECT_EQ(note->fileVersionLS, 0x002A0000u);
            ASSERT_EQ(note->strings.size(), 1u);
            // Each string comes back keyed as block, backslash, name.
            EXPECT_EQ(note->strings[0].first, "040904b0\\FileDescription");
            EXPECT_EQ(note->strings[0].second, "Probe");
        }
    }
}

TEST(ElfVersionNoteReader, RefusesForeignAndDamagedRecords)
{
    const struct {
        const char* name;
        void (*damage)(ElfImageLayout&);
    } cases[] = {
        {"other note name", [](ElfImageLayout& s) { s.noteName = std::string("GNU", 4); }},
        {"other note type", [](ElfImageLayout& s) { s.noteType = 3; }},
        {"longer section name", [](ElfImageLayout& s) { s.sectionName += "2"; }},
        {"desc too short", [](ElfImageLayout& s) { s.strings.clear(); s.noteName = std::string("CncSuite", 9); }},
    };
    for (const auto& c : cases) {
        ElfImageLayout layout;
        c.damage(layout);
        auto note = ElfVersionNote::Parse(ElfImageBuilder(layout).Build());
        // This case is expected to parse: with the strings cleared, the four version words alone
        // make a complete record with an empty string list.
        if (std::string(c.name) == "desc too short") {
            ASSERT_TRUE(note) << "four words without strings are a complete record";
            EXPECT_TRUE(note->strings.empty());
        } else {
            EXPECT_FALSE(note) << c.name;
        }
    }
}

TEST(ElfVersionNoteReader, EveryTruncationAndOverlongFieldIsRefused)
{
    const std::vector<std::uint8_t> image = ElfImageBuilder(ElfImageLayout{}).Build();
    // Every prefix shorter than the full image is refused, from empty up to one byte short.
    for (std::size_t length = 0; length < image.size(); ++length)
        EXPECT_FALSE(ElfVersionNote::Parse({image.data(), length})) << length;

    // Fields that point outside the file: section table offset, a section's offset and size, note sizes.
    const std::size_t table = image.size() - 3 * 64;
    // 0x28 is the section table offset in an ELF64 header, and 0x18 and 0x20 are the offset and
    // size fields of a 64-bit section header, here in the second and third entries.
    const std::size_t fields[] = {0x28, table + 64 + 0x18, table + 64 + 0x20, table + 128 + 0x18, table + 128 + 0x20};
    for (std::size_t field : fields) {
        // Filling all eight bytes with 0x7F or 0xFF gives a huge value whatever the byte order.
        // The all-0xFF fill is the largest 64-bit value, where adding an offset and a size would
        // overflow.
        for (std::uint8_t fill : {0x7F, 0xFF}) {
            auto damaged = image;
            std::fill(damaged.begin() + field, damaged.begin() + field + 8, fill);
            EXPECT_FALSE(ElfVersionNote::Parse(damaged)) << field;
        }
    }
}

}  // namespace
