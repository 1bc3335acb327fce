#pragma once
// An INI-style text file held in memory: read once, asked and changed by section and key, written back whole.
// It is the one reader of the job tools' project files: every program that reads one reads it through this
// class, so that all of them take the same value from the same file. The rules of the text:
// - Lines end in CR LF, LF or CR alone; a Ctrl-Z ends the text; a UTF-8 byte-order mark in front is passed over
//   (and written again). Blanks around a line, a name and a value do not count.
// - "[name]" heads a section; a comment after the closing bracket ("[Hpgl] ; pen table") belongs to no name.
// - "key = value": a value is cut at a comment, a ";" at its start or after a blank ("Pen1 = 7 ; seven" is 7),
//   and one pair of quotes around it is taken off ("\"7\"" is 7, "\"a ; b\"" is a ; b).
// - Other lines ("#" comments, lines without a key) are read by nobody and kept as they stand.
// - Section and key names compare without regard to case. Sections and keys of one name may occur more than
//   once and are kept apart, in file order: a lookup takes the first key of every matching section, and the
//   last section that has it wins. A change goes to that very key, the one every reader reads; a key that no
//   section has goes to the last section of that name.
// Saving writes every line it did not change as it stood (a hand-kept file keeps its spacing), a changed or new
// key as "key = value" with its comment, and keeps comment lines where they stood and what follows a Ctrl-Z.
// Every line ends as the file's first line did (CR LF, LF or CR); a new file gets CR LF.
// A save to the file that was loaded reads it again under a lock that every save takes and makes this object's
// changes on what it holds now, so that a change another program saved since the load is kept.

#include "FileUpdateLock.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class CIniFile {
public:
    // Receives the messages the file shows the user ("PARSE ERROR: ...", "Error on file ..."). The
    // interactive programs show them in a message box; the converters, which run unattended, log them.
    using Reporter = std::function<void(const std::string& message)>;

    CIniFile() = default;
    explicit CIniFile(Reporter reporter) : m_reporter(std::move(reporter)) {}

    // Empties the object and reads the file (any line ends). A UTF-8 byte-order mark in front is passed over
    // and written again by Save, so that an editor's "UTF-8 with BOM" file keeps its form. False when the file cannot be opened; the path
    // is remembered either way for a later Save with an empty path. Key lines before the first section are
    // dropped with one "PARSE ERROR" message for the whole file, however many there are.
    bool Load(std::string path);
    // As Load, of the bytes already read from the file at `path` (one reading handed to several readers, so that
    // all of them read the same version). False, with LoadError() EILSEQ, for bytes Load would refuse.
    bool LoadBytes(std::string path, const std::string& bytes);

    // Why the last Load returned false: the system's error number, ENOENT when the file does not exist (a
    // caller may then start from defaults) and another (EACCES, EISDIR, EIO...) when it exists but cannot be
    // read; EINVAL for a FIFO or device (refused unopened), EILSEQ for a file that is not text of the kind read
    // here (UTF-16, NUL bytes, binary data). 0 after a Load that read the file.
    int LoadError() const { return m_loadError; }
    // The reason as the user reads it after "Error on file NAME: ", when the last Load returned false.
    const std::string& LoadFailure() const { return m_loadFailure; }
    // Whether the last Load read a file that holds no text at all (no byte, or only blanks and line ends).
    bool LoadedEmpty() const { return m_loadedEmpty; }
    // Whether the last Load read a file that held at least one key.
    bool LoadedKeys() const { return m_loadedKeys; }

    // Why a save onto a file that held keys when it was read, and is empty now, is refused: a text editor's
    // save empties the file before it writes it, and the keys saved onto that moment would be all it kept.
    static constexpr const char* kEmptiedSinceRead =
        "it held settings when it was read and is empty now (another program may be writing it). Nothing was "
        "saved: save again when that program has written it";

    // Writes every section (an empty path: the path of the last Load). The old file is replaced only once the
    // new one is completely written; on failure it stays whole, the reporter gets the message and the result
    // is false. A file that Load would refuse (not text of the kind read here, not a regular file) is never
    // written over. Saved to the path it was loaded from, the file as it is now gets this object's changes since the
    // load (the setters' keys and the sections deleted), under a lock of the file's folder that every save holds,
    // and the object then holds the merged file; a file that is gone meanwhile gets the object whole. A lock that
    // another program keeps on the folder longer than FileUpdateLock's patience refuses the save, with the folder
    // named. A file that held keys when it was loaded and is empty now is not saved onto (kEmptiedSinceRead); the
    // changes stay in the object for another save.
    bool Save(std::string path);

    // What an Update's change makes of the file.
    enum class UpdateStep { kWrite, kUnchanged, kRefused };
    using UpdateChange = std::function<UpdateStep(CIniFile& now, std::string& refusal)>;
    // Reads the file again under the lock every save takes, lets `change` make its changes on the file as it is
    // at that moment and writes it back: a change that depends on what the file holds now (a table to which
    // another program added a row since this one read it) is made on that, and no save comes in between. A file
    // that does not exist starts empty (LoadError() ENOENT); one that cannot be read is refused. The change may
    // refuse with a reason or leave the file untouched. False, with "Error on file NAME: REASON" reported, when
    // the file could not be read or written or the change refused, or when another program keeps the folder
    // locked longer than the patience (the folder named, as by Save); the file is then not read or changed.
    bool Update(std::string path, const UpdateChange& change);

    // How long Save and Update wait for a folder another program keeps locked (FileUpdateLock's patience unless
    // set; tests set it shorter).
    void SetLockPatience(std::chrono::milliseconds patience) { m_lockPatience = patience; }

    int GetInt(std::string section, std::string key, int defaultValue) const;
    std::string GetString(std::string section, std::string key, std::string defaultValue) const;
    double GetDouble(std::string section, std::string key, double defaultValue) const;

    // Line ends and zero bytes are taken out of the section, key and value: they would split the written line
    // and could forge keys or sections.
    void SetInt(std::string section, std::string key, int value);
    void SetString(std::string section, std::string key, std::string value);
    void SetDouble(std::string section, std::string key, double value);

    void DeleteSection(std::string section);
    // Removes every key of that name from every section of that name.
    void DeleteKey(std::string section, std::string key);
    bool SectionExists(std::string section) const;
    // The key names of every section of that name, in file order (a name may repeat).
    std::vector<std::string> KeyNames(std::string section) const;
    void Clear();

    // The file's bytes as Save writes them.
    std::string Serialize() const;

