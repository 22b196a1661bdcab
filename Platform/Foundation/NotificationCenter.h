#pragma once

#include "Foundation/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Foundation {

struct Notification {
    std::string name;
    // The object that posted it: what an observer may filter on (a text field, the application).
    const void* sender = nullptr;
    // What it carries (a daemon's reply, an error); absent when nothing.
    Value object;
};

// The process-wide notification centre: observers by name, from any sender or from one sender,
// called synchronously in the order they were added. Observers may be added or removed while a
// notification is being delivered: one removed is not called again, even by the notification in
// progress; one added is called from the next notification on.
class NotificationCenter final {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // `observer` identifies the observation for removal; `sender` nullptr means any sender.
    void addObserver(
        const void* observer, std::string name, Handler handler, const void* sender = nullptr);
    // Removes every observation of `observer`.
    void removeObserver(const void* observer);
    void removeObserver(const void* observer, std::string_view name);

    void post(std::string_view name, const void* sender = nullptr, Value object = {});
    void post(const Notification& notification);

    std::size_t observationCount() const { return m_observations.size(); }

private:
    struct Observation {
        const void* observer;
        std::string name;
        const void* sender;
        Handler handler;
        bool removed = false;
    };

    std::vector<std::shared_ptr<Observation>> m_observations;
};

} // namespace Foundation
