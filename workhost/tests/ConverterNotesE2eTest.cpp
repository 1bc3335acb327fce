// What the linked converters leave out of a job reaches WorkHost's session log by name: a drawing whose blocks,
// splines or texts are not cut, or a plot whose commands are not applied, is prepared as a job with the
// anomalies line on the pendant, and the session log names each skipped kind or command with its count. A job
// that loses nothing is prepared without either.

#include "CComtrell.h"
#include "CJobPreparer.h"
#include "ConverterFunctions.h"
#include "FileBytes.h"
#include "RecordingComtrell.h"
#include "TempFolder.h"

#include <Registry.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

constexpr const char* kAnomaliesOnThePendant = "msg !Anomalies detected.See session log for details.\r";

std::string DxfGroup(int code, const std::string& value)
{
    return std::to_string(code) + "\n" + value + "\n";
}

std::string DxfDrawing(const std::string& entities)
{
    return DxfGroup(0, "SECTION") + DxfGroup(2, "ENTITIES") + entities + DxfGroup(0, "ENDSEC") + DxfGroup(0, "EOF");
}

std::string DxfLine(int x1, int y1, int x2, int y2)
{
    return DxfGroup(0, "LINE") + DxfGroup(8, "0") + DxfGroup(10, std::to_string(x1)) + DxfGroup(20, std::to_string(y1)) +
           DxfGroup(11, std::to_string(x2)) + DxfGroup(21, std::to_string(y2));
}

std::string DxfHoleBlock()
{
    return DxfGroup(0, "INSERT") + DxfGroup(2, "HOLE") + DxfGroup(10, "20") + DxfGroup(20, "20");
}

TEST(ConverterNotesE2eTest, TheSessionLogNamesWhatAConverterLeftOut)
{
    TempFolder home{true};
    const std::string dnc = home.Path() + "/dnc";
    fs::create_directories(dnc);
    using namespace platform;
    RegSetString(HKEY_CURRENT_USER, "Software\\Quorvanta", "HPGLExtension", "plt");
    CAppProfile profile{"Quorvanta", "WorkHost"};
    const std::string project = home.Path() + "/machine.qva";
    WriteBytes(project, "[DXF]\r\n[CADImporter]\r\nOptimizeSlew=1\r\n");
    profile.WriteProfileString("", "ProjectFile", project);
    profile.WriteProfileString("DNC", "Path", dnc + "/");

    WorkHostState state;
    CJobFileTypes fileTypes;
    fileTypes.Load(project);
    CErrorLog errorLog;
    CSessionLog log{errorLog, home.Path()};
    const ConverterFunctions converters = LinkedConverterFunctions();
    log.AddLogPathListener(converters.setHpglLog);
    log.AddLogPathListener(converters.setDxfLog);
    log.SetSessionLogFile("RQ1");
    CJobPreparer preparer{{profile, fileTypes, log, state, converters, [](std::chrono::milliseconds) {}}};
    RecordingComtrell fake;
    CComtrell control{&fake};

    const struct {
        const char* name;
        std::string bytes;
        const char* named;  // in the session log, or null where nothing is left out
    } cases[] = {
        {"plate.dxf", DxfDrawing(DxfLine(0, 0, 80, 0) + DxfHoleBlock() + DxfHoleBlock() + DxfLine(80, 0, 80, 40) + DxfHoleBlock() +
                              DxfGroup(0, "TEXT") + DxfGroup(1, "PLATE")),
         "Entities skipped: INSERT 3, TEXT 1"},
        {"outline.dxf", DxfDrawing(DxfLine(0, 0, 80, 0) + DxfLine(80, 0, 80, 40)), nullptr},
        {"scaled.plt", "IN;SC0,100,0,100;SP1;PU0,0;PD100,0,100,100;PU;\n", "Anomalies by command: SC 1"},
        {"plain.plt", "IN;SP1;PU0,0;PD100,0,100,100;PU;\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.ClearLogFile();
        fake.sent.clear();
        const std::string source = dnc + "/" + c.name;
        WriteBytes(source, c.bytes);
        const std::string job = preparer.PrepareJob(source, control);
        EXPECT_EQ(job.rfind(dnc + "/Convert/", 0), 0u) << job;
        const bool anomalies = std::count(fake.sent.begin(), fake.sent.end(), kAnomaliesOnThePendant) != 0;
        EXPECT_EQ(anomalies, c.named != nullptr);
        const std::string text = ReadBytes(log.Path());
        if (c.named)
            EXPECT_NE(text.find(c.named), std::string::npos) << text;
        else
            EXPECT_EQ(text.find("skipped"), std::string::npos) << text;
    }
}

}  // namespace
