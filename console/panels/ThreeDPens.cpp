/*
 * Builds two sets of 3-D frame pens from the system colours on the first request, one for buttons
 * and one for jog arrows, and hands out references to them. Both live behind a function-local
 * pointer that a wx module empties when wx shuts down.
 */
#include "ThreeDPens.h"

#include <wx/module.h>
#include <wx/settings.h>

#include <memory>

namespace ZEL {

namespace {

// Both sets are made together, from the same colours, on first use.
struct BothSets {
    ThreeDPens::Set buttons;
    ThreeDPens::Set jogButtons;
};

// Returned by reference so that Sets() and the module's OnExit share the same slot.
std::unique_ptr<BothSets>& Storage()
{
    static std::unique_ptr<BothSets> sets;
    return sets;
}

ThreeDPens::Set MakeSet()
{
    // The order follows Set's fields: highlight, dark shadow, shadow.
    return {wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT), 1),
            wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW), 1),
            wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW), 1)};
}

const BothSets& Sets()
{
    auto& sets = Storage();
    // After OnExit has reset the slot, a later call builds both sets again.
    if (!sets)
        sets = std::make_unique<BothSets>(BothSets{MakeSet(), MakeSet()});
    return *sets;
}

// Frees the pens while wx still runs, not at static destruction after it has gone.
class ThreeDPensModule : public wxModule {
public:
    bool OnInit() override { return true; }
    void OnExit() override { Storage().reset(); }

private:
    wxDECLARE_DYNAMIC_CLASS(ThreeDPensModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(ThreeDPensModule, wxModule);

}  // namespace

const wxPen& ThreeDPens::Set::For(ButtonFaceModel::Pen pen) const
{
    switch (pen) {
    case ButtonFaceModel::Pen::kDarkShadow: return darkShadow;
    case ButtonFaceModel::Pen::kShadow: return shadow;
    // Any other pen value gives the highlight pen.
    default: return highlight;
    }
}

const ThreeDPens::Set& ThreeDPens::ForButtons()
{
    return Sets().buttons;
}

const ThreeDPens::Set& ThreeDPens::ForJogButtons()
{
    return Sets().jogButtons;
}

}  // namespace ZEL
