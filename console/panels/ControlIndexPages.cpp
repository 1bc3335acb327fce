/*
 * Chooses and fills the one property page on which a display control's index is edited, then reads
 * the edited index back. Add maps the control's status item to a page bit and masks it with the
 * kind's offered pages. It seeds that page from the control, hands it to the sheet by reference
 * and records it in m_added. TakeIndex later reads back from the recorded page, so the same object
 * must live from Add until the sheet closes.
 */
#include "ControlIndexPages.h"

#include "NControlProperties.h"
#include "NDynamicControl.h"
#include "StatusItems.h"

#include <algorithm>
#include <climits>

namespace ZEL {

namespace {

// Narrows a long page field to int by clamping: 3000000000 becomes 2147483647 instead of wrapping
// to a negative index.
int ToIndex(long value)
{
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

}  // namespace

// The tests run in order and the first match wins: the digital items come before IsAxisItem, and
// the axis test before the statistic, download and variable tests. 0 means no page fits.
unsigned ControlIndexPages::PageFor(const NDynamicControl& control)
{
    const int item = control.GetStatusItem();
    if (item == status_item::kDigitalInput)
        return kInput;
    if (item == status_item::kDigitalOutput)
        return kOutput;
    if (control.IsAxisItem())
        return kAxis;
    if (item == status_item::kLinkStatistics || item == status_item::kControllerStatistics)
        return kStatistic;
    if (item == status_item::kDownloadProgress)
        return kProgress;
    if (control.IsAppVariable())
        return kVariable;
    return 0;
}

void ControlIndexPages::Add(NControlProperties& sheet, const NDynamicControl& control, unsigned offered,
                            unsigned shownFirst)
{
    // PageFor gives at most one bit, so the mask leaves one bit or 0. A digital input (kInput)
    // offered only kOutput|kAxis gives 0, and the default case adds nothing.
    const unsigned page = PageFor(control) & offered;
    // The page opens the sheet only if its bit is also in shownFirst.
    const bool first = (page & shownFirst) != 0;
    const int index = control.GetIndex();
    switch (page) {
    case kInput:
        m_input.zeroBasedNumber = index;
        sheet.AddPage(m_input, first);
        break;
    case kOutput:
        m_output.zeroBasedNumber = index;
        sheet.AddPage(m_output, first);
        break;
    case kAxis:
        m_axis.zeroBasedNumber = index;
        sheet.AddPage(m_axis, first);
        break;
    case kStatistic:
        m_statistic.statisticId = index;
        // The statistics page keeps one id for both stations, so this flag tells it which of the
        // two status items the control shows.
        m_statistic.linkStatistics = control.GetStatusItem() == status_item::kLinkStatistics;
        sheet.AddPage(m_statistic, first);
        break;
    case kProgress:
        m_progress.index = index;
        sheet.AddPage(m_progress, first);
        break;
    case kVariable:
        m_variable.dynamicType = control.GetDynamicTypeId();
        m_variable.variable = index;
        sheet.AddPage(m_variable, first);
        break;
    default:
        return;
    }
    // Reached only after a page was added; an Add that fits no page leaves the earlier m_added as
    // it was.
    m_added = page;
}

// The statistic, progress and variable fields go through ToIndex to clamp them into int; the other
// three are returned as they are.
int ControlIndexPages::TakeIndex(int current) const
{
    switch (m_added) {
    case kInput: return m_input.zeroBasedNumber;
    case kOutput: return m_output.zeroBasedNumber;
    case kAxis: return m_axis.zeroBasedNumber;
    case kStatistic: return ToIndex(m_statistic.statisticId);
    case kProgress: return ToIndex(m_progress.index);
    case kVariable: return ToIndex(m_variable.variable);
    default: return current;
    }
}

}  // namespace ZEL
