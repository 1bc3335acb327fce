#pragma once
// One control panel: the document behind one panel frame. It owns the panel's items in file order, knows
// whether the panel is an operator panel or a dialog panel and whether the console designs or tests panels,
// keeps the panel's zoom and modified flag, and reads and writes the panel file.
//
// A plain class, not a framework document: the framework's document manager serves the job documents only,
// so that its File Close and Save never reach a panel. The panel template creates, opens and closes it; the
// panel view shows its items and turns the user's actions into calls of it.
//
// Panel file: sections "Panel" (Type "User" or "Dialog", Controller), "Content" (Controls = n) and
// "Control 1" to "Control n", one per item in list order. Item positions are stored at the zoom in force
// when the file was saved.
//
// Edits come through the undoable entry points (MoveItems ... LayoutItems): each builds its command and runs
// it; the history keeps the last ten that succeeded for Undo and Redo.

#include "NCommandHistory.h"
#include "NPoint.h"
#include "NRect.h"
#include "NSize.h"
#include "NWidget.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class IPrompt;
}

namespace ZEL {

class IPanelFileChooser;
class IPanelView;
class LayoutStrategy;
class NIniFile;
class NRegistryKey;

class NPanelDoc {
public:
    enum PanelType : int { kUserPanel = 1, kDialogPanel = 2 };

    static constexpr const char* kPanelSection = "Panel";
    static constexpr const char* kContentSection = "Content";
    static constexpr const char* kTypeKey = "Type";
    static constexpr const char* kControllerKey = "Controller";
    static constexpr const char* kControlsKey = "Controls";
    static constexpr const char* kItemSectionFormat = "Control %ld";
    static constexpr const char* kScaleValue = "Scale";
    static constexpr const char* kDesignSuffix = " [Design]";
    static constexpr const char* kTestSuffix = " [Test]";
    static constexpr const char* kCannotSaveText = "Cannot save panel file %s: %s";
    static constexpr const char* kCannotOpenText = "Cannot open panel file %s: %s";
    static constexpr const char* kDroppedItemsText =
        "%d item(s) of this panel could not be read and will be left out. Save anyway?";

    // What the panel's property sheet shows and edits.
    struct PropertiesRequest {
        std::string path;                                      // the path, or the title without its suffix
        std::vector<std::pair<std::string, int>> types;        // names and codes, in list order
        int type = kUserPanel;                                 // in: the current type; out: the chosen one
    };

    struct Services {
        platform::IPrompt& prompt;
        // The screen's size in pixels (the extents start from a twentieth of it).
        std::function<NSize()> screenSize;
        // Runs the panel's property sheet; true on OK.
        std::function<bool(PropertiesRequest&)> runProperties;
    };

    explicit NPanelDoc(Services services);
    ~NPanelDoc();

    NPanelDoc(const NPanelDoc&) = delete;
    NPanelDoc& operator=(const NPanelDoc&) = delete;

    // The view and the panel manager, not owned; set when the frame is made, null when it goes.
    void SetView(IPanelView* view) { m_view = view; }
    IPanelView* GetPanelView() const { return m_view; }
    platform::IPrompt& GetPrompt() const { return m_services.prompt; }
    void SetPanelManager(IPanelFileChooser* manager) { m_manager = manager; }
    // Told whenever the title changes (the frame shows it).
    void SetTitleListener(std::function<void(const std::string&)> listener);

    // --- Files ---
    // An empty panel.
    bool OnNewDocument();
    // Reads the panel's type and controller and its items. False when the file cannot be read; reason then
    // tells why.
    bool OnOpenDocument(const std::string& path, std::string* reason = nullptr);
    // Writes the file; on success the panel is unmodified, the selection cleared and the history emptied.
    // A failure is shown naming the file and the system's reason, and the panel stays modified.
    bool OnSaveDocument(const std::string& path);
    // Save (206): to the path, or through Save As when there is none. Save As (207): replace true.
    bool DoSave(const std::string& path, bool replace);
    bool DoFileSave();
    // The framework's save question: Yes saves, No goes on unsaved, Cancel (false) stops.
    bool SaveModified();
    // Before the document goes: clears the selection and the history, deletes the items.
    void OnCloseDocument();
    void DeleteContents();

    // The items of the current section-numbered store; false when the file cannot be read.
    bool LoadItems(const std::string& path, std::string* reason = nullptr);
    // Every item makes its window at its stored rectangle (deviceUnits: at its place in the view as it is
    // scrolled now).
    void CreateItemWindows(bool deviceUnits = false);
    // True when the whole file was written; reason tells why not.
    bool WritePanelFile(const std::string& path, std::string* reason = nullptr);
    // Shows another panel file in this document (Select): type, controller and items from the new file. A
    // file that cannot be read changes nothing: false, and reason tells why.
    bool Reload(const std::string& path, std::string* reason = nullptr);
    // Whether the file can be read as a panel file; reason tells why not.
    static bool CanReadPanelFile(const std::string& path, std::string* reason = nullptr);
    // More items than any panel holds: a larger stored count is damage.
    static constexpr std::size_t kMaxItems = 10000;
    // Reads the panel's own file again; with ask, only after "Restore <title> ?" is answered OK.
    bool Restore(bool ask);
    void EditPanelProperties();
    void ClearHistory() { m_history.Clear(); }
    bool CanUndo() const { return m_history.CanUndo(); }
    bool CanRedo() const { return m_history.CanRedo(); }
    // Undo (125) and Redo (126): only outside run mode. False when the step could not be taken (it is then
    // dropped).
    bool Undo();
    bool Redo();
    const NCommandHistory& GetHistory() const { return m_history; }

