#include "KelvaneJobController.h"

#include "NRealKelvane.h"
#include "PJobInTransit.h"
#include "PStatusCache.h"

namespace ZEL {

namespace {

constexpr int kStopStateItem = 41;

}  // namespace

KelvaneJobController::KelvaneJobController(NRealKelvane& controller, JobSources jobs)
    : m_controller(controller), m_jobs(std::move(jobs))
{
}

std::shared_ptr<PJobInTransit> KelvaneJobController::JobSide() const
{
    return PJobInTransit::Of(m_controller);
}

bool KelvaneJobController::GetCachedFlag(int itemType, int index, bool defaultValue)
{
    return m_controller.GetStatusCache().GetFlag(itemType, index, defaultValue);
}

bool KelvaneJobController::QueryFlag(int itemType, int index)
{
    return m_controller.QueryStatusFlag(itemType, index, 0, kRequestTimeoutMs);
}

NCCPMessage KelvaneJobController::Request(const NCCPMessage& message)
{
    return m_controller.Request(message, 0, kRequestTimeoutMs);
}

void KelvaneJobController::Post(const NCCPMessage& message)
{
    m_controller.Post(message, 0);
}

// The replies come to the main window, which hands them to the controller: it asks again while the
// controller is busy, then aborts the job.
void KelvaneJobController::PostStopQuery()
{
    NCCPMessage query(kMessageStatusQuery);
    query.PutInt(kStopStateItem);
    query.PutInt(0);
    m_controller.PostNotify(query, m_controller.GetMainWindow(), NRealKelvane::kFlagWantsReply);
}

// A job counts as transmitted from its announcement until the controller is done with it: a run stays
// so while the controller executes it, after its last byte was sent.
bool KelvaneJobController::IsTransmitting()
{
    const auto job = JobSide();
    return job && job->GetProgress().inTransit;
}

std::string KelvaneJobController::GetTransmittedTitle()
{
    const auto job = JobSide();
    return job ? job->GetProgress().title : std::string();
}

bool KelvaneJobController::IsTransmittedJobDownloading()
{
    const auto job = JobSide();
    return job && job->GetProgress().downloadMode == kJobPreloaded;
}

void KelvaneJobController::StartJob(Job job)
{
    const auto side = JobSide();
    if (!side)
        return;
    switch (job) {
    case Job::Active:
        if (auto text = m_jobs.active ? m_jobs.active() : nullptr)
            side->StartJob(std::move(text), true);
        break;
    case Job::Prompted:
        // The chosen file was opened for this run alone: it is run as it is, not copied.
        if (auto text = m_jobs.prompted ? m_jobs.prompted() : nullptr)
            side->StartJob(std::move(text), false);
        break;
    case Job::Transmitted:
        side->StartJob(nullptr, true);
        break;
    }
}

void KelvaneJobController::AbortJob()
{
    if (const auto side = JobSide())
        side->AbortJob();
}

void KelvaneJobController::DetachJob()
{
    if (const auto side = JobSide())
        side->DetachJob();
}

void KelvaneJobController::DownloadActiveJob()
{
    const auto side = JobSide();
    const auto text = m_jobs.active ? m_jobs.active() : nullptr;
    if (side && text)
        side->DownloadJob(*text);
}

}  // namespace ZEL
