/*
 * Builds one part's engraving commands in m_text, one line per AppendCommand. EngraveText reads
 * the font folder's Metrics.fm and refuses a bad height. It sums each character's advance to place
 * the text by its x and y references, then copies each glyph file with a running offset command
 * after it. EngraveGraphic copies a graphic file line by line, putting the item's spindle digit
 * after every "SP". WhyNotEngravable runs the same font lookups without writing, so a caller can
 * refuse a part before any of it is appended. Messages and pumping go through ProgramEnvironment's
 * optional callbacks.
 */
#include "EngravingProgram.h"

#include "FontFolder.h"
#include "MessageCaption.h"
#include "PrivateProfile.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>

namespace serialmark {

namespace {

constexpr const char* kInvalidHeight = "Invalid letter height specified in TSQ file!";
constexpr std::size_t kProfileBuffer = 255;

// The advance of a character: the sum of the first three numbers of its metrics; none without metrics.
std::optional<long> CharacterAdvance(const PrivateProfile& metrics, int code)
{
    // The key is the signed character code, so a byte above 0x7F looks up a negative key, such as
    // "-23" for 0xE9. The empty default marks a character without metrics.
    const std::string value = metrics.GetString("Char Metrics", std::to_string(code), "", kProfileBuffer);
    if (value.empty()) {
        return std::nullopt;
    }
    long sum = 0;
    const char* cursor = value.c_str();
    // Each number is read in base 10, then the cursor skips to just past the next comma.
    // "10,20,30,40" gives 60, "5" stops after one number and gives 5, and text strtol cannot read
    // counts as 0.
    for (int i = 0; i < 3 && *cursor; ++i) {
        char* end = nullptr;
        sum += std::strtol(cursor, &end, 10);
        cursor = end;
        while (*cursor && *cursor != ',') {
            ++cursor;
        }
        if (*cursor == ',') {
            ++cursor;
        }
    }
    return sum;
}

// A character of a message: as it stands when it is printable ASCII or a whole UTF-8 character, else its
// byte value, so that the message itself stays readable text.
std::string CharacterName(const std::string& text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead >= 0x20 && lead < 0x7F) {
        return fmt::format("'{}'", static_cast<char>(lead));
    }
    // Leads 0xC2–0xDF take two bytes, 0xF0–0xF4 take four, other leads from 0xE0 up take three,
    // and every other lead takes none.
    const std::size_t length = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    // A sequence counts only when all its bytes lie inside the string and each byte after the lead
    // is 0x80–0xBF. 0xC3 0xA9 is quoted whole, while a lone 0xA9 becomes "byte 0xA9".
    bool whole = length > 0 && at + length <= text.size();
    for (std::size_t i = 1; whole && i < length; ++i) {
        whole = (static_cast<unsigned char>(text[at + i]) & 0xC0) == 0x80;
    }
    if (whole) {
        return "'" + text.substr(at, length) + "'";
    }
    return fmt::format("byte 0x{:02X}", lead);
}

std::string MissingDefinition(const std::string& text, std::size_t at)
{
    return fmt::format("ERROR: Specified font does not contain a definition for the character {} (ASCII {})",
                       CharacterName(text, at), static_cast<int>(static_cast<signed char>(text[at])));
}

long Thousandths(double value)
{
    // Truncates toward zero: 1.2345 becomes 1234 and -0.0015 becomes -1.
    return static_cast<long>(value * 1000.0);
}

std::string WithoutLineEnd(std::string line)
{
    // Strips every trailing CR and LF, so files with CRLF line ends give the same commands as LF
    // files.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.pop_back();
    }
    return line;
}

}  // namespace

EngravingProgram::EngravingProgram(ProgramEnvironment environment) : m_env(std::move(environment)) {}

int EngravingProgram::AppendCommand(const std::string& command)
{
    m_text += command;
    m_text += '\n';
    return static_cast<int>(command.size() + 1);
}

void EngravingProgram::AppendStart(double diameter, double feedRate)
{
    AppendCommand(";IN;");
    AppendCommand(fmt::format("ZO1006,{};", Thousandths(diameter)));
    AppendCommand(fmt::format("VS{}", static_cast<long>(feedRate)));
}

int EngravingProgram::SpindleNumber(const std::string& spindle)
{
    if (spindle == "Both") {
        return 3;
    }
    return spindle == "Right" ? 2 : 1;
}

void EngravingProgram::AppendSpindle(int spindle)
{
    AppendCommand(fmt::format("SP{};ZO1007,{};", spindle, spindle));
}

