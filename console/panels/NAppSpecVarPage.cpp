/*
 * Fills the Variable drop list from a fixed table keyed by dynamic type, and on taking fields
 * reads back the variable number of the selected entry. TakeFields reads whatever list OnOpen last
 * built.
 */
#include "NAppSpecVarPage.h"

namespace ZEL {

std::vector<NListEntry> NAppSpecVarPage::Entries(int dynamicType)
{
    switch (dynamicType) {
    case 51:
        return {{"Pierce Height", 1220},
                {"Cut Height", 1221},
                {"Distance to Corner", 1020},
                {"Auto Height Control Error", 1021},
                {"Laser Pulse Distance", 1022}};
    case 52:
        return {{"Corner Speed", 1905}};
    case 53:
        return {{"Pierce Delay", 3000}, {"Auto Height Control Pulse", 3001}, {"Creep Time", 3002}, {"Laser Pulse Width", 3003}};
    case 55:
        return {{"Arc Voltage", 3400}, {"Feedback Voltage", 3401}};
    case 56:
        return {{"Cutting Current", 3600}};
    case 57:
        return {{"Enable Auto Height Control", 1},
                {"Auto Height Control On", 2},
                {"Auto Height Control Sense Type", 3},
                {"Modulation", 4}};
    // Any type not listed gives an empty list, so the page offers nothing to select.
    default:
        return {};
    }
}

void NAppSpecVarPage::OnOpen(IPageServices&)
{
    NChoiceList& list = GetList(kVariable);
    // Emptied first so that reopening the page does not add to the entries of an earlier open.
    list = {};
    for (NListEntry& entry : Entries(dynamicType))
        AddListEntry(list, std::move(entry.text), entry.data);
    SelectListEntry(list, variable);
}

PageCheck NAppSpecVarPage::TakeFields()
{
    GetSelectedListData(GetList(kVariable), variable);
    return std::nullopt;
}

}  // namespace ZEL
