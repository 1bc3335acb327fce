#pragma once
// Reading a settings text file (an INI file such as a project file) that the job tools read and may write back.
// Only a regular file holding text of the kind they read is taken: ANSI (Windows-1252) or UTF-8 text, lines
// ending in CR LF, LF or CR, a Ctrl-Z ending the text. Anything else is refused with the reason, so that no
// reader takes such a file for one without settings and no writer replaces it with the little it understood:
// - a FIFO, device or socket is refused before it is opened (opening a FIFO would wait for a writer);
// - UTF-16 text (with or without a byte-order mark), NUL bytes or other control bytes in the text are refused;
// - what follows the first Ctrl-Z is no text any reader reads and is not looked at.
// A file that a save is writing in place is never taken half-written: the read waits for the save's lock
// (FileContentLock), and a file that changes while it is read (a writer that takes no lock) is read again.
// A text editor's save empties the file, then writes it (vim, nano): a file found empty right after it changed
// is watched until the editor's text is in it, or until it has stayed empty long enough to be empty indeed.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

class TextFileReading {
public:
    // No settings file is larger; one that is is refused unread.
    static constexpr std::size_t kMaxBytes = 16 * 1024 * 1024;
    // How long a read waits for a save writing the file in place; such a save of the largest file takes well
    // under a second.
    static constexpr std::chrono::milliseconds kWriterPatience{10000};
    // How often a file that changes while it is read is read again before the read gives up.
    static constexpr int kMostReadings = 20;
    // How long a file found empty right after a change is watched for the text a writer puts into it. An
    // editor writes within milliseconds of emptying the file; a file empty this long after its change is empty.
    static constexpr std::chrono::milliseconds kSettleTime{200};
    // A file whose time of change is older than this was not emptied by a save under way.
    static constexpr std::chrono::milliseconds kLatelyChanged{2000};

    // Reads the file. Read() tells whether it was taken; otherwise Error() and Reason() say why.
    static TextFileReading Read(const std::string& path, std::size_t maxBytes = kMaxBytes);

    // Why these bytes are not text of the kind the readers take; empty when they are.
    static std::string ContentFault(std::string_view bytes);

    // Whether the bytes hold no text at all: nothing but blanks and line ends before the first Ctrl-Z (a UTF-8
    // byte-order mark aside).
    static bool HoldsNoText(std::string_view bytes);

    bool Taken() const { return m_error == 0; }
    // The system's error number: ENOENT when the file does not exist, EACCES, EISDIR, ... ; EINVAL for a file
    // that is not a regular file, EILSEQ for one that is not such text, EFBIG for one above the limit. 0 when
    // the file was taken.
    int Error() const { return m_error; }
    // The reason as the user reads it after "Error on file NAME: ": the system's text, or what is wrong with
    // the file. Empty when the file was taken.
    const std::string& Reason() const { return m_reason; }
    // The file's bytes, when it was taken.
    const std::string& Bytes() const { return m_bytes; }
    std::string TakeBytes() { return std::move(m_bytes); }

private:
    TextFileReading() = default;
    void Refuse(int error, std::string reason);
    void Fail(int error);
    void TooLarge(std::size_t maxBytes);
    bool ReadSettled(int fd, std::size_t maxBytes, std::string& bytes);
    bool ReadAll(int fd, std::size_t maxBytes, std::string& bytes);
    // Watches the file for `patience` from the version `seen`; true as soon as it changes.
    static bool ChangesWithin(int fd, const struct stat& seen, std::chrono::milliseconds patience);

    int m_error = 0;
    std::string m_reason;
    std::string m_bytes;
};
