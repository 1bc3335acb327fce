#include "CSourceView.h"

#include "CUriListDataObject.h"
#include "FrameCommandIds.h"
#include "PathScopeProfile.h"
#include "SourceDisplayText.h"

#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/menu.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace {

using namespace pathscope_ids;

// Text dropped on the view is taken as the control takes it; a list of files opens the first file instead.
class SourceDropTarget : public wxDropTarget {
public:
    explicit SourceDropTarget(CSourceView& view) : m_view(view)
    {
        auto* composite = new wxDataObjectComposite;
        m_files = new CUriListDataObject;
        m_text = new wxTextDataObject;
        composite->Add(m_files, true);
        composite->Add(m_text);
        SetDataObject(composite);
    }

    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult defaultResult) override
    {
        return m_view.DoDragOver(x, y, defaultResult);
    }

    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult defaultResult) override
    {
        if (!GetData())
            return wxDragNone;
        auto* composite = static_cast<wxDataObjectComposite*>(GetDataObject());
        if (composite->GetReceivedFormat() == wxDF_FILENAME) {
            m_view.OpenDroppedFiles(m_files->UriList());
            return wxDragNone;
        }
        if (m_view.GetReadOnly())
            return wxDragNone;
        return m_view.DoDropText(x, y, m_text->GetText()) ? defaultResult : wxDragNone;
    }

private:
    CSourceView& m_view;
    CUriListDataObject* m_files;  // owned by the composite
    wxTextDataObject* m_text;
};

wxColour ColourOfWord(std::uint32_t word)
{
    return wxColour(static_cast<unsigned char>(word & 0xFF), static_cast<unsigned char>((word >> 8) & 0xFF),
                    static_cast<unsigned char>((word >> 16) & 0xFF));
}

}  // namespace

CSourceView::CSourceView(wxWindow* parent, CPathScopeAppState& app, const CAppProfile& profile,
                         OpenDroppedFile openDroppedFile, const wxSize& size)
    : wxStyledTextCtrl(parent, wxID_ANY, wxDefaultPosition, size, wxVSCROLL | wxHSCROLL),
      m_app(app), m_profile(profile), m_openDroppedFile(std::move(openDroppedFile))
{
    // UTF-8, read and written as raw bytes (the job's line ends stay as they are); lines in Windows-1252 are
    // shown converted, and their characters marked as they move with the edits.
    SetCodePage(wxSTC_CP_UTF8);
    SetEOLMode(wxSTC_EOL_CRLF);  // until a job's text says otherwise
    SetMarginWidth(1, 0);
    UsePopUp(wxSTC_POPUP_NEVER);
    SetUndoCollection(true);
    SetReadOnly(true);
    SetDropTarget(new SourceDropTarget(*this));
    ApplyNormalTextStyle();
    Bind(wxEVT_STC_MODIFIED, &CSourceView::OnTextChanged, this);
    Bind(wxEVT_RIGHT_UP, &CSourceView::OnRightUp, this);
    Bind(wxEVT_MENU, &CSourceView::OnCopy, this, wxID_COPY);
    Bind(wxEVT_MENU, &CSourceView::OnSetBookmark, this, kSetBookmark);
    Bind(wxEVT_MENU, &CSourceView::OnGoToBookmark, this, kGoToBookmark);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); }, kFind);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); }, kGoToLine);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); }, kPrintJobFile);
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent& event) { event.Enable(false); }, kPrinterSetup);
}

void CSourceView::Clear()
{
    // A text still being filled is not wanted any more: the rest of it is not put in.
    if (m_filling) {
        SetUndoCollection(true);
        SetModEventMask(m_filling->reportedChanges);
        m_filling.reset();
        Thaw();
    }
    SetReadOnly(false);
    ReplaceAll([this] { ClearAll(); });
    m_windows1252.Reset({});
    EmptyUndoBuffer();
    SetSavePoint();
    m_modified = false;
    ApplyFormatting();
}

void CSourceView::SetText(const std::string& text)
{
    BeginText(text);
    FinishText();
}

void CSourceView::BeginText(const std::string& text)
{
    FinishText();
    m_filling = std::make_unique<Filling>();
    m_filling->display = DisplayTextOf(text);
    // The control reports no change of the whole text, nor keeps it for an undo (see ReplaceAll), until it is in.
    m_filling->reportedChanges = GetModEventMask();
    SetModEventMask(0);
    SetUndoCollection(false);
    Freeze();
    SetReadOnly(false);
    ClearAll();
    // A new line (Enter) ends as the job's lines do.
    const std::string_view lineEnd = NewLineEndOf(m_filling->display.shown);
    SetEOLMode(lineEnd == "\n" ? wxSTC_EOL_LF : lineEnd == "\r" ? wxSTC_EOL_CR : wxSTC_EOL_CRLF);
    // Room for the whole text at once: grown piece by piece, the control would copy it as it grows.
    Allocate(static_cast<int>(std::min<std::size_t>(m_filling->display.shown.size() + 1, INT_MAX)));
    SetReadOnly(true);
}

