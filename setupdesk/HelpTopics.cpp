/*
 * Holds the settings pages' help texts keyed by numeric id and renders one topic as a small HTML
 * page. All builds the table once and Find looks an id up in it. Html turns the topic's sections
 * into headed paragraphs with their text escaped, appends the native-code note for flagged topics,
 * and falls back to a fixed page when the id is unknown or has no sections.
 */
#include "HelpTopics.h"

#include <algorithm>

namespace {

// Inserted by Html without escaping, so this text must stay free of <, > and &.
const char* const kTranslationNote =
    "This setting applies only when job files are translated to native code. That is always the case when "
    "previewing, and can be switched off when executing.";

// Also inserted unescaped; shown for an unknown id and for a topic without sections, such as 1008.
const char* const kNoHelpText = "Sorry, but no help is available for this topic.";

// Each entry is an id, its sections as heading and body, and, where written as true, the flag that
// adds the translation note. Topic 1010 has two sections, which are rendered one after the other.
// Ids need not be contiguous (1234, 2001); should an id appear twice, Find returns the first.
std::vector<HelpTopic> MakeTopics()
{
    return {
        {1000, {{"DEFAULT DIRECTORY", "The default folder where most of the job tools look for job files."}}},
        {1001, {{"INIT FILE", "The user init file: native code that customises the controller for this machine. "
                              "It usually has the extension .TR."}}},
        {1002, {{"SETUP FILE", "The setup script that defines the menus and screens of the machine parameter "
                               "tool. It usually has the extension .RQS."}}},
        {1003, {{"NVRAM FILE", "The NVRAM file holds the locations and values of all machine parameters, in "
                               "native code. It usually has the extension .TR."}}},
        {1004, {{"FIRMWARE FILE", "The firmware: the low-level program of the motion kinematics. It is a binary "
                                  "file and usually has the extension .BIN."}}},
        {1005, {{"SELFTEST FILE", "The self-test file runs the machine through a series of motions and tests its "
                                  "inputs and outputs."}}},
        {1006, {{"UNITS FILE", "The units conversion file converts the machine parameters between English and "
                               "metric units."}}},
        {1007, {{"HELP DISPLAY", "This window shows help on the setting you are working on. Click a setting, or "
                                 "move to it with the Tab key, to see its help here."}}},
        {1008, {}},
        {1009, {{"BROWSE BUTTON", "Browses for the file or folder named in the field to the left of the button."}}},
        {1010,
         {{"ABSOLUTE MODE", "The coordinates of translated CNC files are positions measured from the origin."},
          {"INCREMENTAL MODE", "The coordinates of translated CNC files are distances from the position before."}},
         true},
        {1011, {{"MULTI QUADRANT MODE", "The default multi-quadrant mode of arcs: checked is the same as a G75 at "
                                        "the start of the job (on), cleared the same as a G74 (off)."}}, true},
        {1012, {{"TOOL COMP OVERRIDE", "When checked, the tool compensation values of this project replace those "
                                       "of the CNC file; when cleared, they are added to them."}}, true},
        {1013, {{"INCHES PER SECOND", "When checked, feed rates are taken as inches per second; when cleared, as "
                                      "inches per minute."}}, true},
        {1014, {{"SCALING FOR X, Y and Z AXIS", "The number of job file units per native unit of the machine: "
                                                "one value for the X and Y axes, one for the Z axis."}}, true},
        {1015, {{"MCODE DEFINITIONS", "Maps the M codes of CNC files to machine modes and devices. Press the "
                                      "button to add, edit or delete definitions."}}, true},
        {1016, {{"PEN MAPPING", "Maps the pen numbers of HPGL files to the tool numbers of the machine: pen n "
                                "uses the tool entered for Pen n."}}, true},
        {1017, {{"SEND ALL PENDOWNS", "When checked, every pen down of an HPGL file becomes a pen down of the "
                                      "machine; when cleared, only the first one after a pen up does, and later "
                                      "ones become moves."}}, true},
        {1018, {{"TOOL COMP DEFINITIONS", "Tool compensation values of tools 1 to 10. They are used only for "
                                          "previewing."}}, true},
        {1019, {{"BMP Cropping", "The number of pixels removed from all sides of an image before it is "
                                 "converted. For laser machines; used by WorkHost."}}},
        {1020, {{"Default Slew Speed", "The slew speed, in inches per second, that PathScope assumes when it "
                                       "estimates job times."}}},
        {1021, {{"Acceleration", "The acceleration, in inches per second squared, assumed for job time "
                                 "estimates."}}},
        {1022, {{"Default Cut Speed", "The cut speed, in inches per second, assumed when the job gives none."}}},
        {1023, {{"Spindle Delay", "The time in milliseconds allowed for each spindle on."}}},
        {1024, {{"ATC Delay", "The time in milliseconds allowed for each tool change."}}},
        {1025, {{"Aux Delay", "The time in milliseconds allowed for each auxiliary device (such as a mister) "
                              "switched on."}}},
        {1026, {{"Fixture Table", "The X,Y locations of the fixtures. They are used only for previewing."}}},
        {1027, {{"Add Fixture", "Adds a fixture to the table."}}},
        {1028, {{"Edit Fixture", "Edits the highlighted fixture."}}},
        {1029, {{"Delete Fixture", "Deletes the highlighted fixture."}}},
        {1030, {{"BMP Invert", "When checked, raster images are inverted (made negative) before they are "
                               "converted. For laser machines; used by WorkHost."}}},
        {1234, {{"Metric", "When checked, job files are taken to be in millimetres; when cleared, in inches."}}},
        {1235, {{"Raster Orientation", "The axis along which PathScope rasters an image. It must match the "
                                       "machine."}}},
        {1236, {{"Origin", "Where the machine's 0,0 point lies: choose its corner and whether the axes are "
                           "swapped. The picture shows the result."}}},
        {1237, {{"Table Size", "The low and high value of each axis of the machine's work area; for Z, its "
                               "stroke."}}},
        {1238, {{"Drill Definition File ", "The gang drill definition file used for previewing. It is supplied "
                                           "by the machine's manufacturer."}}},
        {1239, {{"Browse For Drill File ", "Browses for the drill definition file."}}},
        {2001, {{"Layer Mapping", "For each tool, the names of the drawing layers it executes, separated by "
                                  "commas. Entities of layers that are not mapped use tool 1."}}},
    };
}

// Replaces only <, > and & with entities, so headings and bodies show literally: "A<B & C" becomes
// "A&lt;B &amp; C". Quotes pass through unchanged, which holds up here only because the text
// always lands between tags and never inside an attribute.
std::string Escaped(std::string_view text)
{
    std::string html;
    for (char c : text) {
        switch (c) {
        case '<': html += "&lt;"; break;
        case '>': html += "&gt;"; break;
        case '&': html += "&amp;"; break;
        default: html += c;
        }
    }
    return html;
}

// Every page, the no-help page included, gets the same body and font.
std::string Page(const std::string& content)
{
    return "<html><body><font face=\"Times New Roman\">" + content + "</font></body></html>";
}

}  // namespace

