/*
 * Maps string ids to fixed English texts. LoadString looks an id up, and FormatString fills the %1
 * insert of the text it finds. Both read one shared table.
 */
#include "MotionpanelStrings.h"

#include <map>

namespace motionpanel {

namespace {

// The map is a function-local static, so it is built once on first use, its construction is
// thread-safe under C++11, and every later call returns the same map.
const std::map<int, std::string>& Table()
{
    // The entries can be listed in any order, because std::map sorts them by id.
    static const std::map<int, std::string> table{
        {IDS_SHEET_CAPTION, "Motion Controller Properties"},
        {IDS_CONTROLLER_CAPTION, "[ controller description here ]"},
        {IDS_WIZARD_CAPTION, "Wizard"},
        {IDS_DETECTED, "Windows has detected the above listed Motion Controllers attached to your system.  Click "
                       "the Finish button to complete the installation..."},
        {IDS_NOT_DETECTED, "Windows did not detect any Motion Controllers attached to your system.  Click the Finish "
                           "button to manually install the controller..."},
        {IDS_NOT_SEARCHED, "You have opted not to have Windows search for Motion Controllers attached to your "
                           "system.  Please select the \"Finish\" button below to complete the manual installation "
                           "of your Motion Controller."},
        {IDS_PORT_TAKEN, "You already have a Motion Controller installed on Communications Port (%1).  Choose Yes to "
                         "overwrite the settings for this Controller with the new settings.  Choose No to add these "
                         "settings as a new Motion Controller.  Choose Cancel to abort the update of these "
                         "settings.\n\nDo you want to overwrite the settings for this Communications Port?"},
        {IDS_VERIFY_QUESTION, "In order to verify that the settings you have entered are correct, Windows can query "
                              "the Motion Controller for correct response.  Please be aware that this process will "
                              "cause your Motion Controller to reset.\n\nAre you sure you wish to verify these "
                              "settings at this time?"},
        {IDS_VERIFIED, "Windows has verified a Motion Controller can be communicated with using the settings "
                       "specified."},
        {IDS_NOT_VERIFIED, "Windows could not detect any Motion Controllers using the settings specified.  Be sure "
                           "that the Motion Controller is connected to your system properly and that it is turned on "
                           "and functioning."},
        {IDS_NO_CONNECTIONS, "There are currently no connections to a motion controller defined.  \n\nWould you like "
                             "to add one now?"},
        {IDS_BAD_EXTENSIONS, "ERROR: Invalid format for specifying extensions.  List exensions WITHOUT including the "
                             "period.  Multiple extensions can be seperated by a space.  For example:  to select *.tr "
                             "AND *.nc for valid Tarvo extensions the format would be \"tr nc\" (without the "
                             "quotes)."},
        {IDS_UNKNOWN_TYPE, "Unknown connection type."},
    };
    return table;
}

}  // namespace

std::optional<std::string> LoadString(int id)
{
    // Only ids held in the table give text. An unknown id gives nothing rather than an empty
    // string, so a caller can tell the two apart.
    const auto found = Table().find(id);
    if (found == Table().end())
        return std::nullopt;
    // The text is returned as a copy, and the table itself is never changed.
    return found->second;
}

std::string FormatString(int id, const std::string& insert1)
{
    // An unknown id formats as empty text, which holds nothing to replace.
    std::string text = LoadString(id).value_or(std::string());
    // Each %1 is replaced in turn, and the search restarts just past the inserted text, so an
    // insert that itself contains %1 is not expanded again. Example: IDS_PORT_TAKEN with the
    // insert COM2 gives "...Communications Port (COM2)...".
    for (std::size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1", at + insert1.size()))
        text.replace(at, 2, insert1);
    return text;
}

}  // namespace motionpanel
