#pragma once
// What the station makes of the controller's end-of-job report and of its tool times: the completion code's
// status text and letter, a scanner that finds the report in the bytes of successive reads, and the time
// texts of the main dialog.

#include <optional>
#include <string>

namespace serialmark {

struct Completion {
    std::string status;   // the job file's Log status
    char letter = '?';    // the local log's Status
};

Completion CompletionFor(char code);

// Finds the end report, 0x06 'E' and the code character, in the bytes of successive reads, whatever the reads
// split and whatever comes between the report's bytes. While a part runs the station asks for the second status
// byte, and the controller answers at once, also between the two writes of a split report: each answer is two
// bytes, the status byte and a 0x00 padding byte (NUL bytes reach the reader while the watch runs). So a NUL
// never belongs to the report, and a byte followed by an odd count of NUL bytes is a status byte, not the
// report's: 'E' 0x00 0x00 '0' is the letter, an answer 00 00 and the code, while 'E' 0x00 'E' '0' is an answer
// with the status byte 'E' before the letter. Any other byte between 0x06 and 'E' means the 0x06 began no
// report; a new 0x06 starts the report again.
//
// A byte that ends a read may still get its padding with the next one: it is settled by the bytes that follow,
// or by a read that brings nothing (the line is quiet, every answer is whole), so a code that ends a read is
// taken one poll later.
class EndReportScanner {
public:
    // The code when this read completes a report; none otherwise.
    std::optional<char> Feed(const std::string& bytes);
    void Reset();

private:
    enum class Stage { Waiting, Begun, Lettered };   // before the 0x06, after it, after its 'E'

    // The held byte is the controller's own (not a status byte): the report goes on with it.
    std::optional<char> Settle();
    std::optional<char> Take(char byte);

    Stage m_stage = Stage::Waiting;
    std::optional<char> m_held;   // the last byte after the 0x06, until the NUL bytes after it tell what it is
    int m_nulsAfterHeld = 0;
};

// "%02d:%02d" of the minutes and seconds within the hour (whole hours dropped).
std::string MinutesSeconds(long seconds);
// "%03d:%02d:%02d" hours, minutes and seconds.
std::string HoursMinutesSeconds(long seconds);

}  // namespace serialmark
