#include "SerialNumberChoice.h"

#include "MessageCaption.h"

#include <charconv>

namespace serialmark {

namespace {

bool ReadNumber(const std::string& text, std::size_t from, std::size_t length, int& value)
{
    if (from + length > text.size()) {
        return false;
    }
    const char* first = text.data() + from;
    const auto result = std::from_chars(first, first + length, value);
    return result.ec == std::errc() && result.ptr == first + length;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DayOfYear(int year, int month, int day)
{
    static constexpr int kDaysBefore[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    return kDaysBefore[month - 1] + day - 1 + (month > 2 && IsLeapYear(year) ? 1 : 0);
}

}  // namespace

std::optional<std::tm> ParseEventTime(const std::string& text)
{
    int year = 0, month = 0, day = 0;
    if (text.size() < 10 || text[4] != '-' || text[7] != '-' || !ReadNumber(text, 0, 4, year) ||
        !ReadNumber(text, 5, 2, month) || !ReadNumber(text, 8, 2, day) || month < 1 || month > 12 || day < 1 ||
        day > 31) {
        return std::nullopt;
    }
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    date.tm_yday = DayOfYear(year, month, day);
    int hour = 0, minute = 0, second = 0;
    if (text.size() >= 19 && ReadNumber(text, 11, 2, hour) && ReadNumber(text, 14, 2, minute) &&
        ReadNumber(text, 17, 2, second)) {
        date.tm_hour = hour;
        date.tm_min = minute;
        date.tm_sec = second;
    }
    return date;
}

SerialChoice ChooseSerialNumber(const SerialRequest& request, CJobDatabase& job, SerialRun& run)
{
    SerialChoice choice;
    if (request.height <= 0.0) {
        run.prompt.MessageBox("Invalid letter height specified in TSQ file!", kMessageCaption,
                              platform::MB_OK | platform::MB_ICONSTOP);
        choice.abort = run.abort;
        return choice;
    }
    if (!request.overrideNumber.empty()) {
        choice.number = request.overrideNumber;
    } else if (request.secondSerial) {
        choice.number = BuildSerialNumber(request.rule, request.firstSerial, false, false, run);
    } else {
        job.MoveLastLog();
        LogRecord last = job.ReadLogRow().value_or(LogRecord{});
        if (last.status == CJobDatabase::kLogFileInit) {
            choice.number = last.serialNumber;
            choice.initRow = true;
            choice.initRowId = last.rowId;
        } else {
            // A rule that restarts daily (monthly) counts on from the last number made for the run's date (month),
            // wherever it stands in the Log: the last row may be another station's, made for the day after (a
            // run that started before midnight) or the day before (a clock behind), whose counter says nothing
            // about this date's. Without such a number the last row decides: a date other than the
            // run's restarts the counter.
            const RulePeriod period = PeriodOfRule(request.rule);
            if (period != RulePeriod::None) {
                const std::string stamp = CJobDatabase::FormatEventTime(run.now);
                if (job.MoveLastLogOf(stamp.substr(0, period == RulePeriod::Day ? 10 : 7))) {
                    last = job.ReadLogRow().value_or(last);
                }
            }
            // The year is not compared: a row from the same month of another year counts on.
            const auto when = ParseEventTime(last.eventTime);
            const bool monthChanged = when && when->tm_mon != run.now.tm_mon;
            const std::tm today = ParseEventTime(CJobDatabase::FormatEventTime(run.now)).value_or(run.now);
            const bool dayChanged = when && when->tm_yday != today.tm_yday;
            choice.number = BuildSerialNumber(request.rule, last.serialNumber, monthChanged, dayChanged, run);
        }
    }
    choice.abort = run.abort;
    return choice;
}

}  // namespace serialmark
