#pragma once

// The codes of the status actions that the torrent details screen reports.
inline constexpr int kStatusControlResume = 1;
inline constexpr int kStatusControlPause = 2;
inline constexpr int kStatusControlRemove = 3;
inline constexpr int kStatusControlRemoveWithData = 4;
inline constexpr int kStatusControlReannounce = 5;

// The screen that pushed the torrent details screen; it pops the screen in both callbacks.
class FileDetailsViewControllerDelegate {
public:
    virtual ~FileDetailsViewControllerDelegate() = default;
    // The user chose a status action (one of the codes above) for the torrent `forId`; the
    // details screen sent nothing for it.
    virtual void didClickStatusControlButton(int button, int forId) = 0;
    // The details screen has sent its gathered changes in one torrent-set.
    virtual void didClickApply() = 0;
};
