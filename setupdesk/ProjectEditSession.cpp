#include "ProjectEditSession.h"

#include "ProjectValueRules.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

bool ProjectEditSession::FailedToRead(int error)
{
    m_errorText = fmt::format("Error on file {}: {}", m_path, std::strerror(error));
    return false;
}

bool ProjectEditSession::Open(const CIniFile::Reporter& reporter)
{
    m_errorText.clear();
    CIniFile ini(reporter);
    if (!ini.Load(m_path) && ini.LoadError() != ENOENT)
        return FailedToRead(ini.LoadError());
    m_params = ProjectFileParams();
    m_params.Read(ini);
    // The fields show a guess for these (0 for "abc", the largest int for a number that does not fit); the
    // user is told, and the guess is never written back unless typed over.
    if (const std::string damage = ProjectValueRules::DamageMessage(ProjectValueRules::DamagedValues(ini));
        !damage.empty() && reporter)
        reporter(damage);
    return true;
}

bool ProjectEditSession::Commit(const ProjectFileParams& edited)
{
    m_errorText.clear();
    std::string message;
    CIniFile ini([&](const std::string& text) { message = text; });
    const bool exists = ini.Load(m_path);
    if (!exists && ini.LoadError() != ENOENT)
        return FailedToRead(ini.LoadError());
    // The user was told of the file's stray lines when it was opened; the save drops them silently.
    message.clear();
    if (!exists) {
        edited.WriteEditorSections(ini);
    } else if (edited.WriteEditorChanges(ini, m_params) == 0) {
        m_params = edited;   // nothing changed: the file stays as it is, byte for byte
        return true;
    }
    if (!ini.Save(m_path)) {
        m_errorText = message;
        return false;
    }
    m_params = edited;
    return true;
}