bool CSourceView::AddTextStep()
{
    if (!m_filling)
        return true;
    // A step ends at a line's end, so that no character is split.
    const std::string& shown = m_filling->display.shown;
    std::size_t end = std::min(shown.size(), m_filling->added + m_stepBytes);
    if (end < shown.size()) {
        const std::size_t lineEnd = shown.find_first_of("\r\n", end);
        end = lineEnd == std::string::npos ? shown.size() : lineEnd + 1;
    }
    SetReadOnly(false);
    AddTextRaw(shown.data() + m_filling->added, static_cast<int>(end - m_filling->added));
    SetReadOnly(true);
    m_filling->added = end;
    const bool whole = end == shown.size();
    if (whole)
        EndText();
    if (m_afterTextStep)
        m_afterTextStep();
    return whole;
}

void CSourceView::FinishText()
{
    while (!AddTextStep()) {
    }
}

void CSourceView::EndText()
{
    const std::unique_ptr<Filling> filled = std::move(m_filling);
    SetUndoCollection(true);
    SetModEventMask(filled->reportedChanges);
    m_windows1252.Reset(filled->display);
    GotoPos(0);
    EmptyUndoBuffer();
    SetSavePoint();
    m_modified = false;
    Thaw();
    ApplyFormatting();
}

void CSourceView::ReplaceAll(const std::function<void()>& replace)
{
    // The control reports no change of the whole text: the marks are set afresh after it, and wx would copy every
    // byte of a report into a wide string of its own (four times a large job's size, for nothing). Nor does it
    // keep the change for an undo, which the new text starts without.
    const int reported = GetModEventMask();
    SetModEventMask(0);
    SetUndoCollection(false);
    replace();
    SetUndoCollection(true);
    SetModEventMask(reported);
}

std::string CSourceView::ShownRange(int from, int to) const
{
    if (to <= from)
        return {};
    auto* control = const_cast<CSourceView*>(this);  // the control's raw reads are not const
    const wxCharBuffer bytes = control->GetTextRangeRaw(from, to);
    return std::string(bytes.data(), static_cast<std::size_t>(to - from));
}

std::string CSourceView::Text() const
{
    const std::string shown = ShownRange(0, GetLength());
    return m_windows1252.Empty() ? shown : m_windows1252.BytesOf(shown);
}

std::optional<ISourceView::UnwritableCharacter> CSourceView::FindUnwritableCharacter() const
{
    if (m_windows1252.Empty())
        return std::nullopt;
    const std::string shown = ShownRange(0, GetLength());
    const std::optional<int> at = m_windows1252.FirstUnwritable(shown);
    if (!at)
        return std::nullopt;
    const std::size_t position = static_cast<std::size_t>(*at);
    std::size_t length = 1;
    while (position + length < shown.size() && (static_cast<unsigned char>(shown[position + length]) & 0xC0) == 0x80)
        ++length;
    return UnwritableCharacter{wxStyledTextCtrl::LineFromPosition(*at), shown.substr(position, length)};
}

int CSourceView::ShownPosition(int bytePosition) const
{
    return m_windows1252.Empty() ? bytePosition : m_windows1252.ShownPosition(bytePosition);
}

void CSourceView::OnTextChanged(wxStyledTextEvent& event)
{
    event.Skip();
    const int type = event.GetModificationType();
    if (!(type & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT)))
        return;
    const auto origin = (type & wxSTC_PERFORMED_UNDO)   ? CWindows1252Marks::Origin::Undo
                        : (type & wxSTC_PERFORMED_REDO) ? CWindows1252Marks::Origin::Redo
                                                        : CWindows1252Marks::Origin::User;
    const int position = event.GetPosition(), length = event.GetLength();
    if (type & wxSTC_MOD_DELETETEXT) {
        if (origin != CWindows1252Marks::Origin::User || m_windows1252.Empty()) {
            m_windows1252.Deleted(position, length, origin);
            return;
        }
        // The line that holds the place now: a delete of a line end joins two lines into it.
        const int line = wxStyledTextCtrl::LineFromPosition(position);
        const int lineStart = PositionFromLine(line);
        m_windows1252.Deleted(position, length, origin, ShownRange(lineStart, GetLineEndPosition(line)), lineStart);
        return;
    }
    const bool intoWindows1252Line =
        origin == CWindows1252Marks::Origin::User && InsertedIntoWindows1252Line(position, length);
    m_windows1252.Inserted(position, ShownRange(position, position + length), origin, intoWindows1252Line);
}

