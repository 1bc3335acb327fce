#pragma once
// The message level of one simulated Kelvane controller: it takes the master's CDM payloads, answers
// status requests from its item values, assembles the master's messages and answers them (by default,
// or as a test tells it: reply, refuse, abort, stay silent), sends messages of its own, and splits
// every long message into chunks as docs/kelvane-messages.md says. Payloads it wants to send go to
// the sender it was given. Thread-safe: the line thread feeds it while tests change items and answers.

#include "SimMessage.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace sim {

class SimMessageController {
public:
    using Bytes = SimMessage::Bytes;
    using Sender = std::function<void(Bytes payload)>;
    using Answerer = std::function<SimAnswer(const SimMessage& request)>;
    using Observer = std::function<void(const SimMessage& message)>;

    // The most message bytes the controller puts in one chunk, and the most bytes in one payload.
    static constexpr std::size_t kChunkBodyLimit = 100;
    static constexpr std::size_t kPayloadLimit = 200;

    explicit SimMessageController(Sender send);

    // One payload from the master.
    void OnPayload(const std::uint8_t* data, std::size_t length);

    // Item values; a change is sent on its own to a master that asked with the notify flag.
    void SetItem(int itemType, int index, std::int64_t value, bool valid = true);
    void SetTextItem(int itemType, int index, std::string text, bool valid = true);
    // How requests of a message type are answered (replaces the default).
    void SetAnswer(int messageType, Answerer answerer);
    // Told of every message that arrives whole (replies to the controller's own messages too), after
    // the answers to its payload have been sent; may send messages of its own. Observers are told in the
    // order they were added; add them before the line runs.
    void AddObserver(Observer observer);
    // A message the controller starts; returns its id. beforeSend, when given, is told the id before any byte
    // goes out, so that a reply arriving at once finds the id already recorded.
    int SendMessage(int type, const Bytes& body, bool wantsReply,
                    const std::function<void(int id)>& beforeSend = {});

    // Messages from the master, in arrival order (aborts and refusals of ours come as their chunk type).
    std::optional<SimMessage> WaitMessage(std::chrono::milliseconds limit);
    // The number an item holds, when it has been set.
    std::optional<std::int64_t> ItemNumber(int itemType, int index) const;
    // Status requests seen for an item, and whether the last one carried the notify flag.
    unsigned RequestCount(int itemType, int index) const;
    bool LastRequestNotified(int itemType, int index) const;

private:
    struct Item {
        std::int64_t number = 0;
        std::string text;
        bool valid = false;
        bool known = false;
    };
    struct Assembly {
        SimMessage message;
        std::size_t total = 0;
    };
    using Key = std::pair<int, int>;

    void ReceiveChunk(const std::uint8_t* chunk, std::size_t length, std::vector<Bytes>& chunksOut);
    void ReceiveStatusRequest(const std::uint8_t* body, std::size_t length, std::vector<Bytes>& chunksOut);
    void ReceiveMessageChunk(int type, int flags, int id, int total, const std::uint8_t* body, std::size_t length,
                             std::vector<Bytes>& chunksOut);
    void Complete(SimMessage message, std::vector<Bytes>& chunksOut);
    SimAnswer DefaultAnswer(const SimMessage& request) const;
    Bytes StatusReply(int itemType, int index) const;
    void ChangeItem(const Key& key, const Item& item);
    void SendChunks(std::vector<Bytes> chunks);

    static void AppendMessageChunks(int type, int flags, int id, const Bytes& body, std::vector<Bytes>& chunksOut);
    static Bytes ControlChunk(int type, int flags, int id);
    static std::vector<Bytes> Pack(const std::vector<Bytes>& chunks);

    Sender m_send;
    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::map<Key, Item> m_items;
    std::set<Key> m_armed;
    std::map<Key, std::pair<unsigned, bool>> m_requests;
    std::map<int, Answerer> m_answers;
    std::map<int, Assembly> m_assemblies;   // by id, controller-issued ones marked with 0x8000
    std::deque<SimMessage> m_received;
    std::vector<Observer> m_observers;
    std::vector<SimMessage> m_completed;   // of the payload being read, for the observer
    int m_lastId = 0;
};

}  // namespace sim
