/*
 * Runs one script line against a simulator. Run takes the first blank-separated word as the
 * command and the unescaped rest as its argument text. It handles most commands itself and passes
 * firmware and fault commands to RunFirmware, and operator-at-the-pendant commands to RunPendant.
 * Every change to the machine goes through a lambda given to simulator.With, whose return value
 * those lambdas can pass back out. Only plain text and dropping the connection go through the
 * simulator directly, and every path ends in a Done, Quit, Unknown or BadArgument outcome.
 */
#include "RqSimScript.h"

#include <charconv>
#include <chrono>
#include <fstream>
#include <iterator>
#include <vector>

namespace sim {

namespace {

// Gives a hex digit's value in either case, or -1 for any other character, so callers can test
// both digits before combining them.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The data bytes of one frame of a digitize run.
constexpr std::size_t kDigitizeFrameSize = 256;

// Succeeds only when the whole text is a base-10 int: "12" passes, while "12x", "" and "1.5" fail
// because from_chars stops early or reads nothing.
bool ParseInt(const std::string& text, int& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Like ParseInt but unsigned, so a leading minus sign fails as well.
bool ParseSize(const std::string& text, std::size_t& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// The first most-1 blank-separated words, then the rest of the text as the last word.
std::vector<std::string> Words(const std::string& text, std::size_t most) {
    std::vector<std::string> words;
    std::size_t from = 0;
    while (words.size() + 1 < most) {
        std::size_t blank = text.find(' ', from);
        if (blank == std::string::npos) break;
        words.push_back(text.substr(from, blank - from));
        from = blank + 1;
    }
    words.push_back(text.substr(from));
    return words;
}

// Expects 0 to 99: 7 gives "07". The browse numbers reaching it are already limited to 1 to 99.
std::string TwoDigits(int number) {
    return std::string(1, static_cast<char>('0' + number / 10)) + static_cast<char>('0' + number % 10);
}

}  // namespace

// Commands of the machine's identity, its modules and the firmware faults.
RqSimScript::Outcome RqSimScript::RunFirmware(const std::string& command, const std::string& rest,
                                              RqMachineSimulator& simulator) {
    int number = 0;
    if (command == "family" || command == "memory" || command == "infotext" || command == "boottext") {
        // boottext alone accepts an empty text; the other three need a value.
        if (rest.empty() && command != "boottext") return Outcome::BadArgument;
        simulator.With([&](RqMachine& m) {
            if (command == "family") m.Firmware().SetFamily(rest);
            if (command == "memory") m.Firmware().SetMemoryCode(rest);
            if (command == "infotext") m.Firmware().SetInfoText(rest);
            if (command == "boottext") m.SetBootText(rest);
        });
    } else if (command == "module") {
        // The layout is name, number, version and optional data. Limiting it to 4 words keeps
        // blanks inside the data, so "spindle 3 1.2 a b" has data "a b".
        std::vector<std::string> words = Words(rest, 4);
        RqModule module;
        if (words.size() < 3 || words[0].empty() || !ParseInt(words[1], number)) return Outcome::BadArgument;
        module.name = words[0];
        module.number = number;
        module.version = words[2];
        if (words.size() == 4) module.data = words[3];
        simulator.With([&](RqMachine& m) { m.Firmware().PutModule(module); });
    } else if (command == "erase") {
        // EraseModule's result comes back through With, so erasing a name it refuses gives
        // BadArgument.
        if (!simulator.With([&](RqMachine& m) { return m.Firmware().EraseModule(rest); })) return Outcome::BadArgument;
    } else if (command == "features") {
        if (!ParseInt(rest, number)) return Outcome::BadArgument;
        simulator.With([&](RqMachine& m) { m.Firmware().SetFeatures(number); });
    } else if (command == "rebootdelay") {
        if (!ParseInt(rest, number) || number < 0) return Outcome::BadArgument;
        simulator.With([&](RqMachine& m) { m.Firmware().SetRebootDelay(std::chrono::milliseconds(number)); });
    } else if (command == "stopack") {
        std::size_t bytes = 0;
        // Takes "off" or a byte count with no sign. "off" empties the optional limit; a number
        // sets it.
        if (rest != "off" && !ParseSize(rest, bytes)) return Outcome::BadArgument;
        simulator.With([&](RqMachine& m) {
            auto& after = m.Firmware().FaultSettings().stopAcknowledgingAfter;
            if (rest == "off") {
                after.reset();
            } else {
                after = bytes;
            }
        });
    } else {
        // Only the fault command reaches this branch, in the form "fault NAME on|off". With 2
        // words at most, "noprompt on x" puts "on x" in words[1] and is refused.
        std::vector<std::string> words = Words(rest, 2);
        if (words.size() != 2 || (words[1] != "on" && words[1] != "off")) return Outcome::BadArgument;
        bool on = words[1] == "on";
        // The lambda's outcome is returned as is, so an unknown fault name is BadArgument and
        // changes no setting.
        return simulator.With([&](RqMachine& m) {
            RqFirmware::Faults& faults = m.Firmware().FaultSettings();
            if (words[0] == "noprompt") {
                faults.noPromptAfterNoInit = on;
            } else if (words[0] == "refusestore") {
                faults.refuseEveryStore = on;
            } else if (words[0] == "noidentity") {
                faults.noIdentityReply = on;
            } else if (words[0] == "nofamily") {
                faults.noFamilyInReply = on;
            } else {
                return Outcome::BadArgument;
            }
            return Outcome::Done;
        });
    }
    return Outcome::Done;
}

std::string RqSimScript::Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A backslash that is the last character is kept as a plain backslash.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out.push_back(text[i]);
            continue;
        }
        // i moves onto the escape letter here; the loop's ++i then steps past it.
        char c = text[++i];
        switch (c) {
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'x':
            // Needs two hex digits after the x: "\x41" becomes 'A'. "\x4" at the end of the text
            // keeps "\x" as text and then copies the 4 as an ordinary character.
            if (i + 2 < text.size() + 0 && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
                out.push_back(static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2])));
                i += 2;
            } else {
                out += "\\x";
            }
            break;
        // Any other escaped character stands for itself, which is how "\\" gives one backslash; an
        // unknown escape such as "\q" gives just 'q'.
        default: out.push_back(c); break;
        }
    }
    return out;
}