bool EngravingProgram::EngraveText(const TextPlacement& item, bool millimetres)
{
    if (item.font.empty()) {
        Show("Invalid FontDir (none specified)");
        return false;
    }
    // A relative font name is resolved against the data directory, and Metrics.fm is matched
    // ignoring case.
    const std::string folder = ResolveDataPath(m_env.dataDir, item.font);
    const auto metricsPath = FindFileIgnoringCase(folder, "Metrics.fm");
    if (!metricsPath) {
        Show("Invalid FontDir (no METRICS.FM file)");
        return false;
    }
    const PrivateProfile metrics(*metricsPath);
    // A metrics file without SetHeight uses 2000, which becomes 50800 in a millimetre job.
    long setHeight = metrics.GetInt("Font Metrics", "SetHeight", 2000);
    if (millimetres) {
        setHeight = static_cast<long>(setHeight * 25.4);
    }
    // A height the scale cannot be taken from (it would truncate to 0 and divide by it) refuses the item.
    if (!(item.height > 0.0) || static_cast<long>(setHeight / item.height) <= 0) {
        Show(kInvalidHeight);
        return false;
    }
    if (item.pause) {
        AppendCommand("ZO1005,0;");
    }
    AppendCommand(fmt::format("ZO1008,{};", item.rotation));
    AppendCommand("ZO1009,0;");
    AppendCommand("ZO1010,0;");
    // The scale is set height over letter height, truncated: 2000 over 0.25 gives 8000, while 2000
    // over 3000 would give 0 and was refused above.
    const long scale = static_cast<long>(setHeight / item.height);

    long widthSum = 0;
    // First pass: every character must have metrics before any glyph is written, and the advances
    // add up to the text's width in font units. Iterating by reference lets the element's address
    // give its index for the message.
    for (const char& character : item.text) {
        Pump();
        const int code = static_cast<signed char>(character);
        const auto advance = CharacterAdvance(metrics, code);
        if (!advance) {
            Show(MissingDefinition(item.text, static_cast<std::size_t>(&character - item.text.data())));
            return false;
        }
        widthSum += *advance;
    }
    // Width in job units: advances summing to 6000 at scale 8000 give 0.75.
    const double textWidth = static_cast<double>(widthSum) / static_cast<double>(scale);

    AppendSpindle(SpindleNumber(item.spindle));
    AppendCommand(fmt::format("ZS {};", scale));
    AppendCommand("ZO1011,0;");
    // Any x reference other than Left or Middle right-aligns on x. At x 2 and width 0.75, Left
    // starts at 2, Middle at 1.625 and anything else at 1.25.
    double x0 = item.x - textWidth;
    if (item.xRef == "Left") {
        x0 = item.x;
    } else if (item.xRef == "Middle") {
        x0 = item.x - textWidth * 0.5;
    }
    AppendCommand(fmt::format("ZO1000,{};", Thousandths(x0)));
    // Likewise y is the top unless Bottom or Middle is named. At y 1 and height 0.25, the default
    // start is 0.75, Bottom 1 and Middle 0.875.
    double y0 = item.y - item.height;
    if (item.yRef == "Bottom") {
        y0 = item.y;
    } else if (item.yRef == "Middle") {
        y0 = item.y - item.height * 0.5;
    }
    AppendCommand(fmt::format("ZO1001,{};", Thousandths(y0)));

    double offset = 0.0;
    for (const char character : item.text) {
        Pump();
        const int code = static_cast<signed char>(character);
        // The first pass found metrics for this same text in this same file, so the 0 default is
        // not taken.
        const long advance = CharacterAdvance(metrics, code).value_or(0);
        if (!AppendGlyph(folder, code)) {
            // A glyph that cannot be read ends the text at that character, with the offset command
            // put back to 0 first.
            AppendCommand("ZO1011,0;");
            return false;
        }
        // The offset accumulates in job units from the set height, not the truncated scale.
        // Advance 1500 at set height 2000 and height 0.25 adds 0.1875, written as 187.
        offset += static_cast<double>(advance) / static_cast<double>(setHeight) * item.height;
        AppendCommand(fmt::format("ZO1011,{};", Thousandths(offset)));
    }
    AppendCommand("ZO148,0;");
    AppendCommand("ZO1011,0;");
    return true;
}

