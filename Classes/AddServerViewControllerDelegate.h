#pragma once

#include "UIKit/Geometry.h"

#include <memory>

class TransmissionServerSettings;

// The screen that presents the server form; it dismisses the form in both callbacks.
class AddServerViewControllerDelegate {
public:
    virtual ~AddServerViewControllerDelegate() = default;
    // `indexPath` is the list row the record came from, or an empty path (length 0) for a new one.
    virtual void didClickSave(
        std::shared_ptr<TransmissionServerSettings> settings, const UIKit::IndexPath& indexPath)
        = 0;
    virtual void didClickCancel() = 0;
};
