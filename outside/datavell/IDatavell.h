#pragma once
// The Datavell control as its callers see it: the reader of a controller's database file (DBI file), one named
// method per operation. The file format is docs/dbi-format.md. Failures throw DatavellError.

#include "DatavellError.h"
#include "DbiModule.h"

#include <string>
#include <vector>

class IDatavell {
public:
    // Results of Open.
    static constexpr long kUsable = 0;
    static constexpr long kNotADbiFile = 1;
    static constexpr long kTooOld = 2;
    static constexpr long kUnreadable = 3;   // damaged: cut, padded, pages not sound
    static constexpr long kLocked = 4;       // another program holds it locked for writing
    static constexpr long kCannotOpen = 5;   // missing, or may not be read

    virtual ~IDatavell() = default;

    // Opens the file when its format version is at least `leastFormatVersion`; an open file is closed first.
    virtual long Open(const std::string& path, double leastFormatVersion) = 0;
    virtual void Close() = 0;
    virtual std::string FamilyCode() = 0;
    // The table the record pointer walks; "MODULE" is the only one.
    virtual void SetTableName(const std::string& table) = 0;
    virtual void MoveFirst(long options) = 0;
    // Nonzero once the record pointer is past the last record.
    virtual long IsEndOfTable() = 0;
    virtual std::string Name() = 0;
    virtual long Number() = 0;
    virtual std::string Version() = 0;
    virtual void MoveNext() = 0;
    // Reads every module of the open file whole and checks the file's structure: empty when all is sound, and
    // `modules` then holds every module with its bytes, in row order, to be sent as they were checked; else
    // what failed, naming the module where it can be told, and `modules` is left empty.
    virtual std::string ReadModules(std::vector<DbiModuleImage>& modules) = 0;
};
