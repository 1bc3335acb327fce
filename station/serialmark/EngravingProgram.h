#pragma once
// The HPGL program of one engraved part, one command per line: the start (";IN;", tool diameter, feed rate),
// the commands of each text and graphic item, and "SP0;" at the end. Texts are drawn from a font folder
// (Metrics.fm and one "%03d.plt" glyph file per character code); graphics are HPGL files whose pen
// selections become the item's spindle. Item errors are shown and leave the part without the failed item, or
// with a text cut where it failed. All numbers are truncated toward zero; positions are in thousandths of the
// job unit.

#include <IPrompt.h>

#include <functional>
#include <optional>
#include <string>

namespace serialmark {

struct ProgramEnvironment {
    platform::IPrompt* prompt = nullptr;
    std::function<void()> pumpOne;   // lets one waiting window message run (per character and graphic line)
    std::string dataDir;             // relative font folders and graphic files are taken from here
    std::function<void(const std::string&)> setStatus;   // the dialog's status line
};

struct TextPlacement {
    std::string text;
    bool pause = false;
    double x = 0.0;
    double y = 0.0;
    double height = 0.0;
    std::string xRef;
    std::string yRef;
    std::string spindle;
    int rotation = 0;
    std::string font;
};

struct GraphicPlacement {
    std::string file;
    bool pause = false;
    double x = 0.0;
    double y = 0.0;
    double height = 0.0;
    int rotation = 0;
    std::string spindle;
};

class EngravingProgram {
public:
    explicit EngravingProgram(ProgramEnvironment environment);

    void Clear() { m_text.clear(); }
    // Appends the command and a line end; answers the length of both.
    int AppendCommand(const std::string& command);
    void AppendStart(double diameter, double feedRate);
    void AppendEnd() { AppendCommand("SP0;"); }
    // `millimetres`: the job's units are millimetres (the font's set height is then scaled by 25.4). False when
    // the text was not engraved whole.
    bool EngraveText(const TextPlacement& item, bool millimetres);
    void EngraveGraphic(const GraphicPlacement& item);
    // Why `text` cannot be engraved whole in the font folder `font`: no folder named, no Metrics.fm, a
    // character without its metrics or its glyph file (the message names it). None when every character can.
    std::optional<std::string> WhyNotEngravable(const std::string& text, const std::string& font) const;

    const std::string& Text() const { return m_text; }

    // 3 for "Both", 2 for "Right", 1 for anything else.
    static int SpindleNumber(const std::string& spindle);

private:
    void Show(const std::string& message) const;
    void Pump() const;
    void AppendSpindle(int spindle);
    bool AppendGlyph(const std::string& folder, int code);

    ProgramEnvironment m_env;
    std::string m_text;
};

}  // namespace serialmark
