#pragma once
// The DBI file, a controller's module database (docs/dbi-format.md): an SQLite file with a one-row table `Info`
// (FormatVersion, FamilyCode) and a table `MODULE` (Name, Number, Version, Data) whose rows keep their order.
// Reading never writes to the file: it is opened read-only.

#include "DbiModule.h"

#include <optional>
#include <string>
#include <vector>

class DbiFile {
public:
    enum class Check : long { Usable = 0, NotADbiFile = 1, TooOld = 2, Unreadable = 3, Locked = 4, CannotOpen = 5 };

    // Reads the file's format, family and module list. `contents` is filled only when the result is Usable.
    static Check Read(const std::string& path, double leastFormatVersion, DbiContents& contents);
    // The first module of that exact name with its bytes and the file's family code; nothing when the file is
    // no usable DBI file or holds no such module.
    static std::optional<DbiModuleImage> ReadModule(const std::string& path, const std::string& name);
    // Reads every module of the file whole and checks the file's structure (SQLite's integrity check), for an
    // update to know before it sends anything, and to send what it checked. Empty when every module reads
    // whole, and `modules` then holds them with their bytes and the file's family code, in row order; else what
    // failed, naming the module where it can be told ("module MOTION: database disk image is malformed"), and
    // `modules` is left empty. The format holds no check value of a module's bytes: a damage that leaves the
    // file's structure sound is not seen here.
    static std::string ReadModules(const std::string& path, std::vector<DbiModuleImage>& modules);
    // Writes a new file through a temporary file beside it, replacing `path` only once it is whole. Throws
    // std::runtime_error with the reason.
    static void Write(const std::string& path, const std::string& formatVersion, const std::string& family,
                      const std::vector<DbiModuleImage>& modules);
    // A format version as a number ("1.10" is 1.1); nothing when the text is no plain decimal number.
    static std::optional<double> ParseFormatVersion(const std::string& text);
};
