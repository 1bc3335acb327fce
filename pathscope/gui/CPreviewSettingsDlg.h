#pragma once
// "Program Settings": the job-extension lists, the job sheet's barcode, WorkHost's DNC folder, the raster
// limits and scaling handed to the translator, the edit permission and the fonts of the source-text styles.
// The command fills `values` before ShowModal and stores them after OK; the dialog itself loads and saves only
// the font styles (through the command). The style editor is created hidden: a click where it lies opens the
// font dialog of the selected style.

#include "IFolderDialog.h"
#include "IPrompt.h"
#include "ProgramSettings.h"

#include <wx/dialog.h>

#include <functional>
#include <vector>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxComboBox;
class wxRadioButton;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;
class wxSizerItem;

class CPreviewSettingsDlg : public wxDialog {
public:
    enum ControlId {
        kHpglEdit = 1065, kCncEdit = 1067, kTarvoEdit = 1068,
        kBarcode1D = 1052, kBarcode2D = 1053, kBarcodeFont = 1014, kBarcodeWidth = 1069, kBarcodeHeight = 1070,
        kDncPath = 1066, kDncBrowse = 1048,
        kMaxX = 1016, kMaxY = 1017, kMaxPixel = 1036, kPixelAveraging = 1037,
        kEnableEditing = 1051, kVerboseDrills = 1049,
        kStyleList = 1023, kSample = 1024,
    };
    static constexpr const char* kEditLabel = "&Enable File Editing";
    static constexpr const char* kSessionEditLabel = "Enable File Editing (Session enabled)";

    // Opens the font dialog on the style; true, with the style changed, when the user chose a font.
    using FontChooser = std::function<bool(wxWindow* parent, pathscope_profile::FontStyle& style)>;

    // The face names of the display's font families.
    using FontLister = std::function<std::vector<std::string>()>;

    CPreviewSettingsDlg(wxWindow* parent, platform::IPrompt& prompt, IFolderDialog& folders,
                        FontChooser chooseFont = ChooseFontWithDialog, FontLister listFonts = ListDisplayFonts);

    PreviewSettingsValues values;

    // Fills the controls first; without any font family it says so and ends as Cancel.
    int ShowModal() override;
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;

    // What a click where the hidden sample lies does (screen coordinates); true when it was there.
    bool ClickAt(const wxPoint& screenPoint);
    void ClickEditBox();
    void ChooseBarcodeType(int type);
    void BrowseDncFolder();
    void SelectStyle(int index);

    wxCheckBox* EditBox() const { return m_editing; }
    wxStaticText* Sample() const { return m_sample; }
    wxRect SampleScreenRect() const;

    static bool ChooseFontWithDialog(wxWindow* parent, pathscope_profile::FontStyle& style);
    static std::vector<std::string> ListDisplayFonts();

private:
    void CreateControls();
    bool Initialise();
    void ApplyStyleToSample();
    void OnOk(wxCommandEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void PlaceHiddenGroup();
    void SetEditBox(int state);

    platform::IPrompt& m_prompt;
    IFolderDialog& m_folders;
    FontChooser m_chooseFont;
    FontLister m_listFonts;
    std::vector<std::string> m_fontFaces;
    wxTextCtrl* m_hpgl = nullptr;
    wxTextCtrl* m_cnc = nullptr;
    wxTextCtrl* m_tarvo = nullptr;
    wxRadioButton* m_barcode1D = nullptr;
    wxRadioButton* m_barcode2D = nullptr;
    wxComboBox* m_barcodeFont = nullptr;
    wxTextCtrl* m_width = nullptr;
    wxTextCtrl* m_height = nullptr;
    wxTextCtrl* m_dncPath = nullptr;
    wxChoice* m_maxX = nullptr;
    wxChoice* m_maxY = nullptr;
    wxRadioButton* m_maxPixel = nullptr;
    wxRadioButton* m_pixelAveraging = nullptr;
    wxCheckBox* m_editing = nullptr;
    wxCheckBox* m_verbose = nullptr;
    wxStaticBox* m_formattingGroup = nullptr;
    wxChoice* m_styleList = nullptr;
    wxStaticText* m_sample = nullptr;
    wxSizerItem* m_formattingSpace = nullptr;
};
