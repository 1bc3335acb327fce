#pragma once
// The Datavell control: reads a DBI file (docs/dbi-format.md) and walks its module table record by record.
// Open reads the whole list at once, so the file is not held open between calls.

#include "DbiModule.h"
#include "IDatavell.h"

#include <optional>
#include <string>

class DATAVELL_API DatavellControl final : public IDatavell {
public:
    static constexpr const char* kModuleTable = "MODULE";

    long Open(const std::string& path, double leastFormatVersion) override;
    void Close() override;
    std::string FamilyCode() override;
    void SetTableName(const std::string& table) override;
    void MoveFirst(long options) override;
    long IsEndOfTable() override;
    std::string Name() override;
    long Number() override;
    std::string Version() override;
    void MoveNext() override;
    std::string ReadModules(std::vector<DbiModuleImage>& modules) override;

private:
    const DbiContents& OpenFile() const;
    const DbiModule& Current() const;

    std::optional<DbiContents> m_file;
    std::string m_path;
    bool m_tableChosen = false;
    std::size_t m_position = 0;
};
