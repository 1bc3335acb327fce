/*
 * Builds the Folderloop and Digitize services from the running host. Host objects and callbacks
 * are passed through, while the file types, job preparation, JobHistory and session log are
 * wrapped in lambdas that capture references. The host's objects must therefore outlive the
 * services.
 */
#include "FolderloopHostBinding.h"

#include <ctime>

CFolderloopService::Services BindFolderloopService(const FolderloopHost& host)
{
    // The lambdas capture this reference, so they refer to the session log and not to the
    // FolderloopHost argument.
    CSessionLog& log = host.log;
    // Two text callbacks differ only in LogEntry's second argument, false and then true.
    // Wall-clock time and a steady clock are supplied separately, and the trailing {} leaves the
    // last field value-initialized.
    return CFolderloopService::Services{
        host.control,
        host.profile,
        host.state,
        host.timer,
        host.prompt,
        [&types = host.fileTypes](const std::string& path) { return types.TypeOfFile(path); },
        [&types = host.fileTypes](const std::string& path) { return types.IsBinaryFile(path); },
        [&preparer = host.preparer, &control = host.control](const std::string& path) {
            return preparer.PrepareJob(path, control);
        },
        [&window = host.host](char code, const std::string& jobName) { window.AddJobHistory(code, jobName); },
        host.setStatus,
        host.setButtonText,
        [&log](const std::string& text) { log.LogEntry(text, false, true); },
        [&log](const std::string& text) { log.LogEntry(text, true, true); },
        [&log](const ComtrellError& failure) { log.LogDispatchError(failure); },
        host.pause,
        [] { return std::time(nullptr); },
        [] { return std::chrono::steady_clock::now(); },
        {}};
}

CDigitizeService::Services BindDigitizeService(const DigitizeHost& host)
{
    CSessionLog& log = host.log;
    // The Digitize service gets the timer by address and its class's default run and idle limits;
    // the {} leaves that field value-initialized.
    return CDigitizeService::Services{host.control,
                                      host.profile,
                                      host.state,
                                      host.setStatus,
                                      [&log](const std::string& text) { log.LogEntry(text, true, true); },
                                      host.convert,
                                      CDigitizeService::kDefaultRunLimit,
                                      &host.timer,
                                      CDigitizeService::kDefaultIdleLimit,
                                      {},
                                      host.pause};
}
