#pragma once
// Making this program the desktop's viewer of the job-file extensions, the XDG way: one shared-MIME-info package
// per job type in $XDG_DATA_HOME/mime/packages holding the type's globs, a desktop entry whose Exec runs this
// program's file with the opened file, and the type's default application in $XDG_CONFIG_HOME/mimeapps.list.
// An extension counts as associated only while its type's default runs this very program file, so a program
// that was moved asks again. Every failure is silent: the notice then simply returns at the next start.

#include <functional>
#include <string>
#include <vector>

class CFileAssociations {
public:
    struct Folders {
        std::string dataHome;    // $XDG_DATA_HOME
        std::string configHome;  // $XDG_CONFIG_HOME
        static Folders FromEnvironment();
    };
    // Runs a desktop database tool given by its argument vector, if the tool is installed.
    using ToolRunner = std::function<void(const std::vector<std::string>& argv)>;

    static constexpr const char* kDesktopFileName = "pathscope.desktop";

    CFileAssociations(std::string programPath, Folders folders, ToolRunner runTool = RunInstalledTool);

    // `extension` with its dot (".plt").
    bool IsAssociated(const std::string& extension) const;
    // Moves the extension's glob into the package of `typeName` ("HPGL", "CNC", "Tarvo"), writes the desktop
    // entry and makes it the type's default, then refreshes the desktop's databases.
    void AssociateExtension(const std::string& extension, const std::string& typeName, const std::string& description);
    // The files of AssociateExtension without the refresh, for a batch that refreshes once; false when a file
    // could not be written.
    bool WriteAssociation(const std::string& extension, const std::string& typeName, const std::string& description);
    // Has the desktop read the packages and entries again.
    void RefreshDesktopDatabases();

    // "application/x-hpgl-job" for "HPGL".
    static std::string MimeTypeOf(const std::string& typeName);
    // The Exec value of this program's desktop entry.
    std::string ExecLine() const;

    // Starts the tool with a bounded wait when it is found in PATH; anything else is ignored.
    static void RunInstalledTool(const std::vector<std::string>& argv);

private:
    std::string PackagePath(const std::string& typeName) const;
    std::string DesktopFilePath() const;
    std::string MimeAppsPath() const;
    std::string TypeOfExtension(const std::string& glob) const;
    std::string DefaultDesktopFile(const std::string& mimeType) const;
    bool WritePackage(const std::string& typeName, const std::string& description,
                      const std::vector<std::string>& globs) const;
    bool WriteDesktopFile() const;
    bool SetDefault(const std::string& mimeType) const;

    std::string m_programPath;
    Folders m_folders;
    ToolRunner m_runTool;
};
