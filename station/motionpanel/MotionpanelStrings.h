#pragma once
// The applet's string table: captions and messages by resource id, as the pages and the wizard show them.

#include <optional>
#include <string>

namespace motionpanel {

enum StringId : int {
    IDS_SHEET_CAPTION = 102,
    IDS_CONTROLLER_CAPTION = 105,
    IDS_WIZARD_CAPTION = 108,
    IDS_DETECTED = 109,
    IDS_NOT_DETECTED = 110,
    IDS_NOT_SEARCHED = 111,
    IDS_PORT_TAKEN = 113,
    IDS_VERIFY_QUESTION = 114,
    IDS_VERIFIED = 115,
    IDS_NOT_VERIFIED = 116,
    IDS_NO_CONNECTIONS = 117,
    IDS_BAD_EXTENSIONS = 118,
    IDS_UNKNOWN_TYPE = 10000,
};

// The text of a string id; nothing for an id the table does not hold.
std::optional<std::string> LoadString(int id);
// The text with its inserts %1, %2 ... replaced by the arguments, as Windows formats message texts.
std::string FormatString(int id, const std::string& insert1 = {});

// The caption of the applet's own message boxes.
inline constexpr const char* kAppletName = "Motion Controller";

}  // namespace motionpanel
