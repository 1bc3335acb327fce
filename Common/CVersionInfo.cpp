/*
 * Fills CVersionInfo's public fields from the version note in a module's file. The constructor and
 * ReadModule turn a module handle into its file path and call ReadFile. ReadFile splits each
 * 32-bit version word into two 16-bit numbers and builds the dotted texts from them. When both a
 * language block and a value name are given, it also looks up one string value.
 */
#include "CVersionInfo.h"

#include "Cp1252Text.h"
#include "ElfVersionNote.h"
#include "ModulePaths.h"

#include <fmt/format.h>

namespace {

std::string VersionText(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d)
{
    return fmt::format("{}.{}.{}.{}", a, b, c, d);
}

// The high half is the first of each pair: 0x00020005 gives 2 and then 5.
std::uint16_t High(std::uint32_t word) { return static_cast<std::uint16_t>(word >> 16); }
std::uint16_t Low(std::uint32_t word) { return static_cast<std::uint16_t>(word & 0xFFFF); }

}  // namespace

CVersionInfo::CVersionInfo(ModuleHandle module, std::string languageBlock, std::string valueName)
{
    if (module != nullptr)
        ReadModule(module, languageBlock, valueName);
}

CVersionInfo::ModuleHandle CVersionInfo::ThisModule()
{
    // This function's address lies inside whichever module this code was linked into, which is
    // what a ModuleHandle stands for.
    return reinterpret_cast<ModuleHandle>(&CVersionInfo::ThisModule);
}

void CVersionInfo::ReadModule(ModuleHandle module, const std::string& languageBlock, const std::string& valueName)
{
    ReadFile(ModuleFilePathOf(module), languageBlock, valueName);
}

void CVersionInfo::ReadFile(const std::string& path, const std::string& languageBlock, const std::string& valueName)
{
    auto note = ElfVersionNote::ReadFile(path);
    // Without a note every field keeps its earlier content; on a fresh object they stay empty and
    // zero.
    if (!note)
        return;
    fileMajor = High(note->fileVersionMS);
    fileMinor = Low(note->fileVersionMS);
    fileBuild = High(note->fileVersionLS);
    fileRevision = Low(note->fileVersionLS);
    productMajor = High(note->productVersionMS);
    productMinor = Low(note->productVersionMS);
    productBuild = High(note->productVersionLS);
    productRevision = Low(note->productVersionLS);
    fileVersion = VersionText(fileMajor, fileMinor, fileBuild, fileRevision);
    productVersion = VersionText(productMajor, productMinor, productBuild, productRevision);
    if (languageBlock.empty() || valueName.empty())
        return;
    // The key is the language block and the value name joined by a backslash, such as
    // "040904b0\ProductName", compared without regard to case. The first entry that matches wins;
    // no match leaves value unchanged.
    const std::string wanted = languageBlock + "\\" + valueName;
    for (const auto& [name, text] : note->strings) {
        if (EqualsNoCase1252(name, wanted)) {
            value = text;
            return;
        }
    }
}
