#pragma once
// What a pass over a job adds up: distance, pen-downs and time per tool and for the slews, the dwell, and the
// tools in the order the job first cuts with them. Times follow the project's [JobEstimating] keys: each move
// at the feed in effect (else the default speeds) with acceleration ramps at both ends, plus a delay per tool
// change, spindle start and auxiliary device switched on.

#include <map>
#include <vector>

class CIniFile;

struct JobEstimating {
    double cutSpeed = 3.0;   // inches per second, when the job sets no feed
    double slewSpeed = 10.0; // inches per second
    double accel = 12.0;     // inches per second squared
    int spindleDelay = 3000; // milliseconds
    int atcDelay = 17000;
    int auxDelay = 300;
    bool metric = false;     // job units are millimetres

    static JobEstimating Read(const CIniFile& project);
    // Job units per inch.
    double UnitsPerInch() const { return metric ? 25.4 : 1.0; }
};

class CJobStatistics {
public:
    explicit CJobStatistics(const JobEstimating& estimating = {});

    // One move of `length` job units with tool `kind` (0: a slew); a Z-only move runs at the Z feed.
    void Move(int kind, double length, bool zOnly);
    // A feed in job units per second; zOnly: the feed of moves along Z alone.
    void SetFeed(double unitsPerSecond, bool zOnly);
    void ToolChanged(int tool);
    void SpindleStarted(int tool);
    void AuxSwitchedOn(int tool);
    void PenDown(int tool);
    void Dwell(double seconds);

    int ToolCount() const { return static_cast<int>(m_order.size()); }
    // The tool at 1-based `index` in the order of first use; 0 outside.
    int ToolAt(int index) const;
    // Tool 0 answers for the slews.
    double Distance(int tool) const;
    double Seconds(int tool) const;
    int PenDowns(int tool) const;
    double DwellSeconds() const { return m_dwell; }

private:
    struct Totals {
        double distance = 0.0;
        double seconds = 0.0;
        int penDowns = 0;
    };
    Totals& For(int tool);
    const Totals* Find(int tool) const;
    double MoveSeconds(double length, double speed) const;

    JobEstimating m_estimating;
    double m_feed = 0.0;
    double m_zFeed = 0.0;
    double m_dwell = 0.0;
    std::map<int, Totals> m_totals;
    std::vector<int> m_order;
};