bool CSourceView::InsertedIntoWindows1252Line(int position, int length) const
{
    if (m_windows1252.Empty())
        return false;
    // The marks do not hold the inserted text yet: the line as it was ran from its start to where the inserted
    // text's last line now ends, less the inserted text.
    const int lineStart = PositionFromLine(wxStyledTextCtrl::LineFromPosition(position));
    const int lineEnd = GetLineEndPosition(wxStyledTextCtrl::LineFromPosition(position + length)) - length;
    return m_windows1252.AnyIn(lineStart, lineEnd);
}

void CSourceView::SetWrap(bool wrap)
{
    m_wrapped = wrap;
    SetWrapMode(wrap ? wxSTC_WRAP_WORD : wxSTC_WRAP_NONE);
    SetUseHorizontalScrollBar(!wrap);
}

void CSourceView::ApplyFormatting()
{
    SetReadOnly(!m_app.editAllowed);
    ApplyNormalTextStyle();
}

void CSourceView::ApplyNormalTextStyle()
{
    const pathscope_profile::FontStyle style = pathscope_profile::ReadSettings(m_profile).fonts[0];
    // The stored height is the desktop's logical height: negative for the character height in pixels.
    const int pixels = style.height < 0 ? -style.height : (style.height == 0 ? 17 : style.height);
    wxFont font(wxFontInfo(wxSize(0, pixels))
                    .FaceName(wxString::FromUTF8(style.name))
                    .Family(wxFONTFAMILY_MODERN)
                    .Italic(style.italic)
                    .Underlined(style.underline)
                    .Strikethrough(style.strikeOut)
                    .Weight(style.weight));
    StyleSetFont(wxSTC_STYLE_DEFAULT, font);
    StyleSetForeground(wxSTC_STYLE_DEFAULT, ColourOfWord(style.color));
    StyleClearAll();
}

void CSourceView::SelectRange(int start, int end)
{
    wxStyledTextCtrl::SetSelection(ShownPosition(start), ShownPosition(end));
}

int CSourceView::LineFromPosition(int position) const
{
    return wxStyledTextCtrl::LineFromPosition(ShownPosition(position));
}

void CSourceView::SetFirstVisibleLine(int line)
{
    wxStyledTextCtrl::SetFirstVisibleLine(VisibleFromDocLine(line));
}

void CSourceView::SetRedraw(bool on)
{
    if (!on && !m_frozen) {
        Freeze();
        m_frozen = true;
    } else if (on) {
        if (m_frozen) {
            Thaw();
            m_frozen = false;
        }
        Refresh();
        Update();
    }
}

bool CSourceView::IsModified() const
{
    return m_modified || GetModify();
}

void CSourceView::SetModified(bool modified)
{
    m_modified = modified;
    if (!modified)
        SetSavePoint();
}

wxMenu* CSourceView::BuildContextMenu() const
{
    auto* edit = new wxMenu;
    edit->Append(wxID_COPY, "&Copy\tCtrl+C");
    auto* search = new wxMenu;
    search->Append(kFind, "&Find...\tCtrl+F");
    search->Append(kGoToLine, "Go To &Line\tCtrl+G");
    search->Append(kGoToBookmark, "&Go To Bookmark");
    search->Append(kSetBookmark, "&Set Bookmark");
    auto* tools = new wxMenu;
    tools->Append(kPrintJobFile, "&Print Job File");
    tools->Append(kPrinterSetup, "Printer &Setup");
    auto* menu = new wxMenu;
    menu->AppendSubMenu(edit, "&Edit");
    menu->AppendSubMenu(search, "&Search");
    menu->AppendSubMenu(tools, "&Tools");
    return menu;
}

void CSourceView::OnRightUp(wxMouseEvent& event)
{
    std::unique_ptr<wxMenu> menu(BuildContextMenu());
    PopupMenu(menu.get(), event.GetPosition());
}

void CSourceView::OnCopy(wxCommandEvent&)
{
    Copy();
}

void CSourceView::OnSetBookmark(wxCommandEvent&)
{
    m_bookmarkStart = GetSelectionStart();
    m_bookmarkEnd = GetSelectionEnd();
}

void CSourceView::OnGoToBookmark(wxCommandEvent&)
{
    wxStyledTextCtrl::SetSelection(m_bookmarkStart, m_bookmarkEnd);  // the control's own positions
}

void CSourceView::OpenDroppedFiles(const std::string& uriList)
{
    if (m_openDroppedFile)
        m_openDroppedFile(uriList);
}
