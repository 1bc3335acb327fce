#pragma once
// A job written while its input is read, for a conversion that needs no contour twice (no linking, nesting or
// ordering of rapid moves): each contour the reader lets in is mirrored in Y when asked, checked against the
// numbers a job may carry and written at once, then let go of, so that a plot of millions of strokes is never
// held whole. The job goes into a temporary file that replaces the output file only once Finish has written
// all of it; a job given up (a failed read, a contour out of range) leaves the old output file as it was.

#include "FileReplacement.h"
#include "JobFileWriter.h"
#include "JobLineWriter.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>

class CContour;

class StreamedJob {
public:
    // Mirrors every contour about the table height yHigh when invertY is set.
    StreamedJob(const char* outputPath, int mode, bool invertY, double yHigh, JobLanguageCodes languages);
    StreamedJob(const StreamedJob&) = delete;
    StreamedJob& operator=(const StreamedJob&) = delete;

    // False when the temporary file could not be made: the conversion then holds its contours and writes them
    // at the end, as a conversion that orders them does.
    bool IsOpen() const { return m_writer.has_value(); }
    // Takes one contour the reader let in. Throws nothing (it is called from inside the reader): what goes
    // wrong is kept for OutOfRange and Finish.
    void Take(std::unique_ptr<CContour> contour) noexcept;
    // A contour reached beyond the numbers a job may carry: no job may be kept.
    bool OutOfRange() const { return m_outOfRange; }
    // Writes the footer and puts the job in place of the output file; false, with the system's text for the
    // cause in `errorText`, when a write or the replacement failed (the old file is then left as it was). What
    // else a write threw is thrown here.
    bool Finish(std::string& errorText);

private:
    FileReplacement m_replacement;
    std::optional<JobLineWriter> m_writer;
    const bool m_invertY;
    const double m_yHigh;
    bool m_outOfRange = false;
    std::exception_ptr m_writeFailure;  // the first thing a write threw (a refused write throws nothing)
};