// Makes the same lookups as EngraveText without writing or checking the height. It also requires
// each glyph file to exist, which EngraveText only finds out when it opens it.
std::optional<std::string> EngravingProgram::WhyNotEngravable(const std::string& text, const std::string& font) const
{
    if (font.empty()) {
        return std::string("Invalid FontDir (none specified)");
    }
    const std::string folder = ResolveDataPath(m_env.dataDir, font);
    const auto metricsPath = FindFileIgnoringCase(folder, "Metrics.fm");
    if (!metricsPath) {
        return fmt::format("Invalid FontDir (no METRICS.FM file): {}", folder);
    }
    const PrivateProfile metrics(*metricsPath);
    for (std::size_t at = 0; at < text.size(); ++at) {
        const int code = static_cast<signed char>(text[at]);
        if (!CharacterAdvance(metrics, code)) {
            return MissingDefinition(text, at);
        }
        // Glyph files are named by the signed code padded to three digits: 'A' (65) is 065.plt.
        const std::string glyph = fmt::format("{:03d}.plt", code);
        if (!FindFileIgnoringCase(folder, glyph)) {
            return fmt::format("ERROR: The font {} has no glyph file {} for the character {}", folder, glyph,
                               CharacterName(text, at));
        }
    }
    return std::nullopt;
}

bool EngravingProgram::AppendGlyph(const std::string& folder, int code)
{
    const std::string name = fmt::format("{:03d}.plt", code);
    // Without a match ignoring case, the literal path is opened, so the failure message still
    // names the expected file.
    const std::string path = FindFileIgnoringCase(folder, name).value_or(folder + "/" + name);
    errno = 0;
    std::ifstream glyph(path);
    if (!glyph) {
        // When the failed open left errno at 0, ENOENT is reported instead.
        Show(fmt::format("Unable to open file {} (error {})", path, errno ? errno : ENOENT));
        return false;
    }
    // Each non-empty line of the glyph file becomes one command as it stands.
    for (std::string line; std::getline(glyph, line);) {
        line = WithoutLineEnd(line);
        if (!line.empty()) {
            AppendCommand(line);
        }
    }
    return true;
}

void EngravingProgram::EngraveGraphic(const GraphicPlacement& item)
{
    const auto path = FindPathIgnoringCase(m_env.dataDir, item.file);
    // An empty name or no file found shows one message and adds nothing to the program.
    if (item.file.empty() || !path) {
        Show("Missing Graphic File!");
        return;
    }
    if (!(item.height > 0.0)) {
        Show(kInvalidHeight);
        return;
    }
    const int spindle = SpindleNumber(item.spindle);
    if (item.pause) {
        AppendCommand("ZO1005,0;");
    }
    AppendCommand(fmt::format("ZO1008,{};", item.rotation));
    AppendCommand("ZO1009,0;");
    AppendCommand("ZO1010,0;");
    AppendSpindle(spindle);
    // A graphic's scale is 1000 over its height, so 0.5 gives 2000. The position is used as given,
    // with no x or y reference.
    AppendCommand(fmt::format("ZS {};", static_cast<long>(1000.0 / item.height)));
    AppendCommand(fmt::format("ZO1000,{};", Thousandths(item.x)));
    AppendCommand(fmt::format("ZO1001,{};", Thousandths(item.y)));
    if (m_env.setStatus) {
        m_env.setStatus("Sending Graphic...");
    }
    errno = 0;
    std::ifstream graphic(*path);
    if (!graphic) {
        Show(fmt::format("Unable to open file {} (error {})", *path, errno));
        return;
    }
    const char spindleDigit = static_cast<char>('0' + spindle);
    for (std::string line; std::getline(graphic, line);) {
        Pump();
        line = WithoutLineEnd(line);
        // Each "SP" followed by a digit gets that digit replaced. With spindle 3, "SP1;" becomes
        // "SP3;" and "SP12" becomes "SP32"; an SP without a digit stays.
        for (std::size_t at = line.find("SP"); at != std::string::npos; at = line.find("SP", at + 2)) {
            if (at + 2 < line.size() && line[at + 2] >= '0' && line[at + 2] <= '9') {
                line[at + 2] = spindleDigit;
            }
        }
        if (!line.empty()) {
            AppendCommand(line);
        }
    }
    AppendCommand("ZO148,0;");
}

void EngravingProgram::Show(const std::string& message) const
{
    // Without a prompt the message is dropped, but the caller still treats the item as failed.
    if (m_env.prompt) {
        m_env.prompt->MessageBox(message, kMessageCaption, platform::MB_OK);
    }
}

void EngravingProgram::Pump() const
{
    if (m_env.pumpOne) {
        m_env.pumpOne();
    }
}

}  // namespace serialmark
