/*
 * Moves the CAD import options between the project file and the dialog's control values. Load
 * reads the stored parameters, unpacks the OptimizeSlew bits, and applies the rule that linking or
 * embedding forces slew optimisation. Accept applies the same rule to the shown values, rereads
 * the file, and checks the values, stopping at the first failure. It then writes the parameters
 * back into the file it read, saves, and only after a successful save calls the delete callback.
 * The static helpers pack and unpack the bits and decide which controls are enabled.
 */
#include "CCadImportOptions.h"

#include "ProjectFileAccess.h"
#include "ProjectFileParams.h"

namespace {

constexpr int kShortestDistanceBit = 0x01;
constexpr int kHorizontalBit = 0x02;
constexpr int kBidirectionalBit = 0x08;

}  // namespace

CCadImportOptions::CCadImportOptions(std::string projectFile, DeleteConvertedFiles deleteConvertedFiles)
    : m_projectFile(ProjectFilePath(projectFile)), m_deleteConvertedFiles(std::move(deleteConvertedFiles))
{
}

bool CCadImportOptions::Load(CadImportControls& controls)
{
    CIniFile ini;
    // On failure the caller's controls are left untouched and the reason is kept for ErrorText.
    if (auto error = LoadProjectFile(ini, m_projectFile)) {
        m_errorText = *error;
        return false;
    }
    // Cleared so that an error from an earlier Load does not outlive a successful one.
    m_errorText.clear();
    ProjectFileParams params;
    params.ReadCadImporter(ini);
    // Reset to defaults so that nothing from the caller's previous controls survives.
    controls = CadImportControls();
    controls.invertY = params.invertY != 0;
    controls.linkContours = params.linkContours != 0;
    controls.linkTolerance = params.linkTolerance;
    controls.embeddContours = params.embeddContours != 0;
    controls.slewScanWidth = params.slewScanWidth;
    SetOptimizeSlew(controls, params.optimizeSlew);
    // Applied after unpacking, so a file with linking on but OptimizeSlew 0 loads with
    // optimisation checked; its method flags stay false, as bits 0 left them.
    controls = ApplyRules(controls);
    return true;
}

CadImportControls CCadImportOptions::ApplyRules(CadImportControls controls)
{
    if (controls.linkContours || controls.embeddContours)
        controls.optimizeSlew = true;
    return controls;
}

CadImportEnables CCadImportOptions::Enables(const CadImportControls& controls)
{
    CadImportEnables enables;
    enables.linkTolerance = controls.linkContours;
    // The checkbox is only editable when neither linking nor embedding forces it on.
    enables.optimizeSlew = !controls.linkContours && !controls.embeddContours;
    enables.slewMethod = controls.optimizeSlew;
    // Scan width, direction and bidirectional only matter for linear scans.
    enables.scanOptions = controls.optimizeSlew && !controls.shortestDistance;
    return enables;
}

int CCadImportOptions::OptimizeSlewBits(const CadImportControls& controls)
{
    if (!controls.optimizeSlew)
        return 0;
    // Horizontal is 0x02 plus 0x01 for shortest distance (3 or 2); vertical is 4, plus 1 for
    // shortest distance (5 or 4).
    int bits = controls.horizontal ? (controls.shortestDistance ? 3 : 2) : (controls.shortestDistance ? 5 : 4);
    if (controls.bidirectional)
        bits |= kBidirectionalBit;
    return bits;
}

void CCadImportOptions::SetOptimizeSlew(CadImportControls& controls, int bits)
{
    // Any nonzero value turns optimisation on. For example, 13 = 8 + 4 + 1 reads as bidirectional,
    // vertical (0x02 clear) and shortest distance.
    controls.optimizeSlew = bits != 0;
    controls.shortestDistance = (bits & kShortestDistanceBit) != 0;
    controls.horizontal = (bits & kHorizontalBit) != 0;
    controls.bidirectional = (bits & kBidirectionalBit) != 0;
}

ImportOptionsOutcome CCadImportOptions::Accept(const CadImportControls& shown)
{
    const CadImportControls controls = ApplyRules(shown);
    std::string reported;
    CIniFile ini([&](const std::string& message) { reported = message; });
    if (auto error = LoadProjectFile(ini, m_projectFile))
        return ImportOptionsOutcome::Refused(*error);
    // A missing YHigh reads as 0.0, so inverting Y is refused unless the table height is at least
    // 0.01.
    if (controls.invertY && ini.GetDouble("Machine_Settings", "YHigh", 0.0) < 0.01)
        return ImportOptionsOutcome::Refused(
            "To invert Y axis,valid table size should be specified in the project file.");
    // Only a negative tolerance is refused; zero passes.
    if (controls.linkContours && controls.linkTolerance < 0)
        return ImportOptionsOutcome::Refused("Please specify a valid link tolerance.");
    // Scan width is only checked for linear scans, and a width below 0.00001 is refused.
    if (controls.optimizeSlew && !controls.shortestDistance && controls.slewScanWidth < 0.00001)
        return ImportOptionsOutcome::Refused("Please specify a valid scan width.");

    ProjectFileParams params;
    params.invertY = controls.invertY ? 1 : 0;
    params.linkContours = controls.linkContours ? 1 : 0;
    params.linkTolerance = controls.linkTolerance;
    params.embeddContours = controls.embeddContours ? 1 : 0;
    params.slewScanWidth = controls.slewScanWidth;
    params.optimizeSlew = OptimizeSlewBits(controls);
    // Written into the file just loaded, so its other sections and keys are saved unchanged.
    params.WriteCadImportOptions(ini);
    // The user was told of stray lines when the file was read elsewhere; only a failed save counts here.
    reported.clear();
    if (!ini.Save(m_projectFile))
        return ImportOptionsOutcome::Refused(reported);
    // Runs only after a successful save, and only when a callback was given.
    if (m_deleteConvertedFiles)
        m_deleteConvertedFiles();
    return ImportOptionsOutcome::Accepted();
}
