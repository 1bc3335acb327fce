/*
 * Turns panel-control notifications into job actions. Each handler wraps the notifying controller,
 * when it is an NRealKelvane, in a short-lived KelvaneJobController. It then hands that wrapper,
 * with this object as the window side, to PJobActions or to a pre-loaded job dialog. The window
 * side supplies the active job through the ActiveJobDocument callback and a prompted job through
 * the JobPrompter. A job chosen at the prompt is held in m_promptedJob only for one action,
 * because the wrapper reads it back through its prompted source. IsEnabled builds the same wrapper
 * without job sources to answer the enabling rules.
 */
#include "MainFrameJobActions.h"

#include "IPrompt.h"
#include "KelvaneJobController.h"
#include "NConfirmRunJob.h"
#include "NDeletePreloadedJobs.h"
#include "NJobTextDoc.h"
#include "NRealKelvane.h"
#include "NSelectPreloadedJob.h"
#include "PJobActions.h"
#include "PanelDeckDocManager.h"
#include "ShellCommandIds.h"

namespace ZEL {

MainFrameJobActions::MainFrameJobActions(wxWindow& mainWindow, platform::IPrompt& prompt, ActiveJobDocument activeJob,
                                         JobPrompter promptForJob)
    : m_mainWindow(mainWindow), m_prompt(&prompt), m_activeJob(std::move(activeJob)),
      m_promptForJob(std::move(promptForJob))
{
}

MainFrameJobActions::JobPrompter MainFrameJobActions::PromptThrough(PanelDeckDocManager& documents)
{
    // The lambda holds documents by reference, so the manager must outlive the prompter returned
    // here.
    return [&documents]() -> std::shared_ptr<NJobText> {
        NJobTextDoc* document = documents.PromptAndOpenJob(false);
        if (!document)
            return nullptr;
        std::shared_ptr<NJobText> job = document->GetJob();
        delete document;   // leaves the manager's list; the text lives on with the run
        return job;
    };
}

void MainFrameJobActions::OnNotify(int commandId, NController* controller)
{
    // Ids not listed are ignored, and the three cancel ids share one handler.
    switch (commandId) {
    case ID_CONTROL_RUN_JOB:
        return OnRunJob(controller);
    case ID_CONTROL_RUN_SELECTED_JOB:
        return OnRunSelectedJob(controller);
    case ID_CONTROL_PRELOADED_JOB:
        return OnDownloadJob(controller);
    case ID_CONTROL_JOB_MODE_TOGGLE:
        return OnJobModeToggle(controller);
    case ID_CONTROL_CANCEL_VIEWED_JOB:
    case ID_CONTROL_CANCEL_PRELOAD_JOB:
    case ID_CONTROL_CANCEL_JOB_DOWNLOAD:
        return OnCancelTransmission(controller);
    case ID_CONTROL_SELECT_PRELOADED_JOB:
        return OnSelectPreloadedJob(controller);
    case ID_CONTROL_DELETE_PRELOADED_JOB:
        return OnDeletePreloadedJob(controller);
    default:
        return;
    }
}

// Runs the action with the controller as the job actions see it; nothing without a Kelvane.
template <typename Action>
void MainFrameJobActions::WithController(NController* controller, Action action)
{
    // A null controller, or one that is not an NRealKelvane, leaves the action unrun.
    auto* kelvane = dynamic_cast<NRealKelvane*>(controller);
    if (!kelvane)
        return;
    // Both sources are read only when the action asks for them: active looks up the current job
    // document each time, and prompted returns whatever PromptAndOpenJob stored during this same
    // action.
    KelvaneJobController jobController(*kelvane, {[this] { return ActiveJob(); }, [this] { return m_promptedJob; }});
    action(jobController);
    // Clearing the prompted job here keeps a job chosen at one prompt from being started by a
    // later action.
    m_promptedJob.reset();
}

void MainFrameJobActions::OnRunJob(NController* controller)
{
    WithController(controller, [this](IJobActionController& jobs) { PJobActions(jobs, *this).RunJob(); });
}

void MainFrameJobActions::OnRunSelectedJob(NController* controller)
{
    WithController(controller, [this](IJobActionController& jobs) { PJobActions(jobs, *this).RunSelectedJob(); });
}

void MainFrameJobActions::OnDownloadJob(NController* controller)
{
    WithController(controller, [this](IJobActionController& jobs) { PJobActions(jobs, *this).DownloadJob(); });
}

void MainFrameJobActions::OnJobModeToggle(NController* controller)
{
    WithController(controller, [this](IJobActionController& jobs) { PJobActions(jobs, *this).ToggleJobMode(); });
}

void MainFrameJobActions::OnCancelTransmission(NController* controller)
{
    WithController(controller, [this](IJobActionController& jobs) { PJobActions(jobs, *this).CancelTransmission(); });
}

void MainFrameJobActions::OnSelectPreloadedJob(NController* controller)
{
    WithController(controller, [this](IJobActionController& jobs) {
        // The dialog gets a wrapper that lives only until WithController returns, so it is shown
        // modally and gone before then.
        NSelectPreloadedJob dialog(&m_mainWindow, jobs, *m_prompt);
        dialog.ShowModal();
    });
}

void MainFrameJobActions::OnDeletePreloadedJob(NController* controller)
{
    WithController(controller, [this](IJobActionController& jobs) {
        NDeletePreloadedJobs dialog(&m_mainWindow, jobs, *m_prompt);
        dialog.ShowModal();
    });
}

std::optional<bool> MainFrameJobActions::IsEnabled(int commandId, NController* controller, bool value)
{
    auto* kelvane = dynamic_cast<NRealKelvane*>(controller);
    // The wrapper is only built for a Kelvane, so without one the enabling rules get a null
    // controller.
    std::optional<KelvaneJobController> jobs;
    if (kelvane)
        jobs.emplace(*kelvane, KelvaneJobController::JobSources{});
    IJobActionController* jobController = jobs ? &*jobs : nullptr;
    switch (commandId) {
    case ID_CONTROL_RUN_JOB:
        return CanRunJob(jobController, value, HasActiveJob());
    case ID_CONTROL_RUN_SELECTED_JOB:
        return CanRunSelectedJob(jobController, value);
    case ID_CONTROL_PRELOADED_JOB:
        return CanDownloadJob(jobController, value, HasActiveJob());
    case ID_CONTROL_JOB_MODE_TOGGLE:
        return CanToggleJobMode(jobController, value);
    default:
        return std::nullopt;
    }
}

std::shared_ptr<NJobText> MainFrameJobActions::ActiveJob()
{
    // A missing callback and no active document both give null, which makes HasActiveJob false and
    // the title empty.
    NJobTextDoc* document = m_activeJob ? m_activeJob() : nullptr;
    return document ? document->GetJob() : nullptr;
}

bool MainFrameJobActions::HasActiveJob()
{
    return ActiveJob() != nullptr;
}

std::string MainFrameJobActions::GetActiveJobTitle()
{
    const auto job = ActiveJob();
    return job ? job->GetTitle() : std::string();
}

bool MainFrameJobActions::ConfirmRunJob(ConfirmRunJobFields& fields)
{
    NConfirmRunJob dialog(&m_mainWindow, fields);
    return dialog.ShowModal() == wxID_OK;
}

bool MainFrameJobActions::PromptAndOpenJob()
{
    // Each prompt replaces the previous prompted job; after a cancel or an unread file it is null
    // and the answer is false.
    m_promptedJob = m_promptForJob ? m_promptForJob() : nullptr;
    return m_promptedJob != nullptr;
}

void MainFrameJobActions::ReportFailure(const std::string& text)
{
    // The box has an OK button, a stop icon and the caption "PanelDeck".
    m_prompt->MessageBox(text, "PanelDeck", platform::MB_OK | platform::MB_ICONSTOP);
}

}  // namespace ZEL
