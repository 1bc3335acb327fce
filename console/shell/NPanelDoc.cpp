/*
 * Holds one panel's items in file order and moves them between a panel file, the view and the undo
 * history. Opening reads the panel's type and controller, then builds one item per "Control n"
 * section; sections that make no item are counted and named in a box, and the next save asks
 * before it writes the file without them. Saving writes the sections again, numbered from 1 in
 * list order, and resets the zoom to 100 %. Edits run as commands that enter the history only when
 * they succeed. Run and test mode, dialog buttons and zoom act on every item, with repaints held
 * until the loop ends.
 */
#include "NPanelDoc.h"

#include "ConsoleCaption.h"
#include "FileFailureReason.h"
#include "HeldRepaints.h"
#include "IItemHost.h"
#include "IPanelFileChooser.h"
#include "IPanelView.h"
#include "IPrompt.h"
#include "LayoutStrategy.h"
#include "NAddItemCommand.h"
#include "NEditItemCommand.h"
#include "NEditTypeCommand.h"
#include "NLayoutCommand.h"
#include "NMoveCommand.h"
#include "NRemoveItemCommand.h"
#include "NResizeCommand.h"
#include "NStepCommand.h"
#include "NIniFile.h"
#include "NRealKelvane.h"
#include "NRegistryKey.h"
#include "PMDICommand.h"
#include "StoredCount.h"
#include "WidgetFactory.h"
#include "WidgetType.h"

#include <fmt/format.h>
#include <fmt/printf.h>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace ZEL {

