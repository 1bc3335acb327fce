#pragma once
// A drill definition file: the drills of a gang-drill unit (centre and diameter of each, drill 1 the
// reference drill) and a description, read from INI text. The files come from the machine's maker and are
// a few hundred bytes; the project editor's preview reads whatever file a selection reaches and the job
// translation whatever file a project names, so the reading is bounded.

#include <cstdint>
#include <string>
#include <vector>

class DrillDefinitionFile {
public:
    struct Drill {
        int number = 0;  // from 1; drill 1 is the reference drill
        double x = 0;
        double y = 0;
        double diameter = 0;
    };

    // Larger files are not read: they hold no drills worth showing and would stall the dialog (a file of
    // this size full of drill keys loads in under a second; each key is looked up in the whole file).
    static constexpr std::uintmax_t kMaxBytes = 64 * 1024;

    // Reads the file. A file that cannot be read, is a folder or too large (Refusal says so) or declares fewer than one
    // drill leaves the object without drills (HasDrills false). Only the drills that have a key in the file are built (up to
    // the declared count): a number without keys is a gap, however many drills the file declares.
    void Load(const std::string& path);

    // Num_Drills is 1 or more.
    bool HasDrills() const { return m_hasDrills; }
    // The drills read, numbered, in order. A drill with a coordinate or diameter that is not a finite number
    // (text that is no number, an empty value, infinity) is left out; one the file does not give is 0.
    const std::vector<Drill>& Drills() const { return m_drills; }
    // The description, read only from a file with drills.
    const std::string& Description() const { return m_description; }
    // Why the file was not read at all (it is a folder, or too large); empty for a file that was read, or that
    // cannot be.
    const std::string& Refusal() const { return m_refusal; }

private:
    bool m_hasDrills = false;
    std::string m_refusal;
    std::vector<Drill> m_drills;
    std::string m_description;
};
