#include "ProjectEditSession.h"

#include "ProjectFileCheck.h"
#include "ProjectValueRules.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

std::string ProjectEditSession::UncountedRowsMessage(const std::vector<std::string>& rows)
{
    return ProjectValueRules::ListingMessage(
        "These table rows of the project file stand past their table's count, so no program reads them. They are "
        "kept in the file as they stand; to use one, add it to its table:",
        rows);
}

bool ProjectEditSession::FailedToRead(const std::string& reason)
{
    m_errorText = ProjectFileCheck::Message(m_path, reason);
    return false;
}

bool ProjectEditSession::Open(const CIniFile::Reporter& reporter)
{
    m_errorText.clear();
    CIniFile ini(reporter);
    if (auto refusal = ProjectFileCheck::Load(ini, m_path, ProjectFileCheck::Missing::kDefaults))
        return FailedToRead(*refusal);
    if (ini.LoadedEmpty() && reporter)
        reporter(ProjectFileCheck::EmptyNotice(m_path));
    m_openedWithKeys = ini.LoadedKeys();
    m_params = ProjectFileParams();
    m_params.Read(ini);
    // The fields show a guess for these (0 for "abc", the largest int for a number that does not fit); the
    // user is told, and the guess is never written back unless typed over.
    if (const std::string damage = ProjectValueRules::DamageMessage(ProjectValueRules::DamagedValues(ini));
        !damage.empty() && reporter)
        reporter(damage);
    if (const std::string uncounted = UncountedRowsMessage(ProjectFileParams::UncountedRows(ini));
        !uncounted.empty() && reporter)
        reporter(uncounted);
    return true;
}

bool ProjectEditSession::Commit(const ProjectFileParams& edited)
{
    m_errorText.clear();
    std::string message;
    CIniFile ini([&](const std::string& text) { message = text; });
    ini.SetLockPatience(m_lockPatience);
    // Under the lock every save takes, on the file as it is now: a table row another program (another sheet)
    // added since this one opened is merged with the user's, not written over.
    bool wrote = false;
    const bool saved = ini.Update(m_path, [&](CIniFile& now, std::string& refusal) {
        if (now.LoadError() == ENOENT) {
            edited.WriteEditorSections(now);
            wrote = true;
            return CIniFile::UpdateStep::kWrite;
        }
        // Emptied since it was opened, most likely by an editor's save that writes it next: the user's changes
        // alone would be all the file kept.
        if (m_openedWithKeys && now.LoadedEmpty()) {
            refusal = CIniFile::kEmptiedSinceRead;
            return CIniFile::UpdateStep::kRefused;
        }
        const std::size_t written = edited.WriteEditorChanges(now, m_params, &refusal);
        if (!refusal.empty())
            return CIniFile::UpdateStep::kRefused;
        wrote = written != 0;
        // Nothing changed: the file stays as it is, byte for byte.
        return written == 0 ? CIniFile::UpdateStep::kUnchanged : CIniFile::UpdateStep::kWrite;
    });
    if (!saved) {
        m_errorText = message;
        return false;
    }
    m_params = edited;
    m_openedWithKeys = m_openedWithKeys || wrote;
    return true;
}
