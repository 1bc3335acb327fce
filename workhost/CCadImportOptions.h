#pragma once
// The CAD import options: how drawings and plots are converted before they are sent (contour linking, cutting
// inside first, slew optimisation, Y inversion). Read from and written to the project file's [CADImporter]
// section; the dialog shows `CadImportControls` and asks `Enables` what may be changed.

#include "ImportOptionsOutcome.h"

#include <functional>
#include <string>

// The dialog's controls as values.
struct CadImportControls {
    bool invertY = false;
    bool linkContours = false;
    double linkTolerance = 0.0001;
    bool embeddContours = false;
    double slewScanWidth = 5.0;
    bool optimizeSlew = false;
    bool shortestDistance = false;  // else linear scans
    bool horizontal = false;        // else vertical
    bool bidirectional = false;

    bool operator==(const CadImportControls&) const = default;
};

// Which controls take input.
struct CadImportEnables {
    bool linkTolerance = false;
    bool optimizeSlew = false;
    bool slewMethod = false;   // Shortest Distance / Linear Scans
    bool scanOptions = false;  // scan width, Horizontal / Vertical, Bidirectional

    bool operator==(const CadImportEnables&) const = default;
};

class CCadImportOptions {
public:
    // Empties the converted jobs, so that the next run converts with the new options.
    using DeleteConvertedFiles = std::function<void()>;

    CCadImportOptions(std::string projectFile, DeleteConvertedFiles deleteConvertedFiles);

    // The options as stored (defaults for a missing file). False, with ErrorText, when the file exists but
    // cannot be read: the dialog then shows nothing and can write nothing.
    bool Load(CadImportControls& controls);
    const std::string& ErrorText() const { return m_errorText; }

    // Linking or cutting inside needs slew optimisation: either one checks it and keeps it checked.
    static CadImportControls ApplyRules(CadImportControls controls);
    static CadImportEnables Enables(const CadImportControls& controls);

    // The stored "OptimizeSlew" bits: 0 off, else 3/2 horizontal shortest/linear, 5/4 vertical, plus 8
    // bidirectional.
    static int OptimizeSlewBits(const CadImportControls& controls);
    static void SetOptimizeSlew(CadImportControls& controls, int bits);

    // OK: checks the values in order and, when all pass, writes them into the project file, keeping everything
    // else in it, and empties the converted jobs. A refused value writes nothing.
    ImportOptionsOutcome Accept(const CadImportControls& controls);

private:
    std::string m_projectFile;
    DeleteConvertedFiles m_deleteConvertedFiles;
    std::string m_errorText;
};