namespace {

// ReadPanelAttributes maps these stored names to kUserPanel and kDialogPanel, and PanelTypeName
// maps the codes back; a stored name that is neither leaves the current type as it is.
constexpr const char* kUserTypeName = "User";
constexpr const char* kDialogTypeName = "Dialog";
// Both the last fallback name in the save question and the prefix of a new panel's title, as in
// "Untitled3".
constexpr const char* kUntitled = "Untitled";
constexpr const char* kSaveAsTitle = "Save As";
constexpr const char* kSaveCopyAsTitle = "Save Copy As";

// The smallest factor Fit to Window uses: a smaller one would collapse the items or mirror them.
constexpr double kSmallestFitFactor = 0.05;
// How many unreadable sections of a panel file are named one by one on stderr.
constexpr long kDroppedSectionsNamed = 10;
// The zoom a stored Scale may give: from the smallest Fit to Window makes, up to what keeps the panel within the
// coordinates a window can have (and never beyond a hundredfold).
constexpr int kSmallestZoomPercent = 5;
constexpr int kLargestZoomPercent = 10000;
// PlacementFault and LargestZoomPercent both compare each absolute design edge with this bound, so
// an edge of 40000 is refused on reading.
constexpr std::int64_t kLargestViewCoordinate = 32767;
// Its placeholders take, in order, the stored zoom, the panel's path, the smallest and largest
// allowed zoom and the zoom that is kept, as LoadScale passes them.
constexpr const char* kDamagedScaleText =
    "The stored zoom {} % of panel {} is damaged: a zoom lies between {} and {} %. The panel is shown at {} %.";
// FitToWindow lowers the factor by this step until the rounded panel fits, for example 1.43, then
// 1.38, then 1.33.
constexpr double kFitStep = 0.05;

// True only for the six listed widget types; UnreadableSectionFault uses it to tell an unknown
// type from a known type whose keys failed.
bool IsItemType(int type)
{
    switch (type) {
    case kWidgetStaticBox:
    case kWidgetStaticText:
    case kWidgetStaticBitmap:
    case kWidgetDynamic:
    case kWidgetOkButton:
    case kWidgetCancelButton:
        return true;
    default:
        return false;
    }
}

// The number is a long to match the %ld in kItemSectionFormat, so 3 gives "Control 3".
std::string ItemSectionName(long number)
{
    return fmt::sprintf(NPanelDoc::kItemSectionFormat, number);
}

// The title cut at its first '[', trailing blanks removed.
std::string StripTitleSuffix(const std::string& title)
{
    // With no '[' find returns npos and the whole title is kept; "Pump [Design]" becomes "Pump "
    // and then "Pump".
    std::string plain = title.substr(0, title.find('['));
    while (!plain.empty() && plain.back() == ' ')
        plain.pop_back();
    return plain;
}

std::string FileNameOf(const std::string& path)
{
    // Only '/' is looked for; "/a/b/pump.pnl" gives "pump.pnl", and a path without '/' is returned
    // whole.
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The item count the file gives, bounded: a damaged count cannot keep the reader busy.
platform::StoredCount ItemSectionCount(const NIniFile& store)
{
    // A missing Controls key leaves 0, so no item section is looked for.
    int count = 0;
    store.GetInt(NPanelDoc::kContentSection, NPanelDoc::kControlsKey, count, 0);
    return platform::StoredCount(count, NPanelDoc::kMaxItems);
}

// The number of item sections worth looking for: never more sections than the file has lines.
long ItemSectionsToRead(const NIniFile& store, const platform::StoredCount& count)
{
    // A Controls value of 5000 in a file of 40 lines looks for at most 40 sections.
    return static_cast<long>(std::min(count.Usable(), store.GetLineCount()));
}

}  // namespace

// The prompt in Services is a reference, so the object behind it must outlive the document.
NPanelDoc::NPanelDoc(Services services) : m_services(std::move(services)) {}

NPanelDoc::~NPanelDoc()
{
    DeleteContents();
}

void NPanelDoc::SetTitleListener(std::function<void(const std::string&)> listener)
{
    m_titleListener = std::move(listener);
}

IItemHost* NPanelDoc::ItemHost() const
{
    // Null while no view is set; callers hand it on unchanged to the widget factory and to
    // HeldRepaints.
    return m_view ? &m_view->GetItemHost() : nullptr;
}

NSize NPanelDoc::ScreenSize() const
{
    // An injected screen size comes first, then the host's; with neither the size is zero, and the
    // extents computed from a twentieth of it then start at 0.
    if (m_services.screenSize)
        return m_services.screenSize();
    if (IItemHost* host = ItemHost())
        return host->GetScreenSize();
    return {};
}

void NPanelDoc::UpdateAllViews()
{
    if (m_view)
        m_view->OnDocumentChanged();
}

// --- Files ---

bool NPanelDoc::OnNewDocument()
{
    // Only the items and the modified flag are reset; history, title, path and panel type stay.
    DeleteContents();
    m_modified = false;
    return true;
}

bool NPanelDoc::OnOpenDocument(const std::string& path, std::string* reason)
{
    {
        // This store lives only in the block, so it is gone before LoadItems opens its own store
        // on the same path. An unreadable file leaves type and controller unchanged, and LoadItems
        // then fails with the reason.
        const NIniFile store(path, NIniFile::kReadMode);
        if (store.IsLoaded())
            ReadPanelAttributes(store);
    }
    if (!LoadItems(path, reason))
        return false;
    // Reached only after a successful read, so the box names the sections of this file.
    TellDroppedItems(path);
    return true;
}

// What is wrong with a section that makes no item: a type no item has, or keys of a known type that could not
// be read.
std::string NPanelDoc::UnreadableSectionFault(const NIniFile& store)
{
    // Reads Type from the section that LoadItems selected, 0 when the key is missing.
    int type = 0;
    store.GetInt(kTypeKey, type, 0);
    if (!IsItemType(type))
        return fmt::format("{} is no item type", type);
    return fmt::format("its item of type {} could not be read", type);
}

// An item placed where no window can be (a hand-edited position of millions of units) would give the whole
// panel a size the view cannot scroll and every zoom a factor that shows nothing: it is refused, not drawn.
std::string NPanelDoc::PlacementFault(const NWidget& item)
{
    // The design rectangle is checked, not the zoomed one; each edge is widened to 64 bits so the
    // comparison with the negated bound cannot overflow.
    const NRect rect = item.GetDesignRect();
    for (const std::int64_t edge :
         {std::int64_t{rect.left}, std::int64_t{rect.top}, std::int64_t{rect.right}, std::int64_t{rect.bottom}}) {
        if (edge < -kLargestViewCoordinate || edge > kLargestViewCoordinate)
            return fmt::format("its position RECT({},{},{},{}) lies beyond the {} units a panel reaches", rect.left,
                               rect.top, rect.right, rect.bottom, kLargestViewCoordinate);
    }
    return {};
}

// Named at once, so that the user learns of them before designing, not only at the save that would drop them.
void NPanelDoc::TellDroppedItems(const std::string& path)
{
    if (m_droppedItems == 0)
        return;
    // m_droppedItems counts every dropped section; m_droppedSections holds only the first
    // kDroppedSectionsNamed.
    std::string text = fmt::format("Panel file {}: {} section(s) make no item and are left out:\n", path, m_droppedItems);
    for (const std::string& line : m_droppedSections)
        text += "\n" + line;
    // With 14 dropped sections, 10 are named and "... and 4 more" is added.
    if (m_droppedItems > static_cast<int>(m_droppedSections.size()))
        text += fmt::format("\n... and {} more", m_droppedItems - static_cast<int>(m_droppedSections.size()));
    // OK only: this box does not set m_droppedItemsConfirmed, so the save still asks.
    m_services.prompt.MessageBox(text, kConsoleCaption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
}

void NPanelDoc::ReadPanelAttributes(const NIniFile& store)
{
    std::string type;
    // "User" when the key is missing; an unknown name changes nothing.
    store.GetString(kPanelSection, kTypeKey, type, kUserTypeName);
    if (type == kUserTypeName)
        m_panelType = kUserPanel;
    else if (type == kDialogTypeName)
        m_panelType = kDialogPanel;
    // Empty when the key is missing; the view learns the name at once.
    store.GetString(kPanelSection, kControllerKey, m_controllerName, "");
    if (m_view)
        m_view->SetControllerName(m_controllerName);
}

bool NPanelDoc::LoadItems(const std::string& path, std::string* reason)
{
    NIniFile store(path, NIniFile::kReadMode);
    // Reset at every read, so the counts describe this file only and the next save asks again.
    m_droppedItems = 0;
    m_droppedSections.clear();
    m_droppedItemsConfirmed = false;
    if (!store.IsLoaded()) {
        if (reason)
            *reason = FileReadFailureReason(path, NIniFile::kMaxFileBytes);
        return false;
    }
    const platform::StoredCount stored = ItemSectionCount(store);
    // The damage is shown but reading goes on with the usable part of the count.
    if (stored.IsDamaged())
        m_services.prompt.MessageBox(stored.DamageText("items of panel file " + path), kConsoleCaption,
                                     platform::MB_OK | platform::MB_ICONEXCLAMATION);
    const long count = ItemSectionsToRead(store, stored);
    for (long i = 1; i <= count; ++i) {
        const std::string section = ItemSectionName(i);
        store.SetSection(section);
        // The factory reads from the section just selected; null means that section made no item.
        auto item = CreateWidgetFromStore(ItemHost(), store);
        std::string fault;
        // Three outcomes: an item is checked for placement; no item from an empty section means
        // the section is absent and is passed over without fault; no item from a section with
        // lines is a fault.
        if (item)
            fault = PlacementFault(*item);
        else if (!store.GetSectionLines().empty())
            fault = UnreadableSectionFault(store);
        if (fault.empty()) {
            // An item with a placement fault is not kept and is destroyed at the end of this pass.
            if (item)
                m_items.push_back(std::move(item));
            continue;
        }
        // A section that is there but makes no item would be lost at the next save.
        if (++m_droppedItems <= kDroppedSectionsNamed) {
            // Both the box list and stderr stop at kDroppedSectionsNamed entries, while the
            // counter keeps counting.
            m_droppedSections.push_back("[" + section + "]: " + fault);
            std::fprintf(stderr, "Panel file %s: section [%s] could not be read and is left out: %s\n", path.c_str(),
                         section.c_str(), fault.c_str());
        }
    }
    // A damaged file may have thousands: the first are named, the rest counted.
    if (m_droppedItems > kDroppedSectionsNamed)
        std::fprintf(stderr, "Panel file %s: %ld more sections could not be read and are left out\n", path.c_str(),
                     m_droppedItems - kDroppedSectionsNamed);
    // True even when every section was dropped; callers learn of that through m_droppedItems.
    return true;
}

void NPanelDoc::CreateItemWindows(bool deviceUnits)
{
    // Repaints are held for the whole loop, so the host repaints once for all items.
    const HeldRepaints once(ItemHost());
    for (const auto& item : m_items)
        item->Create(deviceUnits);
}

bool NPanelDoc::CanReadPanelFile(const std::string& path, std::string* reason)
{
    // The store is opened only to test the file; it is read again in full by whoever loads it.
    if (NIniFile(path, NIniFile::kReadMode).IsLoaded())
        return true;
    if (reason)
        *reason = FileReadFailureReason(path, NIniFile::kMaxFileBytes);
    return false;
}

bool NPanelDoc::WritePanelFile(const std::string& path, std::string* reason)
{
    NIniFile store(path, NIniFile::kWriteMode);
    // kDialogPanel is written as "Dialog", any other code as "User".
    store.PutString(kPanelSection, kTypeKey, PanelTypeName(m_panelType));
    // Kept when the panel names one, so that a hand-edited controller survives the designer's save.
    if (!m_controllerName.empty())
        store.PutString(kPanelSection, kControllerKey, m_controllerName);
    // PutInt takes an int, so the list size is clamped to INT_MAX.
    store.PutInt(kContentSection, kControlsKey, static_cast<int>(std::min<std::size_t>(m_items.size(), INT_MAX)));
    // Sections are numbered from 1 in list order with no gaps, so sections dropped when reading
    // are not written, and later items move down to the freed numbers.
    long number = 0;
    for (const auto& item : m_items) {
        store.SetSection(ItemSectionName(++number));
        item->Save(store);
    }
    if (store.Save()) {
        // The items' design rectangles are their current ones now; after a failure the zoom stays, as the
        // file still holds the old design.
        m_zoomPercent = 100;
        return true;
    }
    if (reason)
        *reason = store.LastSaveError();
    return false;
}

bool NPanelDoc::ConfirmDroppedItems()
{
    // Asked once per read: after OK, later saves go ahead until the next LoadItems resets the
    // flag.
    if (m_droppedItems == 0 || m_droppedItemsConfirmed)
        return true;
    const std::string text = fmt::sprintf(kDroppedItemsText, m_droppedItems);
    if (m_services.prompt.MessageBox(text, kConsoleCaption, platform::MB_OKCANCEL | platform::MB_ICONEXCLAMATION) !=
        platform::IDOK)
        return false;
    m_droppedItemsConfirmed = true;
    return true;
}

bool NPanelDoc::OnSaveDocument(const std::string& path)
{
    // Cancel stops before anything is written.
    if (!ConfirmDroppedItems())
        return false;
    std::string reason;
    if (!WritePanelFile(path, &reason)) {
        m_services.prompt.MessageBox(fmt::sprintf(kCannotSaveText, path, reason), kConsoleCaption,
                                     platform::MB_OK | platform::MB_ICONSTOP);
        return false;
    }
    // The file no longer holds the dropped sections, so there is nothing left to warn about.
    m_droppedItems = 0;
    m_modified = false;
    // Clearing the selection and the history means Undo has no step left from before the save.
    if (m_view)
        m_view->ClearSelection(true);
    ClearHistory();
    return true;
}

bool NPanelDoc::DoSave(const std::string& path, bool replace)
{
    std::string newName = path;
    // An empty path asks for a file; with no chooser set the save is refused silently.
    if (newName.empty()) {
        if (!m_manager)
            return false;
        newName = m_path;
        if (replace && newName.empty())
            newName = m_title.substr(0, m_title.find_first_of(" #%;/\\"));
        // A false answer from the chooser cancels the save; otherwise newName as the chooser
        // leaves it is written.
        if (!m_manager->PromptPanelFile(newName, replace ? kSaveAsTitle : kSaveCopyAsTitle,
                                        kPanelFileHideReadOnly | kPanelFilePathMustExist, false))
            return false;
    }
    if (!OnSaveDocument(newName))
        return false;
    // Only Save and Save As adopt the new path and title; Save Copy As writes the file and keeps
    // both.
    if (replace)
        SetPathName(newName);
    return true;
}

bool NPanelDoc::DoFileSave()
{
    // An empty path sends this through the Save As prompt.
    return DoSave(m_path, true);
}

bool NPanelDoc::SaveModified()
{
    if (!m_modified)
        return true;
    // The question names the path, else the title, else "Untitled".
    const std::string name = m_path.empty() ? (m_title.empty() ? kUntitled : m_title) : m_path;
    const int answer = m_services.prompt.MessageBox(fmt::format("Save changes to {}?", name), kConsoleCaption,
                                                    platform::MB_YESNOCANCEL | platform::MB_ICONEXCLAMATION);
    if (answer == platform::IDCANCEL)
        return false;
    // Yes returns the save's own result, so a failed or cancelled save also stops the caller; No
    // goes on without saving.
    if (answer == platform::IDYES)
        return DoFileSave();
    return true;
}

void NPanelDoc::OnCloseDocument()
{
    if (m_view)
        m_view->ClearSelection(true);
    ClearHistory();
    // The selection and history are emptied while the items they may refer to still exist.
    DeleteContents();
}

void NPanelDoc::DeleteContents()
{
    // Neither the history nor the view is touched here.
    m_items.clear();
}

void NPanelDoc::ReloadItems(const std::string& path)
{
    // Selection, history and modified flag are reset before the items are deleted. A failed read
    // is reported only on stderr and leaves the panel empty.
    if (m_view)
        m_view->ClearSelection(true);
    ClearHistory();
    m_modified = false;
    DeleteContents();
    std::string reason;
    if (!LoadItems(path, &reason))
        std::fprintf(stderr, "Panel file %s not read: %s\n", path.c_str(), reason.c_str());
}

bool NPanelDoc::Reload(const std::string& path, std::string* reason)
{
    // Tested first, so a file that cannot be read leaves the panel as it was.
    if (!CanReadPanelFile(path, reason))
        return false;
    ReloadItems(path);
    TellDroppedItems(path);
    // The new file's own type and controller, as opening reads them: the panel is the new file now.
    m_panelType = kUserPanel;
    m_controllerName.clear();
    {
        const NIniFile store(path, NIniFile::kReadMode);
        if (store.IsLoaded())
            ReadPanelAttributes(store);
        else if (m_view)
            m_view->SetControllerName(m_controllerName);
    }
    SetPathName(path);
    // Windows are made after the path is set; SetRunMode then puts the new items into the
    // console's mode and renews the title.
    CreateItemWindows(true);
    // The new items follow the console's mode, as after Restore.
    SetRunMode(m_runMode);
    if (m_testMode && m_view)
        m_view->SetTestMode(true);
    UpdateAllViews();
    if (m_view)
        m_view->RepaintAll();
    return true;
}

bool NPanelDoc::Restore(bool ask)
{
    if (ask) {
        // The plain title, without the mode suffix.
        const std::string text = "Restore " + GetPlainTitle() + " ?";
        // MB_DEFBUTTON2 makes Cancel the default answer.
        if (m_services.prompt.MessageBox(text, kConsoleCaption,
                                         platform::MB_OKCANCEL | platform::MB_ICONQUESTION | platform::MB_DEFBUTTON2) !=
            platform::IDOK)
            return false;
    }
    // Unlike Reload, this reads neither type nor controller again and shows no box of dropped
    // sections.
    ReloadItems(m_path);
    // At their places in the view as it is scrolled now.
    CreateItemWindows(true);
    SetRunMode(m_runMode);
    if (m_view)
        m_view->RepaintAll();
    if (m_testMode && m_view)
        m_view->SetTestMode(true);
    return true;
}

void NPanelDoc::EditPanelProperties()
{
    // Without a property sheet, nothing happens.
    if (!m_services.runProperties)
        return;
    PropertiesRequest request;
    request.path = m_path.empty() ? GetPlainTitle() : m_path;
    request.types = {{kUserTypeName, kUserPanel}, {kDialogTypeName, kDialogPanel}};
    request.type = m_panelType;
    if (!m_services.runProperties(request))
        return;
    // Only a changed type marks the panel modified; the request's path is not read back.
    if (request.type != m_panelType) {
        m_panelType = request.type;
        m_modified = true;
    }
}

// --- Names ---

std::string NPanelDoc::ModeTitle(const std::string& title) const
{
    // Stripping first keeps suffixes from stacking: "Pump [Test]" in design mode becomes "Pump
    // [Design]", and in run mode "Pump".
    std::string result = StripTitleSuffix(title);
    if (!m_runMode)
        result += m_testMode ? kTestSuffix : kDesignSuffix;
    return result;
}

void NPanelDoc::SetTitle(const std::string& title)
{
    m_title = ModeTitle(title);
    if (m_titleListener)
        m_titleListener(m_title);
}

void NPanelDoc::ApplyTitle()
{
    // Runs the stored title through ModeTitle again, so the suffix follows a change of mode.
    SetTitle(m_title);
}

std::string NPanelDoc::GetPlainTitle() const
{
    return StripTitleSuffix(m_title);
}

void NPanelDoc::SetPathName(const std::string& path)
{
    m_path = path;
    // The title becomes the file's name, without its directories.
    SetTitle(FileNameOf(path));
}

void NPanelDoc::SetDefaultTitle(int untitledNumber)
{
    SetTitle(kUntitled + std::to_string(untitledNumber));
}

const char* NPanelDoc::PanelTypeName(int type)
{
    return type == kDialogPanel ? kDialogTypeName : kUserTypeName;
}

// --- Items ---

void NPanelDoc::AddItem(std::unique_ptr<NWidget> item)
{
    // Unlike InsertItem, this neither marks the panel modified nor updates the view.
    if (item)
        m_items.push_back(std::move(item));
}

NWidget* NPanelDoc::InsertItem(std::unique_ptr<NWidget> item)
{
    if (!item)
        return nullptr;
    // Taken before the move; it stays valid while the item is in m_items.
    NWidget* inserted = item.get();
    m_items.push_back(std::move(item));
    m_modified = true;
    UpdateAllViews();
    // The new item's window learns of the test mode with the others.
    if (m_testMode && m_view)
        m_view->SetTestMode(true);
    return inserted;
}

NWidget* NPanelDoc::InsertItemWithWindow(std::unique_ptr<NWidget> item)
{
    if (!item)
        return nullptr;
    // The item gets the document's design mode before its window is made.
    item->SetDesignMode(!m_runMode);
    // At its place in the view as it is scrolled now.
    item->Create(true);
    return InsertItem(std::move(item));
}

NWidget* NPanelDoc::AddNewItem(int type, const NRect& rect)
{
    // A null item from the factory makes InsertItem return null and changes nothing.
    return InsertItem(CreateNewWidget(ItemHost(), type, rect));
}

void NPanelDoc::RemoveItem(int itemId)
{
    // The first item with that id, in list order.
    const auto found = std::find_if(m_items.begin(), m_items.end(),
                                    [itemId](const auto& item) { return item->GetId() == itemId; });
    if (found == m_items.end())
        return;
    (*found)->InvalidateTrueRect();
    m_items.erase(found);
    m_modified = true;
    UpdateAllViews();
}

bool NPanelDoc::FindItemAt(NPoint point, NWidget*& item) const
{
    // Searched from the end, so among overlapping items the one listed last is found; item is left
    // untouched when nothing is hit.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        if ((*it)->HitTest(point)) {
            item = it->get();
            return true;
        }
    }
    return false;
}

