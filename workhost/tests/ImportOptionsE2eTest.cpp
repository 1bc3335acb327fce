// The import options end to end against the simulated RQ machine on a pty, through job preparation and the
// real control: a plot converted with slew optimisation is prepared and sent; Invert Y ticked in the CAD options
// and OK; the same plot prepared again is converted anew and the machine receives it with Y inverted; OK in the
// raster options empties the converted jobs the same way.

#include "CCadImportOptions.h"
#include "CComtrell.h"
#include "CJobPreparer.h"
#include "CRasterImportOptions.h"
#include "ComtrellTestRig.h"
#include "FileBytes.h"
#include "ConverterFunctions.h"
#include "PlotConverter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Counts non-overlapping matches by starting each search just past the previous match; for
// example, "aa" in "aaaa" is found at 0 and at 2, giving 2.
std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++count;
    return count;
}

// One plot is sent three times: with the project's first options, after Invert Y is ticked in the
// CAD options, and after the raster options are accepted; the Hpgl conversion messages the machine
// receives show each time the job was converted instead of reused.
TEST(ImportOptionsE2eTest, NewOptionsMakeTheNextRunConvertAgainAndTheMachineGetsTheNewJob)
{
    ComtrellTestRig rig;
    const std::string home = rig.home.Path();
    const std::string dnc = home + "/dnc";
    fs::create_directories(dnc);
    using namespace platform;
    // These extensions make ".plt" files HPGL plots for job preparation and give raster files
    // "bmp", the extension list the raster options later widen.
    RegSetString(HKEY_CURRENT_USER, "Software\\Quorvanta", "HPGLExtension", "plt");
    RegSetString(HKEY_CURRENT_USER, "Software\\Quorvanta", "RasterExtension", "bmp");
    CAppProfile profile{"Quorvanta", "WorkHost"};
    const std::string project = home + "/machine.qva";
    // The project starts with InvertY=0; CCadImportOptions later writes the ticked Invert Y into
    // this file, and the reference conversion below reads it from here.
    WriteBytes(project, "[Machine_Settings]\r\nYHigh=600.0\r\n[CADImporter]\r\nInvertY=0\r\nOptimizeSlew=3\r\n");
    profile.WriteProfileString("", "ProjectFile", project);
    profile.WriteProfileString("DNC", "Path", dnc + "/");

    WorkHostState state;
    CJobFileTypes fileTypes;
    fileTypes.Load(project);
    CErrorLog errorLog;
    CSessionLog log{errorLog, home};
    const ConverterFunctions converters = LinkedConverterFunctions();
    // The pause callback returns at once, so any waits in job preparation cost no time in the
    // test.
    CJobPreparer preparer{{profile, fileTypes, log, state, converters, [](std::chrono::milliseconds) {}}};
    CComtrell control{&rig.control};
    ASSERT_TRUE(control.Connect(ComtrellTestRig::kSerialName));

    // Copies the simulator's job list while holding it, so later checks read a snapshot.
    auto jobs = [&] {
        std::vector<sim::RqJob> received;
        rig.simulator.With([&](sim::RqMachine& m) { received = m.Jobs(); });
        return received;
    };
    // The job count is taken before sending, so the wait ends only when this send's job has
    // arrived; the prepared file's path is returned.
    auto prepareAndSend = [&](const std::string& plot) {
        const std::string output = preparer.PrepareJob(plot, control);
        const std::size_t before = jobs().size();
        EXPECT_TRUE(control.SendFile(output, false));
        EXPECT_TRUE(rig.PumpUntil([&] { return jobs().size() == before + 1; }, 20s));
        return output;
    };
    // The machine receives this message once per conversion, so a prepare that reuses the
    // converted job leaves the count unchanged.
    auto conversions = [&] {
        std::string text;
        rig.simulator.With([&](sim::RqMachine& m) { text = m.ReceivedText(); });
        return Count(text, "msg Converting Hpgl File...\n");
    };

    const std::string plot = dnc + "/part.plt";
    WriteBytes(plot, "IN;SP1;PU0,0;PD1000,0,1000,4000;PU;\r\n");
    const std::string converted = prepareAndSend(plot);
    // The converted job is placed in a Convert subfolder of the DNC folder.
    ASSERT_EQ(converted, dnc + "/Convert/Y12.5/partplt.trj");
    const std::string upright = ReadBytes(converted);
    ASSERT_FALSE(upright.empty());
    EXPECT_EQ(jobs().back().data, upright);
    prepareAndSend(plot);
    EXPECT_EQ(conversions(), 1u) << "unchanged options reuse the converted job";

    int emptied = 0;
    // Both option dialogs get this callback; the counter shows how often accepting options emptied
    // the converted jobs.
    auto deleteConverted = [&] {
        ++emptied;
        preparer.DeleteConvertedFiles();
    };
    CCadImportOptions cad(project, deleteConverted);
    CadImportControls controls;
    ASSERT_TRUE(cad.Load(controls));
    controls.invertY = true;
    // Accepting a changed Invert Y calls the callback exactly once, and the converted file is gone
    // before the next prepare.
    ASSERT_TRUE(cad.Accept(controls).accepted);
    EXPECT_EQ(emptied, 1);
    EXPECT_FALSE(fs::exists(converted));

    prepareAndSend(plot);
    EXPECT_EQ(conversions(), 2u) << "converted anew";
    const std::string inverted = ReadBytes(converted);
    EXPECT_NE(inverted, upright);
    // A direct conversion with the now-updated project gives the reference output; 0 is the
    // success return this test expects.
    ASSERT_EQ(ConvertHPGL(plot.c_str(), (home + "/expected.trj").c_str(), project.c_str()), 0);
    EXPECT_EQ(inverted, ReadBytes(home + "/expected.trj")) << "converted with Y inverted";
    EXPECT_EQ(jobs().back().data, inverted) << "the machine gets the new job";

    CRasterImportOptions raster(project, fileTypes, deleteConverted);
    RasterImportControls rasterControls;
    std::string notice;
    ASSERT_TRUE(raster.Load(rasterControls, notice));
    rasterControls.extensions = "bmp png";
    // Accepting the raster options empties the converted jobs too, leaving Convert either empty or
    // removed.
    ASSERT_TRUE(raster.Accept(rasterControls).accepted);
    EXPECT_EQ(emptied, 2);
    EXPECT_TRUE(fs::is_empty(dnc + "/Convert") || !fs::exists(dnc + "/Convert")) << "Convert/ emptied";
    prepareAndSend(plot);
    EXPECT_EQ(conversions(), 3u);
    // The project still has Invert Y ticked, so the fresh conversion matches the inverted job.
    EXPECT_EQ(jobs().back().data, inverted);
}

}  // namespace
