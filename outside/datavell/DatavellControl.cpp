/*
 * Implements IDatavell over one DbiContents that Open reads whole: the module list is held in
 * memory, and once SetTableName has chosen the table, a record pointer walks it. Every reader
 * calls OpenFile first, then Current, so errors come in the order no file, no table, no record.
 * ReadModules goes back to the file by its stored path.
 */
#include "DatavellControl.h"

#include "DbiFile.h"

long DatavellControl::Open(const std::string& path, double leastFormatVersion) {
    // Closed first, so a refused file leaves nothing open and no table chosen.
    Close();
    DbiContents contents;
    DbiFile::Check check = DbiFile::Read(path, leastFormatVersion, contents);
    if (check == DbiFile::Check::Usable) {
        m_file = std::move(contents);
        m_path = path;
    }
    // The Check values equal IDatavell's result codes, from 0 for Usable to 5 for CannotOpen.
    return static_cast<long>(check);
}

void DatavellControl::Close() {
    m_file.reset();
    m_path.clear();
    m_tableChosen = false;
    m_position = 0;
}

const DbiContents& DatavellControl::OpenFile() const {
    if (!m_file) throw DatavellError(datavell::kErrNoFile, "No DBI file is open");
    return *m_file;
}

std::string DatavellControl::FamilyCode() {
    return OpenFile().family;
}

void DatavellControl::SetTableName(const std::string& table) {
    // Called only for its throw when no file is open.
    OpenFile();
    if (table != kModuleTable) {
        throw DatavellError(datavell::kErrNoTable, "The DBI file holds no table \"" + table + "\"");
    }
    m_tableChosen = true;
    m_position = 0;
}

void DatavellControl::MoveFirst(long) {
    OpenFile();
    if (!m_tableChosen) throw DatavellError(datavell::kErrNoTable, "No table is chosen");
    m_position = 0;
}

long DatavellControl::IsEndOfTable() {
    const DbiContents& file = OpenFile();
    if (!m_tableChosen) throw DatavellError(datavell::kErrNoTable, "No table is chosen");
    return m_position >= file.modules.size() ? 1 : 0;
}

const DbiModule& DatavellControl::Current() const {
    const DbiContents& file = OpenFile();
    if (!m_tableChosen) throw DatavellError(datavell::kErrNoTable, "No table is chosen");
    if (m_position >= file.modules.size()) {
        throw DatavellError(datavell::kErrNoRecord, "There is no current record: the end of the table is passed");
    }
    return file.modules[m_position];
}

std::string DatavellControl::Name() {
    return Current().name;
}

long DatavellControl::Number() {
    return static_cast<long>(Current().number);
}

std::string DatavellControl::Version() {
    return Current().version;
}

void DatavellControl::MoveNext() {
    // Called for its checks, so stepping past the last record throws kErrNoRecord.
    Current();
    ++m_position;
}

std::string DatavellControl::ReadModules(std::vector<DbiModuleImage>& modules) {
    modules.clear();
    OpenFile();
    return DbiFile::ReadModules(m_path, modules);
}
