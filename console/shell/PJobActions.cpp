/*
 * Decides whether each job control is enabled, using the controller's cached status items, and
 * carries out each job action as a sequence of requests and posts to the controller. Each action
 * runs inside Guarded, so a transaction failure ends it at the failing request and is reported
 * through the window. Run Job and Run Selected Job first ask the controller what job it holds.
 * When it holds one, the operator chooses between the current job and a new one in the confirm
 * dialog before anything is aborted or started.
 */
#include "PJobActions.h"

#include "IJobActionController.h"
#include "NTransactionException.h"
#include "PreloadedJobCommands.h"

#include <initializer_list>

namespace ZEL {

namespace {

constexpr int kExecutionMessage = 0x21;
constexpr int kJobTransferMessage = 0x22;
constexpr int kStatusQueryMessage = 2;

constexpr int kExecutionStop = 1;
constexpr int kExecutionAbort = 10;
constexpr int kJobQuery = 5;
constexpr int kJobNameQuery = 20;

// Status items: (28, n) execution command n accepted, (29, 3) pre-loading accepted, (37, 0) pre-loaded job
// mode, (42, 0) a job document may be started.
constexpr int kExecutionAccepted = 28;
constexpr int kPreloadAccepted = 29;
constexpr int kJobMode = 37;
constexpr int kStartAllowed = 42;

// Puts the integers in the order given; for example, Message(0x22, {5}) is the job query that
// QueryJob sends.
NCCPMessage Message(int type, std::initializer_list<int> values)
{
    NCCPMessage message(type);
    for (const int value : values)
        message.PutInt(value);
    return message;
}

bool StopAccepted(IJobActionController& controller)
{
    // When no value is cached, stop counts as accepted, which keeps both run controls disabled.
    return controller.GetCachedFlag(kExecutionAccepted, 1, true);
}

bool InPreloadedMode(IJobActionController& controller)
{
    return controller.GetCachedFlag(kJobMode, 0, false);
}

}  // namespace

bool CanRunJob(IJobActionController* controller, bool accepted, bool haveActiveJob)
{
    if (!controller)
        return false;
    // When the secondary item is set and the controller is in pre-loaded mode or transmitting, the
    // control is enabled whether or not there is an active job.
    if (accepted && (InPreloadedMode(*controller) || controller->IsTransmitting()))
        return true;
    // Otherwise a start needs an active job, no accepted stop, viewed mode, and a cached
    // start-allowed item that is set.
    return haveActiveJob && !StopAccepted(*controller) && !InPreloadedMode(*controller) &&
           controller->GetCachedFlag(kStartAllowed, 0, false);
}

bool CanRunSelectedJob(IJobActionController* controller, bool accepted)
{
    // Pre-loaded mode disables Run Selected Job whatever the secondary item says.
    if (!controller || InPreloadedMode(*controller))
        return false;
    if (accepted && controller->IsTransmitting())
        return true;
    return !StopAccepted(*controller) && controller->GetCachedFlag(kStartAllowed, 0, false);
}

bool CanDownloadJob(IJobActionController* controller, bool accepted, bool haveActiveJob)
{
    return controller && accepted && haveActiveJob && !controller->IsTransmitting();
}

bool CanToggleJobMode(IJobActionController* controller, bool value)
{
    return controller && value && !controller->IsTransmitting();
}

std::string PJobActions::FailureText(const std::string& action, int transactionCode, const std::string& detail)
{
    // Codes other than these four fall back to the exception's own text, for example "Cancel Job:
    // the request failed (<detail>)."
    switch (transactionCode) {
    case 5:
        return action + ": the Kelvane did not answer.";
    case 2:
        return action + ": the link to the Kelvane was lost.";
    case 4:
        return action + ": the Kelvane aborted the request.";
    case 10:
        return action + ": the Kelvane refused the request.";
    default:
        return action + ": the request failed (" + detail + ").";
    }
}

template <typename Action>
void PJobActions::Guarded(const char* name, Action action)
{
    // Only transaction failures are caught. The exception leaves the lambda at the request that
    // threw, so later steps are not sent, and any other exception passes on to the caller.
    try {
        action();
    } catch (const NTransactionException& e) {
        m_window.ReportFailure(FailureText(name, e.GetCode(), e.GetText()));
    }
}

PJobActions::JobQuery PJobActions::QueryJob()
{
    NCCPMessage reply = m_controller.Request(Message(kJobTransferMessage, {kJobQuery}));
    JobQuery query;
    // The reply is read in order, holds first and then preloaded, and any nonzero value counts as
    // true.
    query.holds = reply.GetInt() != 0;
    query.preloaded = reply.GetInt() != 0;
    return query;
}

// The job the controller holds: the one this console transmits, else the name the controller gives.
std::string PJobActions::CurrentJobName(ConfirmRunJobFields& fields)
{
    if (m_controller.IsTransmitting()) {
        fields.enableCurrent = true;
        return m_controller.GetTransmittedTitle();
    }
    NCCPMessage reply = m_controller.Request(Message(kStatusQueryMessage, {kJobNameQuery}));
    // The first integer of the reply is read and discarded, and the name is the string that
    // follows it.
    reply.GetInt();
    std::string name;
    reply.GetString(name);
    return name;
}

void PJobActions::RunJob()
{
    Guarded("Run Job", [this] {
        const bool accepted = m_controller.QueryFlag(kExecutionAccepted, 17);
        if (!CanRunJob(&m_controller, accepted, m_window.HasActiveJob()))
            return;
        const JobQuery query = QueryJob();
        // A pre-loaded job is run by the controller's own selected pre-loaded command, without a
        // confirm dialog.
        if (query.preloaded) {
            m_controller.Post(Message(kMessagePreloadedJobs, {kRunSelectedPreloaded}));
            return;
        }
        const bool active = m_window.HasActiveJob();
        // When the controller holds no job, the active job is started directly; with no active
        // job, nothing is sent.
        if (!query.holds) {
            if (active)
                m_controller.StartJob(IJobActionController::Job::Active);
            return;
        }
        ConfirmRunJobFields fields;
        if (active) {
            fields.newJobName = m_window.GetActiveJobTitle();
            // The new-job choice is enabled unless the active job's title matches the job already
            // being transmitted.
            fields.enableNew =
                !m_controller.IsTransmitting() || m_controller.GetTransmittedTitle() != fields.newJobName;
        }
        fields.currentJobName = CurrentJobName(fields);
        // The default choice is the new job (1) when it is enabled, otherwise the current job (0).
        fields.choice = fields.enableNew ? 1 : 0;
        if (!m_window.ConfirmRunJob(fields))
            return;
        // Choice 0 restarts the transmitted job only while transmitting; any other choice and
        // state pair sends nothing.
        if (fields.choice == 0 && m_controller.IsTransmitting()) {
            m_controller.AbortJob();
            m_controller.StartJob(IJobActionController::Job::Transmitted);
        } else if (fields.choice == 1 && fields.enableNew) {
            m_controller.AbortJob();
            m_controller.DetachJob();
            m_controller.StartJob(IJobActionController::Job::Active);
        }
    });
}

void PJobActions::RunSelectedJob()
{
    Guarded("Run Selected Job", [this] {
        const bool accepted = m_controller.QueryFlag(kExecutionAccepted, 17);
        if (!CanRunSelectedJob(&m_controller, accepted))
            return;
        // When the controller holds no job, the operator picks a file, and the job is started only
        // if a file was opened.
        if (!QueryJob().holds) {
            if (m_window.PromptAndOpenJob())
                m_controller.StartJob(IJobActionController::Job::Prompted);
            return;
        }
        ConfirmRunJobFields fields;
        fields.selectedJobForm = true;
        fields.currentJobName = CurrentJobName(fields);
        fields.enableNew = true;
        fields.choice = 1;
        if (!m_window.ConfirmRunJob(fields))
            return;
        if (fields.choice == 1) {
            // The file prompt comes before the abort, so cancelling the prompt leaves the
            // controller's job untouched.
            if (!m_window.PromptAndOpenJob())
                return;
            m_controller.AbortJob();
            m_controller.DetachJob();
            m_controller.StartJob(IJobActionController::Job::Prompted);
        } else if (fields.choice == 0 && m_controller.IsTransmitting()) {
            m_controller.AbortJob();
            m_controller.StartJob(IJobActionController::Job::Transmitted);
        }
    });
}

void PJobActions::DownloadJob()
{
    Guarded("Pre-loaded Job", [this] {
        // Pre-loaded Job is enabled by the pre-loading-accepted item (29, 3), not by the execution
        // item.
        const bool accepted = m_controller.QueryFlag(kPreloadAccepted, 3);
        if (CanDownloadJob(&m_controller, accepted, m_window.HasActiveJob()))
            m_controller.DownloadActiveJob();
    });
}

void PJobActions::ToggleJobMode()
{
    Guarded("Job Mode Toggle", [this] {
        // The mode is queried rather than read from the cache, and the opposite mode is sent: when
        // pre-loaded is set, 0 is sent.
        const int mode = m_controller.QueryFlag(kJobMode, 0) ? 0 : 1;
        m_controller.Post(Message(kMessagePreloadedJobs, {kSetJobMode, mode}));
    });
}

void PJobActions::CancelTransmission()
{
    Guarded("Cancel Job", [this] {
        if (!m_controller.IsTransmitting())
            return;
        // A job still downloading is aborted and detached. A running job is sent Stop, followed by
        // a query for the stop's status.
        if (m_controller.IsTransmittedJobDownloading()) {
            m_controller.Post(Message(kExecutionMessage, {kExecutionAbort}));
            m_controller.DetachJob();
            return;
        }
        m_controller.Post(Message(kExecutionMessage, {kExecutionStop}));
        m_controller.PostStopQuery();
    });
}

}  // namespace ZEL