// Appends to items without clearing it; true when at least one item was added.
bool NPanelDoc::CollectItemsInRect(const NRect& rect, std::vector<NWidget*>& items) const
{
    bool found = false;
    for (const auto& item : m_items) {
        if (item->IsInside(rect)) {
            items.push_back(item.get());
            found = true;
        }
    }
    return found;
}

NWidget* NPanelDoc::FindItemById(int id) const
{
    for (const auto& item : m_items) {
        if (item->GetId() == id)
            return item.get();
    }
    return nullptr;
}

// --- Edits ---

namespace {

// The edit commands here are given ids in selection order.
std::vector<int> IdsOf(const std::vector<NWidget*>& items)
{
    std::vector<int> ids;
    ids.reserve(items.size());
    for (const NWidget* item : items)
        ids.push_back(item->GetId());
    return ids;
}

}  // namespace

bool NPanelDoc::MoveItems(const std::vector<NWidget*>& selection, NWidget& grabbed, NPoint start)
{
    // Each entry point answers with ExecuteCommand's result: false when the command did not
    // succeed.
    return ExecuteCommand(std::make_unique<NMoveCommand>(*this, IdsOf(selection), grabbed.GetId(), start));
}

bool NPanelDoc::ResizeItem(NWidget& item, NPoint start)
{
    return ExecuteCommand(std::make_unique<NResizeCommand>(*this, item.GetId(), start));
}

