#pragma once
// The words of one G&M code line after its command word: letters with their numbers, and the text of a C
// word. The dialect is strict: whatever it does not take fails the line with a reason that names the word,
// because a guessed reading moves the machine somewhere the program never said.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class CncWords {
public:
    // Parses `line` for the command `command` ("G02"), which takes the letters `allowed` (each at most once).
    // Refused, with Refusal() naming the word: a letter the command does not take (a second G or M word
    // too), a lower-case letter, a letter without a number, a malformed number, a number beyond the range a
    // job may carry, a letter given twice, "(" and any other character that is neither blank nor a word.
    // A "//" comment ends the words; a C word takes the rest of the line as its text.
    bool Parse(std::string_view command, std::string_view allowed, std::string_view line);
    const std::string& Refusal() const { return m_refusal; }

    // The value of a letter that was given.
    bool Get(char letter, double& value) const;
    bool Given(char letter) const;
    bool Empty() const { return m_given == 0 && !m_cGiven; }
    bool CGiven() const { return m_cGiven; }
    const std::string& CText() const { return m_cText; }
    void Clear();

private:
    bool Refuse(std::string reason);
    // Reads the number of `letter` from `at` (blanks before it are passed over) and moves `at` past it.
    bool ReadNumber(char letter, std::string_view line, std::size_t& at);

    // By letter, A to Z: every line is read through here, and a copy of a line's words is kept for the
    // look-ahead, so they hold no memory of their own.
    std::array<double, 26> m_values{};
    std::uint32_t m_given = 0;  // bit k: letter 'A' + k
    std::string m_cText;
    bool m_cGiven = false;
    std::string m_refusal;
};
