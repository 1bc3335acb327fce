#pragma once
// Writes a job's lines as its contours come: the header, each contour in turn with the state the ones
// before it left (tool, last point), the footer at the end. The formatted writes throw std::system_error where
// the stream refuses bytes.

#include "CWriterState.h"
#include "JobFileWriter.h"

#include <cstdio>

class CContour;

class JobLineWriter {
public:
    // The invert-Y flag only chooses the native language code of the header.
    JobLineWriter(std::FILE* file, int mode, bool invertY, JobLanguageCodes languages);

    void WriteHeader();
    // One top-level contour with its nested contours.
    void Write(CContour& contour);
    void WriteFooter();

private:
    std::FILE* m_file;
    int m_mode;
    int m_language;
    CWriterState m_state;
};