bool NPanelDoc::AddItemUndoable(int type, const NRect& rect)
{
    return ExecuteCommand(std::make_unique<NAddItemCommand>(*this, type, rect));
}

bool NPanelDoc::StepItems(const std::vector<NWidget*>& items, int dx, int dy)
{
    return ExecuteCommand(std::make_unique<NStepCommand>(*this, IdsOf(items), dx, dy));
}

bool NPanelDoc::RemoveItemsUndoable(const std::vector<NWidget*>& items)
{
    return ExecuteCommand(std::make_unique<NRemoveItemCommand>(*this, items));
}

bool NPanelDoc::EditItem(NWidget& item)
{
    return ExecuteCommand(std::make_unique<NEditItemCommand>(*this, item.GetId()));
}

bool NPanelDoc::EditItemType(NWidget& item)
{
    // As after InsertItem, the view is told of test mode again once the type change succeeded.
    if (!ExecuteCommand(std::make_unique<NEditTypeCommand>(*this, item.GetId())))
        return false;
    if (m_testMode && m_view)
        m_view->SetTestMode(true);
    return true;
}

bool NPanelDoc::LayoutItems(std::unique_ptr<LayoutStrategy> strategy, const std::vector<NWidget*>& items)
{
    // A null strategy builds no command.
    if (!strategy)
        return false;
    return ExecuteCommand(std::make_unique<NLayoutCommand>(*this, std::move(strategy), items));
}

