#pragma once
// Writes a job's lines as its contours come: the header, each contour in turn with the state the ones
// before it left (tool, last point), the footer at the end. A write the stream refuses throws nothing here: the
// writer keeps the cause of the first one (a full disk, a file too large) and writes nothing more, so that the
// cause is never lost to the calls that come after it.

#include "CWriterState.h"
#include "JobFileWriter.h"

#include <cstdio>
#include <string>

class CContour;

class JobLineWriter {
public:
    // The invert-Y flag only chooses the native language code of the header.
    JobLineWriter(std::FILE* file, int mode, bool invertY, JobLanguageCodes languages);

    void WriteHeader();
    // One top-level contour with its nested contours.
    void Write(CContour& contour);
    void WriteFooter();

    // The system's error number of the first write the stream refused; 0 while every write went through.
    int FailureCause() const { return m_cause; }
    // The system's text for it ("No space left on device"); empty while every write went through.
    std::string FailureText() const;

private:
    // Runs one group of writes unless one has failed already, and keeps the cause of a failure in it.
    template <typename Writes>
    void Guarded(Writes writes);

    std::FILE* m_file;
    int m_mode;
    int m_language;
    CWriterState m_state;
    int m_cause = 0;
};
