/*
 * Declares a test helper that observes from construction to destruction and keeps deliveries in
 * order of arrival.
 */
#pragma once

#include "Foundation/Value.h"

#include <string>
#include <vector>

// Records every notification of the given names, from any sender.
class NotificationRecorder final {
public:
    struct Posted {
        std::string name;
        // Meant for comparing addresses; the sender may already be destroyed.
        const void* sender;
        Foundation::Value object;
    };

    explicit NotificationRecorder(std::vector<std::string> names);
    ~NotificationRecorder();
    // Observers are registered under this object's address, so a copy would record nothing new.
    NotificationRecorder(const NotificationRecorder&) = delete;
    NotificationRecorder& operator=(const NotificationRecorder&) = delete;

    const std::vector<Posted>& posted() const { return m_posted; }
    std::vector<Posted> named(const std::string& name) const;
    int count(const std::string& name) const { return static_cast<int>(named(name).size()); }

private:
    std::vector<Posted> m_posted;
};