bool NPanelDoc::ExecuteCommand(std::unique_ptr<NUICommand> command)
{
    // A failed command is deleted when this call returns, leaving the history untouched.
    if (!command || !command->Execute())
        return false;
    m_history.Push(std::move(command));
    return true;
}

bool NPanelDoc::Undo()
{
    // In run mode Undo and Redo answer true without touching the history.
    return m_runMode || m_history.Undo();
}

bool NPanelDoc::Redo()
{
    return m_runMode || m_history.Redo();
}

// --- Modes ---

void NPanelDoc::SetRunMode(bool on)
{
    // Set first, so ApplyTitle below picks the suffix for the new mode; items are in design mode
    // exactly when run mode is off.
    m_runMode = on;
    {
        const HeldRepaints once(ItemHost());
        for (const auto& item : m_items)
            item->SetDesignMode(!on);
    }
    ApplyTitle();
    if (m_view)
        m_view->SetDesignMode(!on);
}

void NPanelDoc::SetTestMode(bool on)
{
    m_testMode = on;
    ApplyTitle();
    if (m_view)
        m_view->SetTestMode(on);
}

void NPanelDoc::ToggleValues()
{
    // Only in test mode.
    if (!m_testMode)
        return;
    for (const auto& item : m_items)
        item->ToggleValue();
}

