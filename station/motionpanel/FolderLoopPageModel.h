#pragma once
// The Folder Loop Settings page: in-box and out-box folders, the polling interval shown in whole seconds and
// stored in milliseconds, and the empty-on-exit check box.

#include <IFolderDialog.h>

#include <string>

class CConfigRegistry;

namespace motionpanel {

class FolderLoopPageModel {
public:
    enum class Folder { Inbox, Outbox };
    static constexpr const char* kBrowseTitle = "Select DNC Path";

    void Open(const CConfigRegistry& workspace);
    bool Opened() const { return m_opened; }
    bool Modified() const { return m_modified; }

    const std::string& FolderText(Folder which) const { return which == Folder::Inbox ? m_inbox : m_outbox; }
    void SetFolder(Folder which, const std::string& text);
    void BrowseFolder(Folder which, IFolderDialog& dialog);
    // Whole seconds ("2" for 2500 ms).
    const std::string& RefreshSeconds() const { return m_refresh; }
    void SetRefreshSeconds(const std::string& text);
    int EmptyOutbox() const { return m_emptyOutbox; }
    void SetEmptyOutbox(int state);

    void Write(CConfigRegistry& workspace) const;

    // The milliseconds of a seconds text: its leading decimal digits times 1000, 0 when it starts with none,
    // the largest number of whole seconds the store holds when the digits say more.
    static int MillisecondsOf(const std::string& secondsText);

private:
    std::string m_inbox, m_outbox, m_refresh;
    int m_emptyOutbox = 0;
    bool m_modified = false;
    bool m_opened = false;
};

}  // namespace motionpanel
