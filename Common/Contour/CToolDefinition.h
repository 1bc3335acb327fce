#pragma once
// One converter tool: its number, kind, geometry and power, and the G-code texts that select, start and stop it.

#include <cstdio>
#include <string>

class CRegValue;
class CToolEntry;
struct CWriterState;

class CToolDefinition {
public:
    // The tool kind that both readers give their tools.
    static constexpr short kReaderToolKind = 256;
    static constexpr double kSmallestDiameter = 1e-6;

    CToolDefinition() = default;
    virtual ~CToolDefinition() = default;

    // The complete entry when this definition is part of one.
    virtual CToolEntry* AsToolEntry() { return nullptr; }
    // Reads the values present in the key; the others keep their values. True.
    virtual bool Load(const CRegValue& key);
    virtual bool Save(CRegValue& key) const;
    // False without a file, and when this tool's number is already the current one (nothing written then).
    virtual bool ToolChange(std::FILE* file, CWriterState& state);
    virtual void SpindleSpeed(std::FILE* file, CWriterState& state, int speed);
    virtual void Activate(std::FILE* file, CWriterState& state, double z);
    virtual void Deactivate(std::FILE* file, CWriterState& state);

    short toolNumber = 0;
    short toolKind = 0;
    double diameter = kSmallestDiameter;
    double dwell = 0.0;
    int power = 0;
    std::string description;
    std::string toolChangeCommand = "G00 T%d";
    std::string toolUnloadCommand;
    std::string activationCommand = "M12";
    std::string deactivationCommand = "M22";
};

// A tool command with its number put in place of the first "%d"; the text itself is never used as a format,
// since it comes from a user's tool table.
std::string FormatToolCommand(const std::string& command, int number);
