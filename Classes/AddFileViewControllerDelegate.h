#pragma once

#include <memory>
#include <string>

class TransmissionServerSettings;

// The presenter of the add-torrent screen; it dismisses the screen in both calls.
class AddFileViewControllerDelegate {
public:
    virtual ~AddFileViewControllerDelegate() = default;
    // File mode: the picked record and the empty text. Link mode: no record and the link text.
    virtual void addFileDidClickApply(
        std::shared_ptr<TransmissionServerSettings> serverSettings, const std::string& fileLink)
        = 0;
    virtual void addFileDidClickCancel() = 0;
};