// The operator at the pendant: a browse start, a key, any start code, and the next job's completion code.
RqSimScript::Outcome RqSimScript::RunPendant(const std::string& command, const std::string& rest,
                                             RqMachineSimulator& simulator) {
    const std::string ack(1, '\x06');
    std::string message;
    if (command == "browse") {
        std::vector<int> numbers;
        std::size_t from = 0;
        // Extra blanks give empty words, which are skipped. Each real word must be a whole number
        // from 1 to 99, or the command fails.
        while (from < rest.size()) {
            std::size_t blank = rest.find(' ', from);
            std::string word = rest.substr(from, blank == std::string::npos ? std::string::npos : blank - from);
            int number = 0;
            if (!word.empty() && (!ParseInt(word, number) || number < 1 || number > 99)) return Outcome::BadArgument;
            if (!word.empty()) numbers.push_back(number);
            if (blank == std::string::npos) break;
            from = blank + 1;
        }
        // The count of numbers picks the start code. None gives S0. Two (rows, columns) give S1:
        // "browse 2 3" sends ACK "S10203". Three give S6, with the width last.
        if (numbers.empty()) {
            message = ack + "S0";
        } else if (numbers.size() == 2) {
            message = ack + "S1" + TwoDigits(numbers[0]) + TwoDigits(numbers[1]);
        } else if (numbers.size() == 3 && numbers[2] >= 4) {
            message = ack + "S6" + TwoDigits(numbers[0]) + TwoDigits(numbers[1]) + TwoDigits(numbers[2]);
        } else {
            return Outcome::BadArgument;
        }
    } else if (command == "key") {
        int key = 0;
        if (!ParseInt(rest, key) || key < 0 || key > 999) return Outcome::BadArgument;
        // A key from 0 to 999 is sent as '#' and its decimal digits, for example "key 24" sends
        // "#24".
        message = "#" + std::to_string(key);
    } else if (command == "start") {
        std::size_t blank = rest.find(' ');
        std::string code = rest.substr(0, blank);
        if (code.size() != 1) return Outcome::BadArgument;
        // The code must be a single character. Whatever follows the first blank is appended with
        // no separator, so "start 1 0203" sends ACK "S10203".
        message = ack + "S" + code + (blank == std::string::npos ? std::string() : rest.substr(blank + 1));
    } else {
        // This is the end command: its single character is stored for the next job's completion
        // and nothing is sent now.
        if (rest.size() != 1) return Outcome::BadArgument;
        simulator.With([&](RqMachine& m) { m.SetNextEndCode(rest[0]); });
        return Outcome::Done;
    }
    simulator.With([&](RqMachine& m) { m.SendPendant(message); });
    return Outcome::Done;
}