// --- Dialog panels ---

bool NPanelDoc::IsDialogPanel() const
{
    // Decided by the presence of an OK or Cancel button, not by m_panelType.
    return std::any_of(m_items.begin(), m_items.end(), [](const auto& item) {
        return item->GetType() == kWidgetOkButton || item->GetType() == kWidgetCancelButton;
    });
}

bool NPanelDoc::HasStatusItem3Control() const
{
    return std::any_of(m_items.begin(), m_items.end(), [](const auto& item) {
        return item->GetType() == kWidgetDynamic && item->GetStatusItem() == 3;
    });
}

int NPanelDoc::CountActiveItems() const
{
    return static_cast<int>(
        std::count_if(m_items.begin(), m_items.end(), [](const auto& item) { return item->IsActive(); }));
}

void NPanelDoc::SendEnteredValues()
{
    std::vector<NWidget*> active;
    for (const auto& item : m_items) {
        if (item->IsActive())
            active.push_back(item.get());
    }
    if (active.empty())
        return;
    // Null when there is no view or the controller is of another type; the result is passed on as
    // is.
    NController* controller = m_view ? m_view->GetController() : nullptr;
    PMDICommand::SendValues(active, dynamic_cast<NRealKelvane*>(controller));
}

void NPanelDoc::ResetActiveItems()
{
    for (const auto& item : m_items)
        item->ResetActive();
}

