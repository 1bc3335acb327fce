/*
 * Parses the blank-separated open text into a LendOpenRequest. It uses a small cursor over the
 * string that reads one unsigned decimal or one character at a time. Mode, port and baud must all
 * be present and well formed. Data bits and stop bits are read while they are present, then a
 * parity letter, and a flow number only after a parity letter. Any value that does not fit an int
 * is refused.
 */
#include "RawPortSettings.h"

#include <charconv>
#include <climits>

namespace ZEL {
namespace {

// Reads the text left to right as the open command's fields come: numbers and one letter after blanks.
class OpenTextReader {
public:
    explicit OpenTextReader(const std::string& text) : m_at(text.data()), m_end(text.data() + text.size()) {}

    enum class Field { Read, Missing, Malformed };

    Field Number(unsigned& value)
    {
        SkipBlanks();
        if (m_at == m_end)
            return Field::Missing;
        const auto [stop, error] = std::from_chars(m_at, m_end, value, 10);
        // A number must end at a blank or at the end of the text, so "96x0" is malformed rather
        // than read as 96.
        if (error != std::errc() || (stop != m_end && *stop != ' '))
            return Field::Malformed;
        m_at = stop;
        return Field::Read;
    }
    Field Letter(char& letter)
    {
        SkipBlanks();
        if (m_at == m_end)
            return Field::Missing;
        letter = *m_at++;
        return Field::Read;
    }

private:
    void SkipBlanks()
    {
        while (m_at != m_end && *m_at == ' ')
            ++m_at;
    }

    const char* m_at;
    const char* m_end;
};

// Numbers are read as unsigned, so values above INT_MAX are refused before the int casts below.
bool FitsInt(unsigned value)
{
    return value <= static_cast<unsigned>(INT_MAX);
}

}  // namespace

std::optional<LendOpenRequest> ParseLendOpenText(const std::string& text)
{
    using Field = OpenTextReader::Field;
    OpenTextReader reader(text);
    LendOpenRequest request;
    unsigned port = 0, baud = 0;
    if (reader.Number(request.mode) != Field::Read || reader.Number(port) != Field::Read ||
        reader.Number(baud) != Field::Read || !FitsInt(port) || !FitsInt(baud))
        return std::nullopt;
    request.line.port = static_cast<int>(port);
    request.line.baud = static_cast<int>(baud);

    unsigned dataBits = 8, stopBits = 1, flow = 0;
    char parity = 'n';
    // A missing data-bits field leaves both defaults in place; a missing stop-bits field keeps 1.
    for (unsigned* field : {&dataBits, &stopBits}) {
        const Field read = reader.Number(*field);
        if (read == Field::Malformed)
            return std::nullopt;
        if (read == Field::Missing)
            break;
    }
    // A missing flow field keeps 0; only a malformed one fails the parse.
    if (reader.Letter(parity) == Field::Read && reader.Number(flow) == Field::Malformed)
        return std::nullopt;
    if (!FitsInt(dataBits) || !FitsInt(flow))
        return std::nullopt;
    request.line.dataBits = static_cast<int>(dataBits);
    request.line.stopBits = stopBits == 1 ? 1 : 2;
    request.line.parity = parity == 'e' || parity == 'o' ? parity : 'n';
    request.line.flow = static_cast<int>(flow);
    return request;
}

}  // namespace ZEL
