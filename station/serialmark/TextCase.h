#pragma once
// Upper case as the station's entry fields make it: user IDs and passwords are entered in upper case, in any
// script ("jörg" is JÖRG, "иван" ИВАН), whatever locale the program runs in. Each character maps to one
// character (ß stays ß); bytes that are no UTF-8 are kept as they are.

#include <string>

namespace serialmark {

std::string UpperCaseEntry(const std::string& text);

// Whether two user IDs name the same user: equal once both are in upper case. An ID stored before the fields
// upper-cased every script ("JöRG") is so still found by what is typed now ("JÖRG").
bool SameUserId(const std::string& a, const std::string& b);

}  // namespace serialmark