private:
    // A key line, or (isKey false) a line that no lookup reads, kept as it stood.
    struct Entry {
        std::string key;      // for a line no lookup reads: the line as it stood
        std::string value;
        std::string comment;  // from its ";" on, written after the value
        bool isKey = true;
        std::string line;     // a key line as it stood; empty once its value is changed, or for a new key
    };
    struct Section {
        std::string name;
        std::string comment;  // after the header's closing bracket
        std::vector<Entry> entries;
        std::string line;     // the header as it stood; empty for a new section
    };

    struct ParseState {
        Section* current = nullptr;
        bool reportedStrayKey = false;
    };

    // A setter's or DeleteSection's change, made again on the file as it is at the save.
    struct Change {
        std::string section;
        std::string key;
        std::string value;
        bool deletesSection = false;
        bool deletesKey = false;
    };

    void Parse(const std::string& bytes);
    void ParseLine(std::string_view line, ParseState& state);
    bool HoldsKeys() const;
    // The bytes to save to the loaded file: this object's changes made on what it holds now. False with the
    // message reported when it exists but cannot be read.
    bool MergeWithFile(const std::string& path, CIniFile& merged) const;
    // Whether a save that does not merge may replace the file there; false with the message reported.
    bool MayWriteOver(const std::string& path) const;
    // The key a lookup reads: the first of its name in the last matching section that has one.
    const Entry* FindEntry(const std::string& section, const std::string& key) const;
    Entry* FindEntry(const std::string& section, const std::string& key);
    const std::string* FindValue(const std::string& section, const std::string& key) const;
    void Report(const std::string& message) const;
    // Whether the folder lock stayed with another program (the save is refused, with the folder named).
    bool RefusedForTheLock(const std::string& path, const FileUpdateLock& lock) const;

    std::vector<std::string> m_leadingComments;  // before the first section
    std::vector<Section> m_sections;
    std::string m_path;
    int m_loadError = 0;
    std::string m_loadFailure;
    bool m_loadedEmpty = false;
    bool m_loadedKeys = false;
    bool m_utf8Bom = false;
    std::string m_lineEnd = "\r\n";  // the file's own: CR LF, LF or CR, as its first line ends
    std::string m_tail;  // from the first Ctrl-Z on: read by nobody, written back as it was
    std::vector<Change> m_changes;  // since the load
    bool m_wholeFile = true;        // no load, or Clear since: the object is the file's whole contents
    Reporter m_reporter;
    std::chrono::milliseconds m_lockPatience = FileUpdateLock::kPatience;
};
