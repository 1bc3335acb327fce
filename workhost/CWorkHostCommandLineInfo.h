#pragma once
// WorkHost's command line: /C=connection and /W=workspace ("-" for "/", letters in any case, blanks around
// the value trimmed). An argument is a switch only in that value form; anything else (a file name, an
// unknown or one-letter switch) is ignored.

#include <functional>
#include <string>
#include <vector>

class CWorkHostCommandLineInfo {
public:
    using WorkspaceHandler = std::function<void(const std::string& workspace)>;

    explicit CWorkHostCommandLineInfo(WorkspaceHandler onWorkspace) : m_onWorkspace(std::move(onWorkspace)) {}

    // Parses the arguments after the program name, in order.
    void Parse(const std::vector<std::string>& arguments);

    // One parameter without its leading "/" or "-".
    void ParseParam(const std::string& parameter, bool isFlag, bool isLast);

    const std::string& Connection() const { return m_connection; }

private:
    WorkspaceHandler m_onWorkspace;
    std::string m_connection;
};
