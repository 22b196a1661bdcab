/*
 * Keeps observations in one list of shared records and delivers a notification by walking a
 * snapshot of the matching ones. Adding appends a record; removing marks it and drops it from the
 * list. post reads that mark just before each call, so the list may change during a delivery.
 */
#include "Foundation/NotificationCenter.h"

#include <algorithm>

namespace Foundation {

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(
    const void* observer, std::string name, Handler handler, const void* sender)
{
    m_observations.push_back(std::make_shared<Observation>(
        Observation { observer, std::move(name), sender, std::move(handler) }));
}

void NotificationCenter::removeObserver(const void* observer)
{
    std::erase_if(m_observations, [observer](const auto& observation) {
        if (observation->observer != observer)
            return false;
        // A post in progress may still hold this record, so erasing it from the list alone would
        // not stop the call.
        observation->removed = true;
        return true;
    });
}

void NotificationCenter::removeObserver(const void* observer, std::string_view name)
{
    std::erase_if(m_observations, [observer, name](const auto& observation) {
        if (observation->observer != observer || observation->name != name)
            return false;
        observation->removed = true;
        return true;
    });
}

void NotificationCenter::post(std::string_view name, const void* sender, Value object)
{
    post(Notification { std::string(name), sender, std::move(object) });
}

void NotificationCenter::post(const Notification& notification)
{
    // Handlers may add or remove observations and so shift the list being walked. Holding the
    // records here also keeps a handler alive that removes itself while running.
    std::vector<std::shared_ptr<Observation>> receivers;
    for (const auto& observation : m_observations) {
        if (observation->name == notification.name
            && (observation->sender == nullptr || observation->sender == notification.sender))
            receivers.push_back(observation);
    }
    for (const auto& receiver : receivers) {
        if (!receiver->removed)
            receiver->handler(notification);
    }
}

} // namespace Foundation