const std::vector<HelpTopic>& HelpTopics::All()
{
    // Built on the first call; the language makes this initialisation run once even when several
    // threads call at the same time. The vector lives until the program ends, so the pointers Find
    // returns stay valid.
    static const std::vector<HelpTopic> topics = MakeTopics();
    return topics;
}

const HelpTopic* HelpTopics::Find(int id)
{
    const auto& topics = All();
    // Linear search in table order; the first topic with the id wins.
    auto found = std::find_if(topics.begin(), topics.end(), [id](const HelpTopic& t) { return t.id == id; });
    // Null for an id not in the table; the pointer is into the static vector and must not be
    // freed.
    return found == topics.end() ? nullptr : &*found;
}

std::string HelpTopics::Html(int id)
{
    const HelpTopic* topic = Find(id);
    // An unknown id and a topic with no sections both get the same no-help page, so callers need
    // not tell them apart.
    if (!topic || topic->sections.empty())
        return Page(std::string("<b><font color=\"#FF0000\">") + kNoHelpText + "</font></b>");
    std::string content;
    for (const HelpSection& section : topic->sections) {
        // Each section forms one paragraph: the underlined bold heading, a line break, then the
        // smaller body text, both escaped.
        content += "<p><font color=\"#800000\"><b><u>" + Escaped(section.heading) + "</u></b></font><br>";
        content += "<font color=\"#0000FF\" size=\"2\">" + Escaped(section.body) + "</font></p>";
    }
    // The note goes after all the sections, never between them, and appears once per page however
    // many sections there are.
    if (topic->translatedFilesOnly)
        content += std::string("<p><font color=\"#000000\" size=\"2\"><b><i>") + kTranslationNote + "</i></b></font></p>";
    return Page(content);
}
