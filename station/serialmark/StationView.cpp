/*
 * Fills the dialog's two elapsed-time lines, one per spindle, from the counters the settings keep.
 */
#include "StationView.h"

#include "JobStatus.h"
#include "SerialmarkSettings.h"

namespace serialmark {

void StationView::ShowLapseTimes()
{
    lapseA = HoursMinutesSeconds(LapseSeconds('A'));
    lapseB = HoursMinutesSeconds(LapseSeconds('B'));
}

}  // namespace serialmark
