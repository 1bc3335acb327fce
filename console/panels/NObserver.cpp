/*
 * Keeps one subscription to a controller's status cache and reads the subscribed value through it.
 * The controller is looked up by name on each use, so reads fail once it is gone. A subscriber id
 * of 0 means the observer is not attached. Attach drops any earlier subscription before it makes a
 * new one, and the destructor detaches.
 */
#include "NObserver.h"

#include "IControllerFinder.h"
#include "NController.h"
#include "PStatusCache.h"

namespace ZEL {

NObserver::~NObserver()
{
    Detach();
}

bool NObserver::Attach(const IControllerFinder& controllers, platform::PostTargetId window,
                       const std::string& controllerName, int item, int index, double periodMs, int mode)
{
    Detach();
    m_controllers = &controllers;
    m_window = window;
    m_controllerName = controllerName;
    m_item = item;
    m_index = index;
    m_periodMs = periodMs;
    m_mode = mode;
    // If no controller has this name, Attach returns false; the new parameters are still kept, and
    // the id stays 0.
    PStatusCache* cache = FindCache();
    if (!cache)
        return false;
    m_subscriberId = cache->NewSubscriberId();
    cache->Subscribe(m_item, m_index, m_subscriberId, m_periodMs, true, m_window, m_mode);
    return true;
}

void NObserver::Detach()
{
    if (m_subscriberId == 0)
        return;
    // If the controller is gone, there is no cache to unsubscribe from, but the id is cleared all
    // the same.
    if (PStatusCache* cache = FindCache())
        cache->Unsubscribe(m_subscriberId);
    m_subscriberId = 0;
}

PStatusCache* NObserver::FindCache() const
{
    if (!m_controllers)
        return nullptr;
    NController* controller = m_controllers->Find(m_controllerName);
    return controller ? &controller->GetStatusCache() : nullptr;
}

PStatusCache* NObserver::ValidCache() const
{
    PStatusCache* cache = FindCache();
    // A cache whose value for this item and index is not valid counts as none, so each read then
    // fails.
    return cache && cache->IsValid(m_item, m_index) ? cache : nullptr;
}

template <typename T>
bool NObserver::ReadWith(T& value, T (PStatusCache::*get)(int, int) const) const
{
    PStatusCache* cache = ValidCache();
    if (!cache)
        return false;
    // The value is written only on success; after a failed read the caller's variable keeps its
    // old value.
    value = (cache->*get)(m_item, m_index);
    return true;
}

bool NObserver::ReadBool(bool& value) const
{
    return ReadWith(value, &PStatusCache::GetBool);
}

bool NObserver::ReadInt(int& value) const
{
    return ReadWith(value, &PStatusCache::GetInt);
}

bool NObserver::ReadLong(long& value) const
{
    return ReadWith(value, &PStatusCache::GetLong);
}

bool NObserver::ReadDouble(double& value) const
{
    return ReadWith(value, &PStatusCache::GetDouble);
}

bool NObserver::ReadString(std::string& value) const
{
    return ReadWith(value, &PStatusCache::GetString);
}

}  // namespace ZEL
