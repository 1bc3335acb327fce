#pragma once
// The rows of a TSQ job file's tables as the station reads them. Text columns are at most 255 characters in
// the files the station writes; Null text reads as empty, Null numbers as 0.

#include <cstdint>
#include <string>

namespace serialmark {

struct ParametersRecord {
    double diameter = 0.0;
    long units = 0;
    long xReps = 0;
    double xIncrement = 0.0;
    long yReps = 0;
    double yIncrement = 0.0;
    double feedrate = 0.0;
};

// A row of SerialNumber (text holds SNRule) or of TextItems (text holds TheText).
struct ItemRecord {
    long priority = 0;
    std::string text;
    bool pause = false;
    double x = 0.0;
    double y = 0.0;
    double height = 0.0;
    std::string xRef;
    std::string yRef;
    std::string spindle;
    long rotation = 0;
    std::string font;
};

struct GraphicRecord {
    long priority = 0;
    std::string file;
    bool pause = false;
    double x = 0.0;
    double y = 0.0;
    double height = 0.0;
    long rotation = 0;
    std::string spindle;
};

// EventTime is local "YYYY-MM-DD HH:MM:SS", so that text order is time order. A row is written and changed by
// its own key, rowId: one serial number may stand in several rows (a duplicate the operator engraved again).
struct LogRecord {
    std::int64_t rowId = 0;
    std::string eventTime;
    std::string userId;
    std::string serialNumber;
    long cycleTime = 0;
    std::string status;
};

}  // namespace serialmark
