#pragma once
// The job file-type table: which extensions are native jobs, CNC files, HPGL plots, raster images, files sent
// as they are, and drawings. The first five lists are the user's settings in the registry; the drawing list
// holds "dxf" and "dwg" only when the project file has a [DXF] section.

#include "CIniFile.h"
#include "JobFileType.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {
struct HKEY__;
}

class CJobFileTypes {
public:
    // The registry key (under HKEY_CURRENT_USER) of the five lists, and the value of the G-code list.
    static constexpr const char* kRegistryKey = "Software\\Quorvanta";
    static constexpr const char* kCncValue = "CNCExtension";

    // Loads the registry lists, without a project file.
    CJobFileTypes();
    virtual ~CJobFileTypes() = default;

    // Rebuilds every list; with a project file, the drawing list follows its [DXF] section.
    void Load(const std::optional<std::string>& projectFile);

    // The type of an extension given without its dot (letter case ignored); the lists are tried in the order
    // native, binary, CNC, raster, HPGL, drawing, so an extension in two lists takes the first one's type.
    JobFileType GetFileType(const std::string& ext) const;

    // Whether the extension is in the binary list, whatever other list also holds it.
    bool IsBinary(const std::string& ext) const;

    // A file's extension as the lists hold it: the text after the last "." of its name (never of a folder),
    // blanks trimmed, in lower case; empty when the name has no ".".
    static std::string ExtensionOf(const std::string& path);
    // A job's kind told from its file name: the one rule that the file list, the job services, job
    // preparation and the link library all ask.
    JobFileType TypeOfFile(const std::string& path) const { return GetFileType(ExtensionOf(path)); }
    bool IsBinaryFile(const std::string& path) const { return IsBinary(ExtensionOf(path)); }

    // Receives the project file's parse messages during Load.
    void SetIniReporter(CIniFile::Reporter reporter) { m_iniReporter = std::move(reporter); }

private:
    using ExtensionList = std::vector<std::string>;

    static void ReadRegistryList(platform::HKEY__* key, const char* valueName, ExtensionList& list);
    static bool Contains(const ExtensionList& list, const std::string& ext);

    ExtensionList m_cnc, m_native, m_binary, m_hpgl, m_raster, m_drawing;
    CIniFile::Reporter m_iniReporter;
};
