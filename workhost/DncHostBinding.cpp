/*
 * Builds the DNC service's services from the running host: each entry either passes a host object
 * through or wraps it in a lambda that captures references to the host's objects, so those objects
 * must outlive the returned services. UserShortDate formats a date in the user's LC_TIME locale.
 */
#include "DncHostBinding.h"

#include "StartPreview.h"

#include <locale.h>

#include <ctime>

CDncService::Services BindDncService(const DncHost& host)
{
    // The lambdas capture this named reference, so they refer to the session log itself and stay
    // usable after the DncHost argument is gone.
    CSessionLog& log = host.log;
    return CDncService::Services{
        host.control,
        host.profile,
        host.state,
        [&types = host.fileTypes](const std::string& path) { return types.TypeOfFile(path); },
        [&types = host.fileTypes](const std::string& path) { return types.IsBinaryFile(path); },
        [&preparer = host.preparer, &control = host.control](const std::string& path) {
            return preparer.PrepareJob(path, control);
        },
        [&types = host.fileTypes, &preview = host.preview, &log](const std::string& path) {
            StartPreview(path, types, preview, [&log](const std::string& entry, bool error) {
                // A preview entry marked as an error passes that flag as both of LogEntry's flags;
                // a plain entry passes false for both.
                log.LogEntry(entry, error, error);
            });
        },
        [&window = host.host](char code, const std::string& jobName) { window.AddJobHistory(code, jobName); },
        [&window = host.host](const std::string& jobName) { return window.LookupLastRun(jobName); },
        host.setStatus,
        [&log](const std::string& text) { log.LogEntry(text, true, true); },
        [&log](const ComtrellError& failure) { log.LogDispatchError(failure); },
        UserShortDate,
        host.pause,
        [] { return std::time(nullptr); },
        host.showElapsed};
}

std::string UserShortDate(const std::tm& local)
{
    char text[64] = {};
    // The empty locale name takes LC_TIME from the environment; when that locale cannot be made,
    // the date falls back to strftime in the process's current locale.
    const locale_t user = ::newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
    if (user == static_cast<locale_t>(nullptr)) {
        std::strftime(text, sizeof text, "%x", &local);
        return text;
    }
    ::strftime_l(text, sizeof text, "%x", &local, user);
    ::freelocale(user);
    return text;
}
