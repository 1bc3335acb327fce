#pragma once
// The preview's one document. It reads nothing itself: an open checks that no job is still being read, asks for
// a fiducial file in fiducial mode, records the job's path and extension in the application and tells the views,
// which load the text and start the read. Reload reads the job again, or saves edited text first.

#include "CPathScopeAppState.h"
#include "IPathScopeDocHost.h"

#include <string>

namespace platform {
class IPrompt;
}

// Said when a job is opened while the previous one is still being read.
inline constexpr const char* kStillReadingMessage =
    "Cannot load file at this time because a previous file has not completed rendering.";

class CPathScopeDoc {
public:
    static constexpr int kHintRead = 1;    // the framework's read of the file has begun
    static constexpr int kHintOpened = 2;  // a job was opened: the render view reads it

    CPathScopeDoc(CPathScopeAppState& app, IPathScopeDocHost& host, platform::IPrompt& prompt)
        : m_app(app), m_host(host), m_prompt(prompt)
    {
    }

    // A new job: counted again.
    bool OnOpenDocument(const std::string& path);
    bool OpenJob(const std::string& path);
    // False when edited text had to be saved first and was not (the save refused or cancelled): nothing was read.
    bool Reload();

    bool Reloading() const { return m_reloading; }
    const std::string& FiducialPath() const { return m_fiducialPath; }

    // The text after the last "." (none: empty), blanks trimmed, lower-cased.
    static std::string JobExtension(const std::string& path);

private:
    bool ReopenJob(const std::string& path);

    CPathScopeAppState& m_app;
    IPathScopeDocHost& m_host;
    platform::IPrompt& m_prompt;
    bool m_reloading = false;
    std::string m_fiducialPath;
};
