#pragma once
// Creates the panels: for a panel file (or a new panel) a document, its frame and its view; asks before a
// dialog panel is opened as an ordinary panel; places and zooms the new frame from a stored panel of the
// user's set. It keeps the open panels in the order they were opened and tells the panel manager when a
// panel frame becomes active or goes.

#include "NPanelDoc.h"
#include "NPanelFrame.h"
#include "NSize.h"

#include <functional>
#include <string>
#include <vector>

class wxWindow;

namespace platform {
class IPrompt;
}

namespace ZEL {

class IPanelFileChooser;
class IPanelView;
class NRegistryKey;

class NPanelDocTemplate final : public IPanelFrameListener {
public:
    // Makes the view of a new frame: a child window of the frame that is the document's view.
    using ViewFactory = std::function<IPanelView*(NPanelFrame& frame, NPanelDoc& document)>;
    using ActivationListener = std::function<void(NPanelFrame& frame, bool active)>;

    struct Services {
        wxWindow& mainWindow;
        platform::IPrompt& prompt;
        ViewFactory createView;
        // The panel manager: Save As asks it for a file.
        IPanelFileChooser* fileChooser = nullptr;
        ActivationListener onActivated;
    };

    static constexpr const char* kDialogQuestion = "%s is a Dialog Panel\nContinue to open ?";
    static constexpr const char* kCreateFailedText = "Failed to create empty document.";

    explicit NPanelDocTemplate(Services services);
    // Every panel frame still open goes at once, without questions.
    ~NPanelDocTemplate() override;

    NPanelDocTemplate(const NPanelDocTemplate&) = delete;
    NPanelDocTemplate& operator=(const NPanelDocTemplate&) = delete;

    // A panel of the file (none: a new, empty panel) in a frame of its own, placed and zoomed from the key
    // when one is given. Null when the file is missing or cannot be read, or the dialog question is refused.
    NPanelDoc* OpenPanel(const std::string* path, bool askIfDialog, const NRegistryKey* key, bool makeVisible);
    NPanelFrame* CreateNewFrame(std::unique_ptr<NPanelDoc> document);
    // The first open panel whose path equals the path exactly (letter case counts).
    bool FindPanelByPath(const std::string& path, NPanelDoc*& document) const;
    static bool FileExists(const std::string& path);
    // "... is a Dialog Panel" asked for a file whose type is not "User"; false when refused or unreadable.
    bool ConfirmDialogPanel(const std::string& path);
    // The frame's normal rectangle becomes one of the size centred on the screen.
    static void CentreFrame(NPanelFrame& frame, NSize size);

    const std::vector<NPanelFrame*>& GetFrames() const { return m_frames; }
    std::vector<NPanelDoc*> GetDocuments() const;
    NPanelFrame* FrameOf(const NPanelDoc& document) const;
    // Every open panel closes without questions.
    void CloseAllDocuments();

    // IPanelFrameListener
    void OnPanelFrameActivated(NPanelFrame& frame, bool active) override;
    void OnPanelFrameDestroyed(NPanelFrame& frame) override;

private:
    std::unique_ptr<NPanelDoc> CreateDocument();
    bool OpenFile(NPanelFrame& frame, const std::string& path, const NRegistryKey* key);
    void ShowCannotOpen(const std::string& path, const std::string& reason);
    static void DestroyNow(NPanelFrame& frame);

    Services m_services;
    std::vector<NPanelFrame*> m_frames;
    int m_untitledCount = 0;
    // The key of the panel being opened, kept for the length of OpenPanel.
    const NRegistryKey* m_openingKey = nullptr;
};

}  // namespace ZEL
