#pragma once
// The job actions' controller: a Kelvane controller object with its job side. Flags come from its status
// cache or are asked afresh; requests wait 1000 ms; the job in transit is the one its job side holds (a job
// associated with the controller, from its announcement until the controller is done with it). The jobs to
// start come from the main window: the active job document and the one the user chose at the job prompt.

#include "IJobActionController.h"

#include <functional>
#include <memory>

namespace ZEL {

class NJobText;
class NRealKelvane;
class PJobInTransit;

class KelvaneJobController final : public IJobActionController {
public:
    static constexpr int kRequestTimeoutMs = 1000;

    using JobSource = std::function<std::shared_ptr<NJobText>()>;
    struct JobSources {
        JobSource active;     // the active job document's text; none without one
        JobSource prompted;   // the text of the job chosen at the last prompt; none without one
    };

    KelvaneJobController(NRealKelvane& controller, JobSources jobs);

    bool GetCachedFlag(int itemType, int index, bool defaultValue) override;
    bool QueryFlag(int itemType, int index) override;
    NCCPMessage Request(const NCCPMessage& message) override;
    void Post(const NCCPMessage& message) override;
    void PostStopQuery() override;

    bool IsTransmitting() override;
    std::string GetTransmittedTitle() override;
    bool IsTransmittedJobDownloading() override;

    void StartJob(Job job) override;
    void AbortJob() override;
    void DetachJob() override;
    void DownloadActiveJob() override;

private:
    std::shared_ptr<PJobInTransit> JobSide() const;

    NRealKelvane& m_controller;
    JobSources m_jobs;
};

}  // namespace ZEL
