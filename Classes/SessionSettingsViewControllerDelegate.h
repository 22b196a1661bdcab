#pragma once

// The screen that presents the session settings; it dismisses them in both callbacks, since the
// screen never closes itself.
class SessionSettingsViewControllerDelegate {
public:
    virtual ~SessionSettingsViewControllerDelegate() = default;
    // The session-set has been handed to the request object (not answered yet); `speedLimitMode`
    // is true exactly when the "alt-speed-enabled" sent is 1.
    virtual void didClickApply(bool speedLimitMode) = 0;
    // Nothing was sent.
    virtual void didClickCancel() = 0;
};
