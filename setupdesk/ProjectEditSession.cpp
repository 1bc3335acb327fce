#include "ProjectEditSession.h"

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
    return true;
}

bool ProjectEditSession::Commit(const ProjectFileParams& edited)
{
    m_errorText.clear();
    std::string message;
    CIniFile ini([&](const std::string& text) { message = text; });
    if (!ini.Load(m_path) && ini.LoadError() != ENOENT)
        return FailedToRead(ini.LoadError());
    // The user was told of the file's stray lines when it was opened; the save drops them silently.
    message.clear();
    edited.WriteEditorSections(ini);
    if (!ini.Save(m_path)) {
        m_errorText = message;
        return false;
    }
    m_params = edited;
    return true;
}
