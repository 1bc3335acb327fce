#pragma once
// The context help of the project editor: every topic a page's help display can show, and its HTML.

#include <string>
#include <string_view>
#include <vector>

struct HelpSection {
    std::string_view heading;
    std::string_view body;
};

struct HelpTopic {
    int id = 0;
    std::vector<HelpSection> sections;  // most topics have one; the CNC control mode has two
    bool translatedFilesOnly = false;   // CNC and HPGL settings: ends with the note on translation
};

namespace HelpTopicIds {
constexpr int kHelpDisplay = 1007;
constexpr int kNoHelp = 1008;
constexpr int kOrigin = 1236;
constexpr int kBrowseForDrillFile = 1239;
constexpr int kLayerMapping = 2001;
}  // namespace HelpTopicIds

class HelpTopics {
public:
    // Every topic, in the order of their ids.
    static const std::vector<HelpTopic>& All();

    // The topic with this id, or null.
    static const HelpTopic* Find(int id);

    // The topic as a page shows it: headings bold and underlined in dark red, the body in 10-point blue,
    // the note in bold italic black, all in a serif face. An unknown id shows the "no help" text.
    static std::string Html(int id);
};