void NPanelDoc::EnableDialogButtons(bool on)
{
    for (const auto& item : m_items) {
        if (item->GetType() == kWidgetOkButton || item->GetType() == kWidgetCancelButton)
            item->Enable(on);
    }
}

void NPanelDoc::OnDialogOk()
{
    // Values are sent before the active flags are reset, because those flags choose which items
    // send.
    SendEnteredValues();
    ResetActiveItems();
    EnableDialogButtons(false);
}

void NPanelDoc::OnDialogCancel()
{
    ResetActiveItems();
    EnableDialogButtons(false);
}

// --- Geometry ---

void NPanelDoc::NormalizePositions()
{
    // Shifts every item right and down by whatever lies left of or above zero: a left edge of -30
    // moves all items 30 to the right. SaturateToInt keeps the negation within int.
    NRect bounds;
    for (const auto& item : m_items)
        bounds = bounds.United(item->GetRect());
    const int dx = bounds.left < 0 ? SaturateToInt(-std::int64_t{bounds.left}) : 0;
    const int dy = bounds.top < 0 ? SaturateToInt(-std::int64_t{bounds.top}) : 0;
    if (dx == 0 && dy == 0)
        return;
    const HeldRepaints once(ItemHost());
    for (const auto& item : m_items)
        item->MoveBy({dx, dy}, true);
}

bool NPanelDoc::GetUsedExtent(NSize& extent)
{
    const NSize screen = ScreenSize();
    // Starts from a twentieth of the screen: 1920 x 1080 gives at least 96 x 54.
    extent = {screen.width / 20, screen.height / 20};
    // Positions are normalized first, which moves items; this is why the method is not const.
    NormalizePositions();
    for (const auto& item : m_items) {
        const NRect rect = item->GetRect();
        extent.width = std::max(extent.width, rect.right);
        extent.height = std::max(extent.height, rect.bottom);
    }
    return !m_items.empty();
}

bool NPanelDoc::GetItemBounds(NRect& bounds) const
{
    const NSize screen = ScreenSize();
    bounds = {0, 0, screen.width / 20, screen.height / 20};
    if (m_items.empty())
        return false;
    // Left and top start at the first item, while right and bottom start from the screen-based
    // minimum.
    bounds.left = m_items.front()->GetRect().left;
    bounds.top = m_items.front()->GetRect().top;
    for (const auto& item : m_items) {
        const NRect rect = item->GetRect();
        bounds.left = std::min(bounds.left, rect.left);
        bounds.top = std::min(bounds.top, rect.top);
        bounds.right = std::max(bounds.right, rect.right);
        bounds.bottom = std::max(bounds.bottom, rect.bottom);
    }
    return true;
}

NSize NPanelDoc::GetPanelExtent() const
{
    NRect bounds;
    // In run mode with a file, the extent comes from the positions stored in the file; otherwise
    // from the items' current rectangles.
    if (m_runMode && !m_path.empty()) {
        // The positions as the file holds them: the design, whatever the zoom.
        const NIniFile store(m_path, NIniFile::kReadMode);
        const long count = store.IsLoaded() ? ItemSectionsToRead(store, ItemSectionCount(store)) : 0;
        for (long i = 1; i <= count; ++i) {
            NRect position;
            store.GetRect(ItemSectionName(i), "Position", position, NRect{});
            // The first section's Position starts the bounds, so the default NRect does not take
            // part in the union.
            bounds = i == 1 ? position : bounds.United(position);
        }
    } else {
        GetItemBounds(bounds);
    }
    // Right plus left: the margin before the items is repeated after them. Bounds (10,20,300,200)
    // give 310 x 220.
    return {SaturateToInt(std::int64_t{bounds.right} + bounds.left),
            SaturateToInt(std::int64_t{bounds.bottom} + bounds.top)};
}

