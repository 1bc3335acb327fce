#pragma once
// Small rules of reading a job: the origin preamble of the origin-shift mode, skipping a saved preamble, and the
// file type by the job's extension when the translator does not recognise the text.

#include "CRenderScene.h"

#include <cstddef>
#include <string>

// True when an offset or the rotation of the origin reaches 0.001: below that the job is not shifted.
bool HasOriginShift(const OriginValues& origin);

// Appends the five port-setting lines of the origin values in the job's language (1 CNC, 2 HPGL, 3 and 4 the
// native format). False, and nothing appended, when the offsets and the rotation are all below 0.001 or the
// language has no such lines.
bool BuildOriginPreamble(int fileType, const OriginValues& origin, std::string& text);

// The offset just past the n-th line feed, or the length when there are fewer.
std::size_t SkipLines(const char* buffer, std::size_t length, int n);

// 1 CNC, 2 HPGL, 3 native, 0 unknown: the first of the extension lists (CNC, HPGL, native; entries separated by
// blanks, commas, tabs or line feeds, any case) that names the job's extension.
int ClassifyByExtension(const std::string& jobExtension, const std::string& cncList, const std::string& hpglList,
                        const std::string& tarvoList);
