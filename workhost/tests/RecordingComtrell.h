#pragma once
// A fake control that keeps every text sent, in order, answers the pre-job table it is given, and can fail
// that call as the real control does.

#include "ComtrellError.h"
#include "FakeComtrell.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// A job goes to the control from a copy of its file taken as it starts, made in a folder of its own
// (".../.Sending-XXXXXX/name" in Folderloop's out-box, ".../.WorkHost-Sending-XXXXXX/name" in the temporary
// folder): a fake names it ".../<sent copy>/name", any other path as it is.
inline std::string SentCopyName(const std::string& path)
{
    auto folder = path.find("/.Sending-");
    if (folder == std::string::npos)
        folder = path.find("/.WorkHost-Sending-");
    if (folder == std::string::npos)
        return path;
    return path.substr(0, folder) + "/<sent copy>/" + path.substr(path.rfind('/') + 1);
}

// How a fake names the copy of the job file `path` that DNC and JobQueue hand over: made in the system's temporary
// folder.
inline std::string TempSentCopy(const std::string& path)
{
    return (std::filesystem::temp_directory_path() / "<sent copy>" / std::filesystem::path(path).filename()).string();
}

class RecordingComtrell : public FakeComtrell {
public:
    std::vector<std::string> sent;
    std::string prejobTable = "\x04";
    bool failPrejobTable = false;

    bool SendData(const std::uint8_t* bytes, long length) override {
        sent.emplace_back(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
        return true;
    }
    std::string GetPrejobTable() override {
        if (failPrejobTable)
            throw ComtrellError(comtrell::kErrNotConnected, "Not connected");
        return prejobTable;
    }
};