RqSimScript::Outcome RqSimScript::Run(const std::string& line, RqMachineSimulator& simulator) {
    std::size_t blank = line.find(' ');
    std::string command = line.substr(0, blank);
    // Only the argument text is unescaped; the command word never is. A line with no blank gets an
    // empty argument.
    std::string rest = blank == std::string::npos ? std::string() : Unescape(line.substr(blank + 1));
    int number = 0;
    // Covers an empty line and a line that starts with a blank, since that blank gives an empty
    // command; both do nothing.
    if (command.empty()) return Outcome::Done;
    if (command == "quit") return Outcome::Quit;
    if (command == "text") {
        simulator.Send(rest);
    } else if (command == "pendant") {
        simulator.With([&](RqMachine& m) { m.SendPendant(rest); });
    } else if (command == "frame") {
        if (rest.empty()) return Outcome::BadArgument;
        // The argument goes out between a leading 0xAD byte and a trailing 0xAC byte.
        simulator.Send(std::string(1, '\xAD') + rest + '\xAC');
    } else if (command == "reset") {
        simulator.With([&](RqMachine& m) { m.SendReset(rest); });
    } else if (command == "sleep") {
        simulator.With([](RqMachine& m) { m.RequestSleep(); });
    } else if (command == "wake") {
        simulator.With([](RqMachine& m) { m.RequestWakeup(); });
    } else if (command == "refuse") {
        std::size_t gap = rest.find(' ');
        // The number before the first blank must be non-zero, because 0 is what accept sets. Any
        // text after that blank is the reason, and it may be empty.
        if (!ParseInt(rest.substr(0, gap), number) || number == 0) return Outcome::BadArgument;
        std::string reason = gap == std::string::npos ? std::string() : rest.substr(gap + 1);
        simulator.With([&](RqMachine& m) { m.SetValidation(number, reason); });
    } else if (command == "accept") {
        simulator.With([](RqMachine& m) { m.SetValidation(0, {}); });
    } else if (command == "mode") {
        if (!ParseInt(rest, number) || (number != 2 && number != 3)) return Outcome::BadArgument;
        simulator.With([&](RqMachine& m) { m.SetMode(static_cast<short>(number)); });
    } else if (command == "runtime") {
        if (!ParseInt(rest, number) || number < 0) return Outcome::BadArgument;
        simulator.With([&](RqMachine& m) { m.SetJobRunTime(std::chrono::milliseconds(number)); });
    } else if (command == "jobtime") {
        if (rest.empty()) return Outcome::BadArgument;
        simulator.With([&](RqMachine& m) { m.SetJobTime(rest); });
    } else if (command == "table") {
        // A 0x04 byte is appended to the table text before it is stored.
        simulator.With([&](RqMachine& m) { m.SetPrejobTable(rest + "\x04"); });
    } else if (command == "silent") {
        if (rest != "on" && rest != "off") return Outcome::BadArgument;
        simulator.With([&](RqMachine& m) { m.SetSilent(rest == "on"); });
    } else if (command == "family" || command == "module" || command == "erase" || command == "features" ||
               command == "memory" || command == "infotext" || command == "boottext" || command == "rebootdelay" ||
               command == "fault" || command == "stopack") {
        return RunFirmware(command, rest, simulator);
    } else if (command == "browse" || command == "key" || command == "start" || command == "end") {
        return RunPendant(command, rest, simulator);
    } else if (command == "digitize") {
        std::vector<std::string> words = Words(rest, 3);
        // The layout is a one-character code, then a name, then a file path. Because there are at
        // most 3 words, the path may contain blanks.
        if (words.size() != 3 || words[0].size() != 1 || words[1].empty()) return Outcome::BadArgument;
        // An unreadable file is reported as BadArgument before anything reaches the machine.
        std::ifstream in(words[2], std::ios::binary);
        if (!in) return Outcome::BadArgument;
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The start, the data in frames of kDigitizeFrameSize bytes and the end are all issued
        // inside a single With call, in that order.
        simulator.With([&](RqMachine& m) {
            m.SendDigitizeStart(words[0][0], words[1]);
            m.SendDigitizeData(data, kDigitizeFrameSize);
            m.SendDigitizeEnd();
        });
    } else if (command == "drop") {
        simulator.DropConnection();
    } else {
        return Outcome::Unknown;
    }
    return Outcome::Done;
}

}  // namespace sim
