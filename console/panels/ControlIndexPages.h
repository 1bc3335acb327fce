#pragma once
// The pages on which a display control's index is chosen, one per kind of status item: an input, an output,
// an axis, a link statistic, a download figure or an application variable. A kind offers some of them; the
// one that fits the control's status item goes on the sheet, holding the control's index, and gives the
// index back after OK.

#include "NAppSpecVarPage.h"
#include "NAxisPage.h"
#include "NCCPStatsPage.h"
#include "NDownloadStatsPage.h"
#include "NInputPage.h"
#include "NOutputPage.h"

namespace ZEL {

class NControlProperties;
class NDynamicControl;

class ControlIndexPages {
public:
    enum Page : unsigned {
        kInput = 1u << 0,      // status item 9
        kOutput = 1u << 1,     // status item 8
        kAxis = 1u << 2,       // the axis items
        kStatistic = 1u << 3,  // status items 17 and 18
        kProgress = 1u << 4,   // status item 40
        kVariable = 1u << 5,   // status item 43
    };

    // Adds the offered page that fits the control's status item, if any; a page in shownFirst becomes the
    // page the sheet opens on.
    void Add(NControlProperties& sheet, const NDynamicControl& control, unsigned offered, unsigned shownFirst);
    // The index after the sheet's OK: the added page's, or current when none was added.
    int TakeIndex(int current) const;

private:
    static unsigned PageFor(const NDynamicControl& control);

    unsigned m_added = 0;
    NInputPage m_input;
    NOutputPage m_output;
    NAxisPage m_axis;
    NCCPStatsPage m_statistic;
    NDownloadStatsPage m_progress;
    NAppSpecVarPage m_variable;
};

}  // namespace ZEL
