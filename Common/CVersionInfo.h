#pragma once
// A module's version as CMake compiled it into the module (see VersionInfo.cmake): the file and product
// version numbers and texts ("%u.%u.%u.%u"), and one string value when a language block and a value name are
// asked for. Read from the module's file, so that the versions of other modules can be shown too.

#include <cstdint>
#include <string>

class CVersionInfo {
public:
    // Any address inside a module (a function of it) stands for the module, as a module handle does.
    using ModuleHandle = const void*;

    CVersionInfo() = default;
    // With a module: reads its version at once (see ReadModule).
    explicit CVersionInfo(ModuleHandle module, std::string languageBlock = {}, std::string valueName = {});
    virtual ~CVersionInfo() = default;

    // The module that holds this code: the program or library that was linked with the job-tool helpers.
    static ModuleHandle ThisModule();

    void ReadModule(ModuleHandle module, const std::string& languageBlock = {}, const std::string& valueName = {});

    // Reads the version of the module file at `path`; a file without a version leaves every field empty.
    // With a language block (such as "040904b0") and a value name, `value` receives that string value.
    void ReadFile(const std::string& path, const std::string& languageBlock = {}, const std::string& valueName = {});

    std::string value;           // the string value asked for
    std::string fileVersion;     // "%u.%u.%u.%u" of the four file version numbers
    std::string productVersion;  // the same of the product version numbers
    std::uint16_t fileMajor = 0, fileMinor = 0, fileBuild = 0, fileRevision = 0;
    std::uint16_t productMajor = 0, productMinor = 0, productBuild = 0, productRevision = 0;
};
