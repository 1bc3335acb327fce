/*
 * Moves a FontSettings between its defaults, panel file keys and memento ids. File reads keep
 * current values for missing keys; memento reads keep them for missing entries. Both reads cut the
 * face name through SetFaceName.
 */
#include "NFont.h"

#include "MementoId.h"
#include "NIniFile.h"
#include "NMemento.h"

namespace ZEL {

namespace {

void SetFaceName(FontSettings& settings, const std::string& name)
{
    // A name longer than kMaxFaceNameLength keeps only its first kMaxFaceNameLength bytes; a
    // shorter one is kept whole.
    settings.faceName = name.substr(0, FontSettings::kMaxFaceNameLength);
}

}  // namespace

void NFont::InitSettings(FontSettings& settings)
{
    // Reset first so nothing of the caller's earlier font survives.
    settings = FontSettings{};
    settings.weight = 400;
    settings.outPrecision = 4;
    settings.clipPrecision = 32;
    settings.pitchAndFamily = 18;
    settings.faceName = "Arial";
}

void NFont::SaveSettings(const FontSettings& settings, NIniFile& store)
{
    store.PutLong("Height", settings.height);
    store.PutLong("Weight", settings.weight);
    store.PutInt("CharSet", settings.charSet);
    store.PutInt("Family", settings.pitchAndFamily);
    store.PutString("Name", settings.faceName);
}

void NFont::LoadSettings(FontSettings& settings, const NIniFile& store)
{
    store.GetLong("Height", settings.height, settings.height);
    store.GetLong("Weight", settings.weight, settings.weight);
    int charSet = settings.charSet;
    store.GetInt("CharSet", charSet, charSet);
    settings.charSet = static_cast<std::uint8_t>(charSet);  // one byte in the record, as on Windows
    int family = settings.pitchAndFamily;
    store.GetInt("Family", family, family);
    // Only the low byte is kept: a stored 274 becomes 18.
    settings.pitchAndFamily = static_cast<std::uint8_t>(family);
    // The current name is the default, so a missing "Name" keeps it, still cut to the limit.
    std::string name = settings.faceName;
    store.GetString("Name", name, name);
    SetFaceName(settings, name);
}

void NFont::PutSettings(const FontSettings& settings, NMemento& memento)
{
    memento.PutLong(kMementoFontHeight, settings.height);
    memento.PutLong(kMementoFontWeight, settings.weight);
    memento.PutInt(kMementoFontCharSet, settings.charSet);
    memento.PutInt(kMementoFontPitchAndFamily, settings.pitchAndFamily);
    memento.PutString(kMementoFontFaceName, settings.faceName);
}

void NFont::GetSettings(FontSettings& settings, const NMemento& memento)
{
    // No zero check for height and weight, so a stored height of 0 replaces the current one.
    memento.GetLong(kMementoFontHeight, settings.height);
    memento.GetLong(kMementoFontWeight, settings.weight);
    int value = 0;
    if (memento.GetInt(kMementoFontCharSet, value) && value != 0)
        settings.charSet = static_cast<std::uint8_t>(value);
    value = 0;
    if (memento.GetInt(kMementoFontPitchAndFamily, value) && value != 0)
        settings.pitchAndFamily = static_cast<std::uint8_t>(value);
    std::string name;
    if (memento.GetString(kMementoFontFaceName, name) && !name.empty())
        SetFaceName(settings, name);
}

bool NFont::SettingsDiffer(const FontSettings& a, const FontSettings& b)
{
    // Any field that operator== of FontSettings compares makes the two differ.
    return !(a == b);
}

}  // namespace ZEL
