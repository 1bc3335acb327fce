#pragma once
// The version record that CMake compiles into every module of the suite (cncsuite_add_version_info), kept in
// the ELF note section ".note.cncsuite.version" so that it can be read from any module's file, loaded or not.
// The file is outside input: every offset and size in it is checked against the file's size.
//
// Note layout (ELF note, name "CncSuite", type 1, in the file's byte order): four 32-bit words as in a
// Windows fixed file information (file version high and low word pair, then product version), followed by
// zero-terminated strings in pairs: "<language block>\<value name>", then the value.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

struct ElfVersionNote {
    std::uint32_t fileVersionMS = 0;     // major << 16 | minor
    std::uint32_t fileVersionLS = 0;     // build << 16 | revision
    std::uint32_t productVersionMS = 0;
    std::uint32_t productVersionLS = 0;
    std::vector<std::pair<std::string, std::string>> strings;

    static constexpr const char* kSectionName = ".note.cncsuite.version";
    static constexpr const char* kNoteName = "CncSuite";
    static constexpr std::uint32_t kNoteType = 1;

    // The record of a module file; nothing when the file is no ELF file, has no record or is damaged.
    static std::optional<ElfVersionNote> ReadFile(const std::string& path);

    // The same over a whole file image in memory.
    static std::optional<ElfVersionNote> Parse(std::span<const std::uint8_t> image);
};
