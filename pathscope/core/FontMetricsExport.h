#pragma once
// "Export As Font": a job drawn as one character of a plotter font gives that character's metrics, written to
// the font folder's "metrics.fm" (section "Char Metrics", key the character's code, seven integers).

#include "CIniFile.h"

#include <string>

struct FontMetricsRequest {
    std::string fontFolder;
    std::string character;  // UTF-8; its first character is the one described
    std::string projectFile;
    float xMax = 0, xMin = 0, yMax = 0, yMin = 0;
};

inline constexpr const char* kFontMetricsMissingInput = "You must specify a font dir AND a character";

// The key: the first character's Windows-1252 byte as a signed number ("é" gives -23; a character that code page
// lacks counts as '?'); empty for an empty text.
std::string FontMetricsKey(const std::string& character);
// The value from the extents and the project's HPGL XYResolution (read as an integer, 0 when missing).
std::string FontMetricsValue(const FontMetricsRequest& request, int resolution);

// Writes the entry, replacing that character's earlier one and keeping the others. Returns the message to show
// when the folder or the character is missing (nothing is written then), else empty; errors of reading and
// writing the metrics file go to the reporter, as CIniFile reports them.
std::string ExportFontMetrics(const FontMetricsRequest& request, const CIniFile::Reporter& reporter);