    // --- Names ---
    void SetTitle(const std::string& title);
    const std::string& GetTitle() const { return m_title; }
    // The title without its mode suffix.
    std::string GetPlainTitle() const;
    // Sets the path and makes the file's name the title; a panel never joins the recent-file list.
    void SetPathName(const std::string& path);
    const std::string& GetPathName() const { return m_path; }
    // "Untitled" and its number, for a new panel.
    void SetDefaultTitle(int untitledNumber);
    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    // --- Panel attributes ---
    int GetPanelType() const { return m_panelType; }
    void SetPanelType(int type) { m_panelType = type; }
    static const char* PanelTypeName(int type);
    const std::string& GetControllerName() const { return m_controllerName; }
    int GetZoomPercent() const { return m_zoomPercent; }
    // Sections that could not be turned into items when the panel was read.
    int GetDroppedItemCount() const { return m_droppedItems; }

    // --- Items ---
    const std::vector<std::unique_ptr<NWidget>>& GetItems() const { return m_items; }
    // Appends; null is ignored.
    void AddItem(std::unique_ptr<NWidget> item);
    // Appends, marks the panel modified, updates the view; in test mode the new window follows.
    NWidget* InsertItem(std::unique_ptr<NWidget> item);
    // A new item of the type at the rectangle, its window made at once; null when none was made.
    NWidget* AddNewItem(int type, const NRect& rect);
    // Puts an item (a copy kept by an edit command) back: its window made at its place, then as InsertItem.
    NWidget* InsertItemWithWindow(std::unique_ptr<NWidget> item);
    // The panel's item with that item's id: repainted away, deleted, removed. Unknown items change nothing.
    void RemoveItem(int itemId);
    // The last item in list order whose hit test takes the point.
    bool FindItemAt(NPoint point, NWidget*& item) const;
    bool CollectItemsInRect(const NRect& rect, std::vector<NWidget*>& items) const;
    NWidget* FindItemById(int id) const;

    // --- Edits (each answers whether it changed the panel) ---
    // Drags the selection with the grabbed item from start (logical units); Ctrl at the release copies the
    // items: the copies get new ids and stay where they were dropped.
    bool MoveItems(const std::vector<NWidget*>& selection, NWidget& grabbed, NPoint start);
    // Drags a handle of the one selected item from start.
    bool ResizeItem(NWidget& item, NPoint start);
    bool AddItemUndoable(int type, const NRect& rect);
    bool StepItems(const std::vector<NWidget*>& items, int dx, int dy);
    bool RemoveItemsUndoable(const std::vector<NWidget*>& items);
    bool EditItem(NWidget& item);
    bool EditItemType(NWidget& item);
    // The items in selection order (the primary item first) laid out by the strategy, as one step.
    bool LayoutItems(std::unique_ptr<LayoutStrategy> strategy, const std::vector<NWidget*>& items);
    // Runs the command; one that succeeded becomes the newest undo step, any other is deleted.
    bool ExecuteCommand(std::unique_ptr<NUICommand> command);
    // The views follow a change of the items.
    void UpdateAllViews();

    // --- Modes ---
    void SetRunMode(bool on);
    bool IsRunMode() const { return m_runMode; }
    void SetTestMode(bool on);
    bool IsTestMode() const { return m_testMode; }
    void ToggleValues();

    // --- Dialog panels ---
    bool IsDialogPanel() const;
    bool HasStatusItem3Control() const;
    int CountActiveItems() const;
    void SendEnteredValues();
    void ResetActiveItems();
    void EnableDialogButtons(bool on);
    void OnDialogOk();
    void OnDialogCancel();

    // --- Geometry ---
    void NormalizePositions();
    // False without items; the extent is at least a twentieth of the screen.
    bool GetUsedExtent(NSize& extent);
    bool GetItemBounds(NRect& bounds) const;
    NSize GetPanelExtent() const;
    void FitToWindow();
    // The zoom stored in the key's "Scale" (default: the current zoom), applied to the items before their
    // windows exist. A stored zoom outside what the view can draw (below 5 %, or past the largest that keeps
    // the panel within a window's coordinates) is damage: the current zoom stays and a box says so. Nothing
    // without a key.
    void LoadScale(const NRegistryKey* key);
    void SaveScale(NRegistryKey& key) const;
    void UpdateAllPlacements();

private:
    int LargestZoomPercent() const;
    IItemHost* ItemHost() const;
    NSize ScreenSize() const;
    void ReadPanelAttributes(const NIniFile& store);
    void ReloadItems(const std::string& path);
    // Why an item section is left out; empty when the item can be shown.
    static std::string UnreadableSectionFault(const NIniFile& store);
    static std::string PlacementFault(const NWidget& item);
    // One box naming the sections the last read left out.
    void TellDroppedItems(const std::string& path);
    bool ConfirmDroppedItems();
    void ApplyTitle();
    std::string ModeTitle(const std::string& title) const;

    Services m_services;
    IPanelView* m_view = nullptr;
    IPanelFileChooser* m_manager = nullptr;
    std::function<void(const std::string&)> m_titleListener;

    int m_panelType = kUserPanel;
    std::vector<std::unique_ptr<NWidget>> m_items;
    NCommandHistory m_history;
    bool m_runMode = true;
    bool m_testMode = false;
    int m_zoomPercent = 100;
    bool m_modified = false;
    std::string m_path;
    std::string m_title;
    std::string m_controllerName;
    int m_droppedItems = 0;
    std::vector<std::string> m_droppedSections;   // the first ones, each with what is wrong
    bool m_droppedItemsConfirmed = false;
};

}  // namespace ZEL
