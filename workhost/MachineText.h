#pragma once
// The machine and its pendant read and write Windows-1252; WorkHost's names, files and settings are UTF-8. Every
// text crossing the link is turned here, so that a name reaches the pendant as the letters it shows and comes back
// as the name of the file it stands for.
//
// A character Windows-1252 has no byte for goes to the machine as '?', as Windows sends such a character: the
// pendant shows where it stands, and the file is still run when chosen from a page, which names it by its entry.
// A byte that is no UTF-8 (a name some other system wrote in a code page) is already a machine byte and goes as it
// is, one character wide.

#include <cstddef>
#include <string>
#include <string_view>

namespace machinetext {

// The bytes the machine is sent for a host text.
std::string ToMachine(std::string_view hostText);

// The host's text for bytes the machine sent.
std::string FromMachine(std::string_view machineText);

// How many characters the machine shows for a host text (the length of ToMachine's result).
std::size_t Length(std::string_view hostText);

// The host text cut after `characters` machine characters, never inside a letter.
std::string Prefix(std::string_view hostText, std::size_t characters);

// The host text with blanks appended up to `characters` machine characters.
std::string PaddedTo(std::string hostText, std::size_t characters);

}  // namespace machinetext