namespace {

// The factor that makes the extent fit the window, before rounding is checked.
double FitFactor(const NSize& window, const NSize& panel)
{
    const double w = window.width;
    const double h = window.height;
    const double pw = panel.width;
    const double ph = panel.height;
    const double dw = std::abs(w - pw);
    const double dh = std::abs(h - ph);
    // Window 800 x 600, panel 400 x 500: both smaller, dw 400 exceeds dh 100, so 600 / 500 gives
    // 1.2. Panel 1000 x 500 in that window: only the width is too large, giving 0.8.
    if (pw < w && ph < h)
        return dw <= dh ? w / pw : h / ph;
    if (pw > w) {
        if (ph > h)
            return dw <= dh ? h / ph : w / pw;
        return w / pw;
    }
    if (ph > h)
        return h / ph;
    return 1.0;
}

bool Exceeds(double factor, int panel, int window)
{
    // Rounds to the nearest unit before comparing, as a scaled item would be placed.
    return static_cast<long long>(factor * panel + 0.5) > window;
}

}  // namespace

void NPanelDoc::FitToWindow()
{
    if (!m_view)
        return;
    const NSize window = m_view->GetFitSize();
    const NSize panel = GetPanelExtent();
    // A panel without extent has nothing to fit: the zoom stays.
    if (panel.width <= 0 || panel.height <= 0)
        return;
    // The factor is lowered until both rounded sizes fit, stopping at kSmallestFitFactor. For 1.2
    // above, 480 x 600 already fits, so no step is taken.
    double factor = std::max(FitFactor(window, panel), kSmallestFitFactor);
    while (factor > kSmallestFitFactor &&
           (Exceeds(factor, panel.width, window.width) || Exceeds(factor, panel.height, window.height)))
        factor = std::max(factor - kFitStep, kSmallestFitFactor);
    {
        const HeldRepaints once(ItemHost());
        for (const auto& item : m_items)
            item->Scale(factor, true);
    }
    // Truncated toward zero to a whole percent.
    m_zoomPercent = static_cast<int>(factor * 100);
    UpdateAllViews();
}

// The largest zoom that keeps every item's design edge within the coordinates a window can have.
int NPanelDoc::LargestZoomPercent() const
{
    // The largest absolute design edge over all items; with no items it stays 0.
    std::int64_t farthest = 0;
    for (const auto& item : m_items) {
        const NRect rect = item->GetDesignRect();
        for (const std::int64_t edge : {std::int64_t{rect.left}, std::int64_t{rect.top}, std::int64_t{rect.right},
                                        std::int64_t{rect.bottom}})
            farthest = std::max(farthest, edge < 0 ? -edge : edge);
    }
    if (farthest == 0)
        return kLargestZoomPercent;
    // A farthest edge of 655 gives 3276700 / 655, truncated to 5002 %; small panels are capped at
    // 10000 %.
    return static_cast<int>(std::min<std::int64_t>(kLargestZoomPercent, kLargestViewCoordinate * 100 / farthest));
}

void NPanelDoc::LoadScale(const NRegistryKey* key)
{
    if (!key)
        return;
    // Read as the signed value it was written from: 0 or below would shrink or mirror every item, and a zoom the
    // view cannot draw would show nothing and be written back at the next save.
    const auto stored = static_cast<std::int32_t>(
        key->GetDword(kScaleValue, static_cast<NRegistryKey::DWORD>(m_zoomPercent)));
    // The bound depends on the loaded items, so this needs the items read first; a stored DWORD of
    // 0xFFFFFFFF is read as -1 and refused.
    const int largest = LargestZoomPercent();
    if (stored >= kSmallestZoomPercent && stored <= largest) {
        m_zoomPercent = stored;
    } else {
        m_services.prompt.MessageBox(fmt::format(kDamagedScaleText, stored, m_path, kSmallestZoomPercent, largest,
                                                 m_zoomPercent),
                                     kConsoleCaption, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    }
    // Every item is scaled to the zoom that results, whether stored or kept.
    for (const auto& item : m_items)
        item->Scale(m_zoomPercent / 100.0, false);
}

void NPanelDoc::SaveScale(NRegistryKey& key) const
{
    // Written unsigned; LoadScale reads it back as signed.
    key.SetDword(kScaleValue, static_cast<NRegistryKey::DWORD>(m_zoomPercent));
}

// Placed item by item, repainted once: with many items a repaint per item would hold the console for minutes.
void NPanelDoc::UpdateAllPlacements()
{
    const HeldRepaints once(ItemHost());
    for (const auto& item : m_items)
        item->UpdatePlacement();
}

}  // namespace ZEL
