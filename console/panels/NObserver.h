#pragma once
// One subscription of a control's window to a status item of a controller's status cache: while attached,
// the cache posts WM_STATUS_CHANGED with the subscription's mode (1 primary, 2 secondary) to the window,
// and the control reads the item's value through it. The controller is found by name at every attach, read
// and detach, so a controller that is unknown or has gone gives no subscription and reads that fail.

#include "IMessagePoster.h"

#include <string>

namespace ZEL {

class IControllerFinder;
class PStatusCache;

class NObserver {
public:
    static constexpr int kPrimary = 1;
    static constexpr int kSecondary = 2;

    NObserver() = default;
    // A copy of a control starts without subscriptions.
    NObserver(const NObserver&) : NObserver() {}
    NObserver& operator=(const NObserver&) = delete;
    virtual ~NObserver();

    // Detaches first; false, and detached, when the controller is not found. The finder must outlive the
    // subscription.
    bool Attach(const IControllerFinder& controllers, platform::PostTargetId window, const std::string& controllerName,
                int item, int index, double periodMs, int mode);
    void Detach();
    bool IsAttached() const { return m_subscriberId != 0; }

    // False when the controller is not found or the item has no valid value.
    bool ReadBool(bool& value) const;
    bool ReadInt(int& value) const;
    bool ReadLong(long& value) const;
    bool ReadDouble(double& value) const;
    bool ReadString(std::string& value) const;

private:
    PStatusCache* FindCache() const;
    PStatusCache* ValidCache() const;
    template <typename T>
    bool ReadWith(T& value, T (PStatusCache::*get)(int, int) const) const;

    int m_subscriberId = 0;
    platform::PostTargetId m_window{};
    std::string m_controllerName;
    int m_item = 0;
    int m_index = 0;
    double m_periodMs = 50.0;
    int m_mode = kPrimary;
    const IControllerFinder* m_controllers = nullptr;
};

}  // namespace ZEL
