/*
 * Implements a reg-style command-line tool over the registry API. Run checks for a help request,
 * parses the arguments into Options (operation, root, subkey, value name, type, data, flags) and
 * hands them to Query, Add or Delete. Each of these opens or creates the key, writes to m_out or
 * m_err and returns the exit code. Every failure goes through Fail, which prints "ERROR: " and a
 * text and returns 1. FailureText prefers the store's own failure sentence to a text for the
 * result code. Without /f, overwrites and deletions first ask through Confirm, which reads an
 * answer line from m_in.
 */
#include "RegCommand.h"

#include <charconv>
#include <istream>
#include <optional>
#include <ostream>

#include "Registry.h"

namespace platform {

namespace {

// Used both for ERROR_FILE_NOT_FOUND and for a value name that enumeration did not find.
const char* const kNotFound = "The system was unable to find the specified registry key or value.";
const char* const kDone = "The operation completed successfully.";

// Why a call failed: the store's own sentence (its file and what is wrong) when the store was the cause, else
// what the result code says.
std::string FailureText(LONG result)
{
    // A non-empty store sentence wins over the result code, so a store failure shows the store's
    // file and reason rather than a generic text such as "Access is denied.".
    const std::string store = RegLastStoreFailure();
    if (!store.empty()) {
        return store;
    }
    switch (result) {
    case ERROR_FILE_NOT_FOUND:
        return kNotFound;
    case ERROR_KEY_DELETED:
        return "The registry key was deleted by another program meanwhile.";
    case ERROR_ACCESS_DENIED:
        return "Access is denied.";
    case ERROR_OUTOFMEMORY:
        return "Not enough memory.";
    // Any other code is shown by number, e.g. "(error 87)" for a code of 87.
    default:
        return "The registry refused the operation (error " + std::to_string(result) + ").";
    }
}

// What is wrong with a subkey path that the registry refuses as a key name.
std::string KeyNameFault(const std::string& subkey)
{
    if (!subkey.empty() && subkey.front() == '\\') {
        return "Invalid key name: it has an empty part (a backslash at its start or two in a row).";
    }
    // Walks the parts between backslashes, e.g. "Soft\\\\X": the first part ends at 4, the next
    // starts at 5 and ends at 5, so it is an empty part; a single trailing backslash ends the loop
    // without a fault.
    std::size_t start = 0;
    while (start < subkey.size()) {
        std::size_t end = subkey.find('\\', start);
        if (end == std::string::npos) {
            end = subkey.size();
        }
        if (end == start) {
            return "Invalid key name: it has an empty part (a backslash at its start or two in a row).";
        }
        if (end - start > kMaxKeyNameLength) {
            return "Invalid key name: a part of it is " + std::to_string(end - start) +
                   " characters long, and a key name holds at most " + std::to_string(kMaxKeyNameLength) + ".";
        }
        start = end + 1;
    }
    // No part is empty or too long, so the refusal has another reason and only the generic text is
    // given.
    return "Invalid key name.";
}

// Used by QueryTree when its walk goes deeper than kMaxKeyDepth.
std::string DamagedKeyText(const std::string& keyDisplay)
{
    return "The registry key " + keyDisplay + " is damaged: it lies below itself.";
}

// ASCII letters only; bytes of UTF-8 sequences are at least 0x80 and stay unchanged, so name
// matching ignores case for ASCII alone.
std::string Upper(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// "/v", "-V", ... for the switch word "v".
bool IsSwitch(const std::string& arg, const char* word)
{
    // The whole rest is compared, so "/ve" does not match "v"; size > 1 rejects a lone "/" or "-".
    return arg.size() > 1 && (arg[0] == '/' || arg[0] == '-') && Upper(arg.substr(1)) == Upper(word);
}

// Windows' "/?" and the forms a Linux user types.
bool IsHelpRequest(const std::string& arg)
{
    // "--help" is listed literally because IsSwitch would compare its rest "-HELP" with "HELP".
    return arg == "/?" || arg == "-?" || arg == "--help" || IsSwitch(arg, "help") || IsSwitch(arg, "h");
}

struct Root {
    const char* shortName;
    const char* longName;
    HKEY key;
};

// Run compares both names of each entry with the upper-cased text before the first backslash, e.g.
// "hkcu\\Software" gives "HKCU".
const Root kRoots[] = {
    {"HKLM", "HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    {"HKCU", "HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKCR", "HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
};

// An unlisted type is shown by its number, e.g. "REG_TYPE_5".
std::string TypeName(DWORD type)
{
    switch (type) {
    case REG_NONE:
        return "REG_NONE";
    case REG_SZ:
        return "REG_SZ";
    case 2:
        return "REG_EXPAND_SZ";
    case REG_BINARY:
        return "REG_BINARY";
    case REG_DWORD:
        return "REG_DWORD";
    case 7:
        return "REG_MULTI_SZ";
    case 11:
        return "REG_QWORD";
    default:
        return "REG_TYPE_" + std::to_string(type);
    }
}

std::string Hex(const std::vector<std::uint8_t>& data)
{
    // Two upper-case digits per byte, high nibble first: {0x0A, 0xFF} gives "0AFF"; empty data
    // gives empty text.
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (const std::uint8_t b : data) {
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text;
}

std::string FormatData(DWORD type, const std::vector<std::uint8_t>& data)
{
    // The text stops at the first zero byte, so the terminator that Add stores is not shown; data
    // with no zero byte is shown whole.
    if (type == REG_SZ) {
        std::string text;
        for (const std::uint8_t b : data) {
            if (b == 0) {
                break;
            }
            text += static_cast<char>(b);
        }
        return text;
    }
    // Little-endian: bytes 10 00 00 00 give 16, shown as "0x10" in lower-case hex; a REG_DWORD
    // whose data is not four bytes falls through to Hex.
    if (type == REG_DWORD && data.size() == 4) {
        const DWORD value = static_cast<DWORD>(data[0]) | static_cast<DWORD>(data[1]) << 8 |
                            static_cast<DWORD>(data[2]) << 16 | static_cast<DWORD>(data[3]) << 24;
        char buffer[16];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, 16).ptr;
        return "0x" + std::string(buffer, end);
    }
    return Hex(data);
}

std::string ValueLine(const std::string& name, DWORD type, const std::vector<std::uint8_t>& data)
{
    // The unnamed value is shown as "(Default)".
    const std::string shown = name.empty() ? "(Default)" : name;
    return "    " + shown + "    " + TypeName(type) + "    " + FormatData(type, data);
}

std::optional<DWORD> ParseDword(const std::string& text)
{
    int base = 10;
    std::string digits = text;
    // The prefix is taken only when a digit may follow: "0x1F" gives 31, while "0x" alone stays
    // base 10 and fails at the 'x'.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        base = 16;
        digits = digits.substr(2);
    }
    // A sign is refused outright, so "-1" or "0x+5" gives no value.
    if (digits.empty() || digits[0] == '-' || digits[0] == '+') {
        return std::nullopt;
    }
    DWORD value = 0;
    // A number too large for a DWORD gives result_out_of_range, and trailing characters such as
    // "12a" leave end short; both give no value.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::vector<std::uint8_t>> ParseHex(const std::string& text)
{
    // An odd count of digits is refused; empty text gives zero bytes, a valid empty binary value.
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        std::uint8_t b = 0;
        // Each pair is parsed on its own, so "0G" fails at the pair it is in.
        const auto [end, error] = std::from_chars(text.data() + i, text.data() + i + 2, b, 16);
        if (error != std::errc() || end != text.data() + i + 2) {
            return std::nullopt;
        }
        bytes.push_back(b);
    }
    return bytes;
}

}  // namespace

struct RegCommand::Options {
    std::string operation;
    HKEY root = nullptr;
    std::string subkey;
    std::string keyDisplay;   // the long root name and the subkey as typed (UTF-8)
    // Unset means the operation is on the key itself.
    std::optional<std::string> valueName;   // "" for /ve
    bool allValues = false;
    std::string type = "REG_SZ";
    // Unset when /d was not given; Add treats that as empty text.
    std::optional<std::string> data;   // as typed
    bool force = false;
    bool recursive = false;
};

// Returns 1 so that callers can end with return Fail(...).
int RegCommand::Fail(const std::string& message)
{
    m_err << "ERROR: " << message << "\n";
    return 1;
}

int RegCommand::Usage()
{
    m_out << "REG QUERY  KEY [/v NAME | /ve] [/s]\n"
             "REG ADD    KEY [/v NAME | /ve] [/t REG_SZ|REG_DWORD|REG_BINARY] [/d DATA] [/f]\n"
             "REG DELETE KEY [/v NAME | /ve | /va] [/f]\n"
             "\n"
             "  KEY    ROOT\\Subkey\\...   ROOT: HKLM, HKCU, HKCR (or HKEY_LOCAL_MACHINE, ...)\n"
             "  /v     a value by name; /ve the unnamed (default) value; /va every value of the key\n"
             "  /t     the type of the value to add (REG_SZ when not given)\n"
             "  /d     the data: text, a number (decimal or 0x-hex) or hex digit pairs\n"
             "  /f     no question before overwriting or deleting\n"
             "  /s     query the key and everything below it\n"
             "\n"
             "The store is in "
          << RegistryFolder() << " (set CNCSUITE_HOME to use another).\n";
    return 0;
}

// End of input or a read failure counts as No, so a run without /f and without an answer cancels.
// Only the first character counts: "yes" and "Y" agree, an empty line does not.
bool RegCommand::Confirm(const std::string& question)
{
    m_out << question << " (Yes/No)? " << std::flush;
    std::string answer;
    if (!std::getline(m_in, answer)) {
        return false;
    }
    return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

int RegCommand::Run(const std::vector<std::string>& args)
{
    // A help request anywhere wins, even after arguments that would be refused.
    for (const std::string& arg : args) {
        if (IsHelpRequest(arg)) {
            return Usage();
        }
    }
    const char* const syntax = "Invalid syntax.\nType \"REG /?\" for usage.";
    // At least the operation and the key are needed.
    if (args.size() < 2) {
        return Fail(syntax);
    }
    Options options;
    options.operation = Upper(args[0]);
    if (options.operation != "QUERY" && options.operation != "ADD" && options.operation != "DELETE") {
        return Fail(syntax);
    }

    const std::string& key = args[1];
    // The root is the text before the first backslash, or the whole key when there is none, e.g.
    // "HKLM" alone leaves the subkey empty and works on the root itself.
    const auto slash = key.find('\\');
    const std::string rootName = Upper(key.substr(0, slash));
    for (const Root& root : kRoots) {
        if (rootName == root.shortName || rootName == root.longName) {
            options.root = root.key;
            options.keyDisplay = root.longName;
        }
    }
    if (!options.root) {
        return Fail("Invalid key name.");
    }
    // "HKCU\\" gives an empty rest: the subkey stays empty and the display stays
    // "HKEY_CURRENT_USER".
    if (slash != std::string::npos) {
        const std::string rest = key.substr(slash + 1);
        options.subkey = rest;
        if (!rest.empty()) {
            options.keyDisplay += "\\" + rest;
        }
    }

    // Each switch is taken only for its own operations. /v and /ve are taken once between them. A
    // switch that needs an argument and has none falls to the syntax error, as does /t on QUERY.
    for (std::size_t i = 2; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasNext = i + 1 < args.size();
        if (IsSwitch(arg, "v") && hasNext && !options.valueName) {
            options.valueName = args[++i];
        } else if (IsSwitch(arg, "ve") && !options.valueName) {
            options.valueName = std::string();
        } else if (IsSwitch(arg, "va") && options.operation == "DELETE") {
            options.allValues = true;
        } else if (IsSwitch(arg, "t") && hasNext && options.operation == "ADD") {
            options.type = Upper(args[++i]);
        } else if (IsSwitch(arg, "d") && hasNext && options.operation == "ADD") {
            options.data = args[++i];
        } else if (IsSwitch(arg, "f") && options.operation != "QUERY") {
            options.force = true;
        } else if (IsSwitch(arg, "s") && options.operation == "QUERY") {
            options.recursive = true;
        } else {
            return Fail(syntax);
        }
    }
    // /va cannot be combined with /v or /ve.
    if (options.allValues && options.valueName) {
        return Fail(syntax);
    }

    if (options.operation == "QUERY") {
        return Query(options);
    }
    if (options.operation == "ADD") {
        return Add(options);
    }
    return Delete(options);
}

int RegCommand::Query(const Options& options)
{
    HKEY key = nullptr;
    // ERROR_INVALID_PARAMETER is taken as a refused key name, so KeyNameFault says which part is
    // wrong.
    if (const LONG opened = RegOpenKeyEx(options.root, options.subkey, &key); opened != ERROR_SUCCESS) {
        return Fail(opened == ERROR_INVALID_PARAMETER ? KeyNameFault(options.subkey) : FailureText(opened));
    }
    if (options.valueName) {
        // Found by enumeration, to show the name as it is stored.
        const std::string wanted = Upper(*options.valueName);
        std::string name;
        DWORD type = REG_NONE;
        std::vector<std::uint8_t> data;
        LONG result = ERROR_SUCCESS;
        bool found = false;
        // The loop stops at a match or at the first non-success code. ERROR_NO_MORE_ITEMS in
        // result means the list ended without a match.
        for (DWORD i = 0; !found && (result = RegEnumValue(key, i, &name, &type, &data)) == ERROR_SUCCESS; ++i) {
            found = Upper(name) == wanted;
        }
        RegCloseKey(key);
        if (!found) {
            // Any other code means the enumeration itself failed.
            return Fail(result == ERROR_NO_MORE_ITEMS ? kNotFound : FailureText(result));
        }
        m_out << "\n" << options.keyDisplay << "\n" << ValueLine(name, type, data) << "\n\n";
        return 0;
    }
    return QueryTree(key, options);
}

// One block per key: its path, its values; then its subkeys, as blocks (/s) or as paths. A key that cannot be
// read whole is named on standard error with the reason, the walk goes on with the others, and the command
// fails: nothing is left out without a word.
int RegCommand::QueryTree(HKEY key, const Options& options)
{
    // Each entry owns its open handle until that key's block is printed or the walk stops at a
    // damaged key.
    struct Pending {
        HKEY key;
        std::string display;
        int depth;
    };
    bool complete = true;
    // what: "The values of KEY after the last one shown", "KEY", ...
    const auto unreadable = [&](const std::string& what, LONG result) {
        m_err << "ERROR: " << FailureText(result) << " " << what << " could not be read.\n";
        complete = false;
    };
    // The first handle, opened by Query, is closed by this walk as well.
    std::vector<Pending> stack{{key, options.keyDisplay, 0}};
    while (!stack.empty()) {
        const Pending current = stack.back();
        stack.pop_back();
        // No real key lies this deep: the walk has come round to a key it passed, in a damaged store.
        if (current.depth > kMaxKeyDepth) {
            // Every handle still waiting is closed before failing.
            for (const Pending& left : stack) {
                RegCloseKey(left.key);
            }
            RegCloseKey(current.key);
            return Fail(DamagedKeyText(current.display));
        }
        m_out << "\n" << current.display << "\n";
        std::string name;
        DWORD type = REG_NONE;
        std::vector<std::uint8_t> data;
        LONG result = ERROR_SUCCESS;
        // Ends at the first non-success code; only ERROR_NO_MORE_ITEMS is a normal end, any other
        // is reported while the walk goes on.
        for (DWORD i = 0; (result = RegEnumValue(current.key, i, &name, &type, &data)) == ERROR_SUCCESS; ++i) {
            m_out << ValueLine(name, type, data) << "\n";
        }
        if (result != ERROR_NO_MORE_ITEMS) {
            unreadable("The values of " + current.display + " after the last one shown", result);
        }
        std::vector<Pending> children;
        for (DWORD i = 0; (result = RegEnumKeyEx(current.key, i, &name)) == ERROR_SUCCESS; ++i) {
            const std::string display = current.display + "\\" + name;
            // Without /s, subkeys are only listed by path, with a blank line before the first, and
            // no handles are opened.
            if (!options.recursive) {
                m_out << (i == 0 ? "\n" : "") << display << "\n";
                continue;
            }
            HKEY child = nullptr;
            const LONG opened = RegOpenKeyEx(current.key, name, &child);
            if (opened == ERROR_SUCCESS) {
                children.push_back({child, display, current.depth + 1});
            } else if (opened != ERROR_FILE_NOT_FOUND) {   // deleted by another program since it was listed
                unreadable(display, opened);
            }
        }
        if (result != ERROR_NO_MORE_ITEMS) {
            unreadable("The subkeys of " + current.display + " after the last one listed", result);
        }
        RegCloseKey(current.key);
        // Pushed in reverse so that the first child is popped next: A with children B and C prints
        // A, B and B's subtree, then C.
        stack.insert(stack.end(), children.rbegin(), children.rend());   // the first child is printed first
    }
    m_out << "\n";
    // An unreadable part makes the exit code 1 even though the rest was printed.
    return complete ? 0 : 1;
}

int RegCommand::Add(const Options& options)
{
    std::vector<std::uint8_t> bytes;
    DWORD type = REG_SZ;
    // A missing /d counts as empty: REG_SZ stores just the terminator, REG_DWORD stores 0, and
    // REG_BINARY stores zero bytes.
    const std::string data = options.data.value_or(std::string());
    if (options.type == "REG_SZ") {
        bytes.assign(data.begin(), data.end());
        bytes.push_back(0);
    } else if (options.type == "REG_DWORD") {
        const auto value = data.empty() ? std::optional<DWORD>(0) : ParseDword(data);
        if (!value) {
            return Fail("Invalid syntax. Specify valid numeric value for '/d'.");
        }
        type = REG_DWORD;
        // Little-endian, as FormatData reads it: 0x12345678 is stored as 78 56 34 12.
        bytes = {static_cast<std::uint8_t>(*value), static_cast<std::uint8_t>(*value >> 8),
                 static_cast<std::uint8_t>(*value >> 16), static_cast<std::uint8_t>(*value >> 24)};
    } else if (options.type == "REG_BINARY") {
        const auto value = ParseHex(data);
        if (!value) {
            return Fail("Invalid syntax. Specify hex digit pairs for '/d'.");
        }
        type = REG_BINARY;
        bytes = *value;
    } else {
        return Fail("Invalid syntax. Specify REG_SZ, REG_DWORD or REG_BINARY for '/t'.");
    }

    // Checked before the key is created, so an over-long name leaves no new key. The length is
    // std::string::size, so a UTF-8 name counts bytes.
    if (options.valueName && options.valueName->size() > kMaxValueNameLength) {
        return Fail("Invalid value name: it is " + std::to_string(options.valueName->size()) +
                    " characters long, and a value name holds at most " + std::to_string(kMaxValueNameLength) + ".");
    }

    HKEY key = nullptr;
    // The key is created even without /v or /ve; the command then only makes the key and reports
    // success.
    const LONG created = RegCreateKeyEx(options.root, options.subkey, &key);
    if (created != ERROR_SUCCESS) {
        return Fail(created == ERROR_INVALID_PARAMETER ? KeyNameFault(options.subkey) : FailureText(created));
    }
    LONG result = ERROR_SUCCESS;
    if (options.valueName) {
        // Only probes for the value; an error other than not-found stops the command before any
        // question.
        const LONG found = RegQueryValueEx(key, *options.valueName, nullptr, nullptr);
        if (found != ERROR_SUCCESS && found != ERROR_FILE_NOT_FOUND) {
            RegCloseKey(key);
            return Fail(FailureText(found));
        }
        const bool exists = found == ERROR_SUCCESS;
        const std::string shown = options.valueName->empty() ? "(Default)" : *options.valueName;
        if (exists && !options.force && !Confirm("Value " + shown + " exists, overwrite")) {
            RegCloseKey(key);
            m_out << "The operation was cancelled by the user.\n";
            return 1;
        }
        result = RegSetValueEx(key, *options.valueName, type, bytes.data(), bytes.size());
    }
    RegCloseKey(key);
    if (result != ERROR_SUCCESS) {
        return Fail(FailureText(result));
    }
    m_out << kDone << "\n";
    return 0;
}

int RegCommand::Delete(const Options& options)
{
    HKEY key = nullptr;
    if (const LONG opened = RegOpenKeyEx(options.root, options.subkey, &key); opened != ERROR_SUCCESS) {
        return Fail(opened == ERROR_INVALID_PARAMETER ? KeyNameFault(options.subkey) : FailureText(opened));
    }
    LONG result = ERROR_SUCCESS;
    if (options.valueName) {
        const std::string shown = options.valueName->empty() ? "(Default)" : *options.valueName;
        if (!options.force && !Confirm("Delete the registry value " + shown)) {
            RegCloseKey(key);
            m_out << "The operation was cancelled by the user.\n";
            return 1;
        }
        result = RegDeleteValue(key, *options.valueName);
    } else if (options.allValues) {
        if (!options.force && !Confirm("Delete all values under the registry key " + options.keyDisplay)) {
            RegCloseKey(key);
            m_out << "The operation was cancelled by the user.\n";
            return 1;
        }
        std::vector<std::string> names;
        std::string name;
        DWORD i = 0;
        // Names are gathered first and deleted afterwards, so that deletions cannot shift the
        // indices of the enumeration.
        while ((result = RegEnumValue(key, i, &name, nullptr)) == ERROR_SUCCESS) {
            names.push_back(name);
            ++i;
        }
        if (result == ERROR_NO_MORE_ITEMS) {
            result = ERROR_SUCCESS;
        }
        // Stops at the first failed deletion; values deleted before it stay deleted.
        for (const std::string& each : names) {
            if (result == ERROR_SUCCESS) {
                result = RegDeleteValue(key, each);
            }
        }
    } else {
        // The opening only served to report a missing key or a bad name first; RegDeleteTree works
        // from the root and the subkey path.
        RegCloseKey(key);
        key = nullptr;
        // An empty subkey or one made only of backslashes names the root itself, and it is refused
        // before any question.
        if (options.subkey.find_first_not_of('\\') == std::string::npos) {
            return Fail("Invalid key name.");   // a whole hive is not deleted
        }
        if (!options.force && !Confirm("Permanently delete the registry key " + options.keyDisplay)) {
            m_out << "The operation was cancelled by the user.\n";
            return 1;
        }
        result = RegDeleteTree(options.root, options.subkey);
    }
    // The key is null only on the key-deletion path, which has already closed it.
    if (key) {
        RegCloseKey(key);
    }
    if (result != ERROR_SUCCESS) {
        return Fail(FailureText(result));
    }
    m_out << kDone << "\n";
    return 0;
}

}  // namespace platform
