#pragma once

#include "UIKit/TableViewCell.h"

#include <memory>
#include <string>

namespace UIKit {
class Image;
class ImageView;
class Label;
class ProgressView;
}

namespace Views {
class GroupedCellBackgroundView;
}

// One torrent of the torrent list: its status image, name, progress bar with the percentage, and
// three lines of text on the grouped background of its place in the section. The torrent list
// fills the texts; the cell only lays them out and picks the status image.
class TorrentCell final : public UIKit::TableViewCell {
public:
    TorrentCell(UIKit::TableViewCellStyle style, std::string reuseIdentifier);

    UIKit::ImageView* statusImg() const { return m_statusImg.get(); }
    void setStatusImg(std::shared_ptr<UIKit::ImageView> view) { m_statusImg = std::move(view); }
    UIKit::Label* torrentName() const { return m_torrentName.get(); }
    void setTorrentName(std::shared_ptr<UIKit::Label> label) { m_torrentName = std::move(label); }
    UIKit::ProgressView* progressView() const { return m_progressView.get(); }
    void setProgressView(std::shared_ptr<UIKit::ProgressView> view)
    {
        m_progressView = std::move(view);
    }
    UIKit::Label* percentDone() const { return m_percentDone.get(); }
    void setPercentDone(std::shared_ptr<UIKit::Label> label) { m_percentDone = std::move(label); }
    UIKit::Label* torrentActivity() const { return m_torrentActivity.get(); }
    void setTorrentActivity(std::shared_ptr<UIKit::Label> label)
    {
        m_torrentActivity = std::move(label);
    }
    UIKit::Label* speedRate() const { return m_speedRate.get(); }
    void setSpeedRate(std::shared_ptr<UIKit::Label> label) { m_speedRate = std::move(label); }
    UIKit::Label* ratio() const { return m_ratio.get(); }
    void setRatio(std::shared_ptr<UIKit::Label> label) { m_ratio = std::move(label); }

    const std::shared_ptr<const UIKit::Image>& dlImage() const { return m_dlImage; }
    void setDlImage(std::shared_ptr<const UIKit::Image> image) { m_dlImage = std::move(image); }
    const std::shared_ptr<const UIKit::Image>& ulImage() const { return m_ulImage; }
    void setUlImage(std::shared_ptr<const UIKit::Image> image) { m_ulImage = std::move(image); }
    const std::shared_ptr<const UIKit::Image>& pauseImage() const { return m_pauseImage; }
    void setPauseImage(std::shared_ptr<const UIKit::Image> image)
    {
        m_pauseImage = std::move(image);
    }

    // The image of a torrent status: pause for 0 and 16, download for 4, upload for 6 and 8, none
    // for any other number.
    void setStatus(int status);
    // 0 single row, 1 first, 2 last, 3 middle of the section.
    void setPosition(int position);

private:
    std::shared_ptr<UIKit::ImageView> m_statusImg;
    std::shared_ptr<UIKit::Label> m_torrentName;
    std::shared_ptr<UIKit::ProgressView> m_progressView;
    std::shared_ptr<UIKit::Label> m_percentDone;
    std::shared_ptr<UIKit::Label> m_torrentActivity;
    std::shared_ptr<UIKit::Label> m_speedRate;
    std::shared_ptr<UIKit::Label> m_ratio;
    std::shared_ptr<const UIKit::Image> m_dlImage;
    std::shared_ptr<const UIKit::Image> m_ulImage;
    std::shared_ptr<const UIKit::Image> m_pauseImage;
    std::shared_ptr<Views::GroupedCellBackgroundView> m_background;
};
