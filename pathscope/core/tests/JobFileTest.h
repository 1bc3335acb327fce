#pragma once
// A test with a folder of its own for job files, and a read request for a CNC job in it.

#include "FileBytes.h"
#include "ReadJob.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>

class JobFileTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = folder.Path() + "/" + name;
        WriteBytes(path, bytes);
        return path;
    }
    JobReadRequest Request(const std::string& path)
    {
        JobReadRequest r;
        r.path = path;
        r.jobExtension = "nc";
        r.cncExtensions = "nc";
        return r;
    }
};
