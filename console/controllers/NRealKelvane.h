#pragma once
// A Kelvane controller at one address of a CCP link. The station's comms thread calls the link
// callbacks; the user-interface thread queues and waits for transactions, asks for status items and
// handles the messages the controller starts. The transaction lock guards the transaction table, the
// status lock the status requests; the two are never held together.

#include "IJobInTransit.h"
#include "NCCPClient.h"
#include "NCCPMessage.h"
#include "NController.h"
#include "NControllerServices.h"
#include "PStatusRequestList.h"
#include "PTransactionTable.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ZEL {

// wParam 0 connected, 1 connection lost, 2 not answering since it was switched on (never connected);
// lParam the controller's id.
constexpr std::uint32_t WM_CCP_CONNECTION = 0x8001;
constexpr int kConnectionNotAnswering = 2;
// The status query (message 0x02) of the name of the job the controller holds: {20, 0}; the reply holds whether it
// is valid and the name.
constexpr int kStatusQueryJobName = 20;

class NRealKelvane : public NController, public NCCPClient {
public:
    static constexpr int kFlagWantsReply = PTransactionTable::kFlagWantsReply;
    static constexpr int kFlagKeep = PTransactionTable::kFlagKeep;
    static constexpr int kNoTimeLimit = -1;
    // Waits the protocol leaves open still end: a "no limit" wait gives up after this long.
    static constexpr int kLongestWaitMs = 60000;
    // How long the console keeps asking whether a stopping controller is still busy before it aborts.
    static constexpr std::chrono::seconds kStopWaitLimit{30};

    NRealKelvane(std::string name, const NControllerServices& services);
    ~NRealKelvane() override;

    void SetMainWindow(platform::PostTargetId window);
    platform::PostTargetId GetMainWindow() const { return m_mainWindow; }
    // The job download side; the interim one never has a job.
    void SetJob(std::shared_ptr<IJobInTransit> job);
    std::shared_ptr<IJobInTransit> GetJob() const;

    // Status items (status lock).
    void RequestItem(int itemType, int index, bool notify) override;
    bool ReadItem(int itemType, int index, bool& valid, void* value, std::size_t size) override;
    void ReleaseItem(int itemType, int index) override;
    bool CanClose() override;
    void OnClose() override;
    std::string ShownJobName(const std::string& controllerText) const override;

    // Transactions (transaction lock).
    int Post(const NCCPMessage& message, int flags);
    int PostNotify(const NCCPMessage& message, platform::PostTargetId owner, int flags);
    void Respond(int id, const NCCPMessage& message, int flags);
    void SendAndWait(const NCCPMessage& message, int flags, int timeoutMs);
    NCCPMessage Request(const NCCPMessage& message, int flags, int timeoutMs);
    bool Ask(const NCCPMessage& message, int flags, int timeoutMs);
    bool QueryStatusFlag(int itemType, int index, int flags, int timeoutMs);
    NCCPMessage TakeMessage(int id, int flags, bool& peerWantsReply);
    NCCPMessage TakeRequest(int id);
    int FindByType(int messageType, int afterId);
    int GetTransactionState(int id, std::size_t& position, std::size_t& length, bool ofReceived);
    int WaitTransactions(const std::vector<int>& ids, bool all, int timeoutMs, int waitMode);
    void ReleaseTransaction(int id, bool waitForAbort);
    static int ThrowOnFailure(int state);

    // A transaction owned by the main window has ended (WM_CCP_TRANSACTION). Throws
    // NTransactionException for a failed one, after releasing it.
    void OnTransactionDone(int id);
    // The controller answers again after a lost link (user-interface thread, from WM_CCP_CONNECTION).
    void OnLinkBack();

    // The link callbacks (comms thread).
    void OnConnected();
    void OnDisconnected(bool lost);
    int FillTransmitFrame(std::uint8_t* buffer, int max);
    void OnFrameReceived(const std::uint8_t* data, int length);
    void OnTransmitDone();

    // Received chunks that were dropped: malformed, or naming a transaction the table does not hold.
    unsigned GetDroppedChunkCount() const;
    std::size_t GetTransactionCount() const;

private:
    // NCCPClient, as the station forwards it: no exception leaves the comms thread's callbacks.
    void OnConnected(int address) override;
    void OnDisconnected(int address, bool lost) override;
    void OnNotAnswering(int address) override;
    int GetTransmitData(int address, std::uint8_t* buffer, int max) override;
    void OnDataReceived(int address, const std::uint8_t* data, int length) override;
    void OnTransmitDone(int address) override;

    int Queue(int id, const NCCPMessage& message, platform::PostTargetId owner, int flags);
    void WaitFinal(int id, int timeoutMs);
    int TakeFinalState(int id, NCCPMessage* received);
    void ComputeLocalItem(PStatusRequestElement& request);
    void ReceiveChunk(const std::uint8_t* chunk, std::size_t length);
    // Hands a message the controller started to its handler; true when handled.
    bool Dispatch(int id, NCCPMessage& message, NCCPMessage& request);
    // A reply to a question the main window owns: the job side's, or the stop wait's.
    void DispatchReply(int id, NCCPMessage& reply, NCCPMessage& request);
    void ContinueStopWait(int id, NCCPMessage& reply);
    void PostConnectionNotice(int wParam);
    template <typename Callback>
    void Guarded(Callback&& callback);

    NControllerServices m_services;
    std::atomic<platform::PostTargetId> m_mainWindow{platform::kNoPostTarget};

    mutable std::recursive_mutex m_transactionLock;
    PTransactionTable m_transactions;
    mutable std::recursive_mutex m_statusLock;
    PStatusRequestList m_requests;

    mutable std::mutex m_jobLock;   // only while the pointer is copied, never around a call
    std::shared_ptr<IJobInTransit> m_job;

    std::atomic<unsigned> m_droppedChunks{0};
    // The chain of status queries {41, 0} that waits for a stopping controller (user-interface thread).
    int m_stopQueryId = 0;
    platform::IClock::TimePoint m_stopQueryStart{};
};

}  // namespace ZEL
