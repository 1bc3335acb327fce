#pragma once
// What OK in an import options dialog came to: accepted (the dialog closes) or refused (it stays open). The
// message, when not empty, is shown either way: the reason of a refusal, or a notice about a part that could
// not be saved although the rest was.

#include <string>

struct ImportOptionsOutcome {
    bool accepted = false;
    std::string message;

    static ImportOptionsOutcome Refused(std::string why) { return {false, std::move(why)}; }
    static ImportOptionsOutcome Accepted(std::string notice = {}) { return {true, std::move(notice)}; }
};
