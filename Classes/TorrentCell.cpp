/*
 * Builds a torrent row from views with fixed frames and later switches its status image and
 * background position. The constructor also loads the three images that setStatus chooses from.
 */
#include "TorrentCell.h"

#include "UIKit/Color.h"
#include "UIKit/Font.h"
#include "UIKit/Image.h"
#include "UIKit/ImageView.h"
#include "UIKit/Label.h"
#include "UIKit/ProgressView.h"
#include "Views/GroupedCellBackgroundView.h"

using namespace UIKit;

namespace {

std::shared_ptr<Label> whiteLabel(const Rect& frame, const char* fontName, double size)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::fontWithName(fontName, size));
    label->setTextColor(Color::whiteColor());
    // A clear label lets the cell's grouped background show through behind the text.
    label->setBackgroundColor(Color::clearColor());
    return label;
}

} // namespace

// The text column starts at x 51, clear of the status image, which ends at 11 + 25 = 36. The lower
// three lines are 15 high at y 45, 60 and 75, so each begins where the previous one ends.
TorrentCell::TorrentCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
    , m_statusImg(std::make_shared<ImageView>(Rect(11, 31, 25, 25)))
    , m_torrentName(whiteLabel(Rect(51, 7, 229, 25), "HelveticaNeue-Bold", 11))
    , m_progressView(std::make_shared<ProgressView>(ProgressViewStyle::Default))
    , m_percentDone(whiteLabel(Rect(238, 30, 42, 22), "HelveticaNeue", 10))
    , m_torrentActivity(whiteLabel(Rect(51, 45, 222, 15), "HelveticaNeue", 11))
    , m_speedRate(whiteLabel(Rect(51, 60, 222, 15), "HelveticaNeue", 11))
    , m_ratio(whiteLabel(Rect(51, 75, 240, 15), "HelveticaNeue", 11))
{
    // The bar ends at 51 + 178 = 229, which leaves 9 points before the percentage at 238.
    m_progressView->setFrame(Rect(51, 36, 178, 9));
    m_progressView->setProgress(0);
    const std::shared_ptr<View> views[] = { m_statusImg, m_torrentName, m_progressView,
        m_percentDone, m_torrentActivity, m_speedRate, m_ratio };
    for (const auto& view : views)
        contentView()->addSubview(view);

    setDlImage(Image::named("DLstatus.png"));
    setUlImage(Image::named("ULstatus.png"));
    setPauseImage(Image::named("PAUSEstatus.png"));

    // Kept in a member of its own type because setPosition needs more than the plain view.
    m_background = std::make_shared<Views::GroupedCellBackgroundView>();
    setBackgroundView(m_background);
}

void TorrentCell::setStatus(int status)
{
    switch (status) {
    case 0:
    case 16:
        m_statusImg->setImage(m_pauseImage);
        break;
    case 4:
        m_statusImg->setImage(m_dlImage);
        break;
    case 6:
    case 8:
        m_statusImg->setImage(m_ulImage);
        break;
    default:
        // Cells are reused, so the image of the previous torrent has to be cleared.
        m_statusImg->setImage(nullptr);
        break;
    }
}

void TorrentCell::setPosition(int position)
{
    m_background->setPosition(position);
}
