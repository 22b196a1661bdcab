/*
 * Registers one observer per name under this object's address, appends deliveries to a single list
 * and unregisters by the same address.
 */
#include "NotificationRecorder.h"

#include "Foundation/NotificationCenter.h"

NotificationRecorder::NotificationRecorder(std::vector<std::string> names)
{
    for (std::string& name : names) {
        Foundation::NotificationCenter::defaultCenter().addObserver(
            this, name, [this](const Foundation::Notification& notification) {
                // The callback holds this, so the object must stay alive until its destructor has
                // removed it.
                m_posted.push_back({ notification.name, notification.sender, notification.object });
            });
    }
}

NotificationRecorder::~NotificationRecorder()
{
    Foundation::NotificationCenter::defaultCenter().removeObserver(this);
}

// Returns copies, which later notifications leave unchanged.
std::vector<NotificationRecorder::Posted> NotificationRecorder::named(const std::string& name) const
{
    std::vector<Posted> found;
    for (const Posted& posted : m_posted) {
        if (posted.name == name)
            found.push_back(posted);
    }
    return found;
}
