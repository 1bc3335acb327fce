#include "WxFont.h"

#include "Cp1252Text.h"
#include "Windows1252.h"

#include <fontconfig/fontconfig.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/gdicmn.h>
#include <wx/settings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>

namespace ZEL {

namespace {

constexpr double kPointsPerInch = 72.0;

// The family fontconfig chooses for a pattern such as "Arial" or "monospace"; empty when it chooses none.
wxString FontconfigFamily(const char* pattern)
{
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!wanted)
        return {};
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, wanted, &result);
    FcPatternDestroy(wanted);
    wxString family;
    FcChar8* name = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
        family = wxString::FromUTF8(reinterpret_cast<const char*>(name));
    if (match)
        FcPatternDestroy(match);
    return family;
}

double ScreenPpi()
{
    const int ppi = wxGetDisplayPPI().y;
    return ppi > 0 ? ppi : 96.0;
}

// A font of the settings' face and style at a size in points.
wxFont StyledFont(const FontSettings& settings, double points)
{
    wxFont font(wxFontInfo(points).FaceName(WxFont::ResolveFace(settings.faceName)));
    const int weight = settings.weight <= 0 ? 400 : std::clamp<int>(settings.weight, 1, 1000);
    font.SetNumericWeight(weight);
    font.SetStyle(settings.italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
    font.SetUnderlined(settings.underline != 0);
    font.SetStrikethrough(settings.strikeOut != 0);
    return font;
}

int CellHeight(wxDC& dc, const wxFont& font)
{
    dc.SetFont(font);
    return dc.GetFontMetrics().height;
}

struct Probe {
    double points = 0;
    int error = -1;
};

// Narrows the size between low and high (points), starting at the first guess, until a cell of the wanted height
// turns up or the step between two pixel heights is found (hinting may skip one). The cell grows with the size.
Probe SearchCellHeight(wxDC& dc, const FontSettings& settings, int cellHeight, double low, double high, double first)
{
    Probe best;
    double points = first;
    for (int step = 0; step < 24; ++step) {
        const int height = CellHeight(dc, StyledFont(settings, points));
        const int error = std::abs(height - cellHeight);
        if (best.error < 0 || error < best.error)
            best = {points, error};
        if (height == cellHeight)
            break;
        (height < cellHeight ? low : high) = points;
        points = (low + high) / 2.0;
    }
    return best;
}

// The size in points whose cell is the given height on the screen. A cell is a little taller than the em that
// the size gives, so the search starts near that and widens only for a face with unusual proportions. Results
// are kept: number windows ask again at every resize.
double PointsForCellHeight(const FontSettings& settings, int cellHeight)
{
    static std::map<std::tuple<wxString, int, bool, int>, double> found;
    const auto key = std::make_tuple(WxFont::ResolveFace(settings.faceName), settings.weight, settings.italic != 0,
                                     cellHeight);
    if (const auto known = found.find(key); known != found.end())
        return known->second;

    wxBitmap bitmap(1, 1);
    wxMemoryDC dc(bitmap);
    const double emPoints = cellHeight * kPointsPerInch / ScreenPpi();
    Probe best = SearchCellHeight(dc, settings, cellHeight, emPoints / 1.6, emPoints / 0.9, emPoints / 1.16);
    if (best.error > 1)
        best = SearchCellHeight(dc, settings, cellHeight, 0.0, emPoints * 2.0, emPoints);
    if (found.size() >= 4096)
        found.clear();
    found.emplace(key, best.points);
    return best.points;
}

}  // namespace

wxString WxFont::ResolveFace(const std::string& faceName)
{
    // fontconfig's choice does not change while the program runs: asked once a face.
    static const wxString arial = FontconfigFamily("Arial");
    static const wxString monospace = FontconfigFamily("monospace");
    if (EqualsNoCase1252(faceName, "Arial"))
        return arial.empty() ? wxString("Sans") : arial;
    if (EqualsNoCase1252(faceName, "MS Sans Serif"))
        return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFaceName();
    if (EqualsNoCase1252(faceName, "Terminal"))
        return monospace.empty() ? wxString("Monospace") : monospace;
    return wxString::FromUTF8(Windows1252ToUtf8(faceName));
}

wxFont WxFont::Create(const FontSettings& settings)
{
    const int pixels = static_cast<int>(std::min<long long>(std::llabs(settings.height), kMaxPixelHeight));
    if (pixels == 0)
        return StyledFont(settings, wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFractionalPointSize());
    if (settings.height < 0)  // the em height, which is what a size in points measures
        return StyledFont(settings, pixels * kPointsPerInch / ScreenPpi());
    return StyledFont(settings, PointsForCellHeight(settings, pixels));
}

wxFontMetrics WxFont::Metrics(const wxDC& dc)
{
    wxFontMetrics metrics = dc.GetFontMetrics();
    if (metrics.internalLeading == 0) {
        const double ppi = dc.GetPPI().y > 0 ? dc.GetPPI().y : ScreenPpi();
        const int em = static_cast<int>(std::lround(dc.GetFont().GetFractionalPointSize() * ppi / kPointsPerInch));
        metrics.internalLeading = std::max(0, metrics.height - em);
    }
    return metrics;
}

int WxFont::HeightToPoints(const FontSettings& settings, wxDC& dc)
{
    const wxFont previous = dc.GetFont();
    dc.SetFont(Create(settings));
    const wxFontMetrics metrics = Metrics(dc);
    if (previous.IsOk())
        dc.SetFont(previous);
    const int characterHeight = settings.height < 0 ? metrics.height - metrics.internalLeading : metrics.height;
    const int ppi = dc.GetPPI().y > 0 ? dc.GetPPI().y : static_cast<int>(ScreenPpi());
    return static_cast<int>(characterHeight * kPointsPerInch / ppi + 0.5);
}

int WxFont::PointsToHeight(const FontSettings& settings, wxDC& dc, int points)
{
    const wxFont previous = dc.GetFont();
    const int height = CellHeight(dc, StyledFont(settings, std::clamp(points, 1, kMaxPixelHeight)));
    if (previous.IsOk())
        dc.SetFont(previous);
    return height;
}

}  // namespace ZEL
