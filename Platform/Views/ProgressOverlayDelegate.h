#pragma once

namespace Views {

class ProgressOverlay;

class ProgressOverlayDelegate {
public:
    virtual ~ProgressOverlayDelegate() = default;
    // The overlay has finished hiding; called from the event loop, so the overlay may be removed.
    virtual void hudWasHidden(ProgressOverlay& overlay) = 0;
};

} // namespace Views
