/*
 * Turns the torrent lists into the table's sections and rows. filterData rebuilds m_torrents and
 * m_sectionLabels from the current filter and sort, then reloads the table. The data source
 * methods read their rows through rowList, which serves the search results instead while
 * m_searching is set. Empty lists get no section of their own in the grouped filters, so a section
 * number is a position in m_torrents, not a kind of torrent. Cells are recycled, so
 * cellForRowAtIndexPath has to overwrite what the previous torrent left behind.
 */
#include "ServerViewController.h"

#include "Common.h"
#include "ServerFilter.h"
#include "ServerSort.h"
#include "TorrentCell.h"
#include "TorrentInfo.h"

#include "Foundation/Format.h"
#include "UIKit/Font.h"
#include "UIKit/GradientLayer.h"
#include "UIKit/Label.h"
#include "UIKit/LongPressGestureRecognizer.h"
#include "UIKit/ProgressView.h"
#include "UIKit/TableView.h"
#include "UIKit/TargetAction.h"
#include "Views/GroupedCellBackgroundView.h"

#include <utility>

using Foundation::format;
using Foundation::Value;
using namespace UIKit;

namespace {

constexpr double kSectionHeaderHeight = 22;

// The texts of one row. Speed and ratio stay empty for paused and unknown statuses, which clears
// the old texts of a recycled cell.
struct RowTexts {
    std::string activity;
    bool activityIsError = false;
    std::string speed;
    std::string ratio;
};

// The status picks the wording: a row with status 4, 3 sending peers and 12 connected ones reads
// "Downloading from 3 of 12 peers." unless the torrent carries an error.
RowTexts rowTexts(const TorrentInfo& torrent, const TransmissionUnits* units)
{
    const auto size
        = [units](const Value& value) { return Common::bytesToSize(value.doubleValue(), units); };
    RowTexts texts;
    switch (torrent.status().intValue()) {
    case 0:
    case 16:
        texts.activity = "Paused.";
        break;
    case 4:
        // An absent error string is no empty text either: such a row shows the error line.
        texts.activityIsError
            = !(torrent.errorString().isText() && torrent.errorString().textView().empty());
        texts.activity = texts.activityIsError
            ? format("Tracker returned error:%@", torrent.errorString())
            : format("Downloading from %d of %d peers.", torrent.peersSendingToUs().intValue(),
                torrent.peersConnected().intValue());
        texts.speed
            = format("DL:%@/s UL: %@/s", size(torrent.rateDownload()), size(torrent.rateUpload()));
        texts.ratio = format("%@ of %@", size(torrent.haveValid()), size(torrent.sizeWhenDone()));
        break;
    case 6:
    case 8:
        // The daemon's list fields count no peers we upload to: the line counts the same field.
        texts.activity = format("Seeding to %d of %d peers.", torrent.peersSendingToUs().intValue(),
            torrent.peersConnected().intValue());
        texts.speed = format("UL: %@/s", size(torrent.rateUpload()));
        // The ratio is formatted on its own first, to two decimals, so 1.5 reads "(Ratio:1.50)".
        texts.ratio = format("%@, uploaded %@ (Ratio:%@).", size(torrent.sizeWhenDone()),
            size(torrent.uploadedEver()), format("%.2lf", torrent.uploadRatio().doubleValue()));
        break;
    default:
        texts.activity = "/";
    }
    return texts;
}

} // namespace

int ServerViewController::filterType() const
{
    return m_currentFilter->filterType();
}

// The list behind a section, or null when the section does not exist. The pointer is borrowed from
// the member lists, so it must not be kept across a call to filterData.
const ServerViewController::TorrentList* ServerViewController::rowList(int section) const
{
    if (m_searching)
        return &m_cpyTorrents;
    // The flat list is the sole entry under kFilterAll, so the section number is ignored there. A
    // negative section becomes a huge index here, but the sign check on the next line rejects it
    // first.
    const std::size_t index = filterType() == kFilterAll ? 0 : std::size_t(section);
    return section >= 0 && index < m_torrents.size() ? m_torrents[index].get() : nullptr;
}

std::shared_ptr<TorrentInfo> ServerViewController::torrentAtIndexPath(
    const IndexPath& indexPath) const
{
    const TorrentList* list = rowList(indexPath.section());
    // Null tells the callers that the row no longer exists, for instance when a path was
    // remembered from before a refresh.
    if (!list || indexPath.row() < 0 || std::size_t(indexPath.row()) >= list->size())
        return nullptr;
    return (*list)[std::size_t(indexPath.row())];
}

void ServerViewController::sortInPlace(TorrentList& list) const
{
    Foundation::sortUsingDescriptors(list, m_currentSort->sortDescriptors());
}

void ServerViewController::filterData()
{
    // The exchange leaves m_torrents empty for the rebuild and passes the old lists to
    // releaseAtNextTurn, where a plain clear would drop them here.
    releaseAtNextTurn(std::exchange(m_torrents, {}));
    m_sectionLabels.clear();
    // List and title are pushed together, so m_sectionLabels[i] names m_torrents[i]. An empty list
    // adds neither: with nothing downloading, "Completed" becomes section 0. The sort reorders the
    // shared member list itself, not a copy.
    const auto addSection = [this](const SharedTorrentList& list, const char* title) {
        if (list->empty())
            return;
        sortInPlace(*list);
        m_torrents.push_back(list);
        m_sectionLabels.emplace_back(title);
    };
    switch (filterType()) {
    case kFilterAll: {
        // The flat list is a new one, so sorting it leaves the source lists in their own order. It
        // gets no title, as the header methods show none under this filter.
        auto all = std::make_shared<TorrentList>();
        all->reserve(m_downloadingList->size() + m_seedingList->size() + m_stoppedList->size()
            + m_othersList->size());
        for (const SharedTorrentList& list :
            { m_downloadingList, m_seedingList, m_stoppedList, m_othersList })
            all->insert(all->end(), list->begin(), list->end());
        sortInPlace(*all);
        m_torrents.push_back(std::move(all));
        break;
    }
    case kFilterAllGrouped:
        addSection(m_downloadingList, "Downloading");
        addSection(m_seedingList, "Completed");
        addSection(m_stoppedList, "Stopped");
        addSection(m_othersList, "Other");
        break;
    case kFilterDownloading:
        addSection(m_downloadingList, "Downloading");
        break;
    case kFilterSeeding:
        addSection(m_seedingList, "Completed");
        break;
    case kFilterPaused:
        addSection(m_stoppedList, "Stopped");
        break;
    case kFilterActive:
        addSection(m_activeList, "Active");
        break;
    // An unknown filter type leaves the table without sections.
    default:
        break;
    }
    if (m_serverView)
        m_serverView->reloadData();
}

int ServerViewController::numberOfSectionsInTableView(TableView&)
{
    // The flat list and the search results fill one section even when they are empty; otherwise
    // the number of non-empty lists counts.
    return filterType() == kFilterAll || m_searching ? 1 : int(m_torrents.size());
}

int ServerViewController::numberOfRowsInSection(TableView&, int section)
{
    const TorrentList* list = rowList(section);
    return list ? int(list->size()) : 0;
}

std::optional<std::string> ServerViewController::titleForHeaderInSection(TableView&, int section)
{
    if (filterType() == kFilterAll || m_searching || section < 0
        || std::size_t(section) >= m_sectionLabels.size())
        return std::string();
    return m_sectionLabels[std::size_t(section)];
}

std::shared_ptr<View> ServerViewController::viewForHeaderInSection(
    TableView& tableView, int section)
{
    // No header view for the flat list or the search results, which have no titles.
    if (filterType() == kFilterAll || m_searching)
        return nullptr;
    const double width = tableView.bounds().width();
    auto header = std::make_shared<View>(Rect(0, 0, width, kSectionHeaderHeight));
    header->setBackgroundColor(Color::blackColor());
    auto label = std::make_shared<Label>(Rect(10, 1, width - 10, 18));
    // The title comes back through the table's data source, so titleForHeaderInSection remains the
    // one place that chooses it.
    label->setText(
        tableView.dataSource()->titleForHeaderInSection(tableView, section).value_or(""));
    label->setTextColor(Color::whiteColor().colorWithAlphaComponent(0.75));
    label->setShadowColor(Color::grayColor());
    label->setShadowOffset({ 0, 1 });
    label->setFont(Font::fontWithName("Helvetica-Bold", 15));
    label->setBackgroundColor(Color::clearColor());
    header->addSubview(std::move(label));
    auto gradient = std::make_shared<GradientLayer>();
    gradient->setFrame(header->bounds());
    gradient->setColors({ Color::colorWithRed(0.14, 0.14, 0.14), Color::blackColor() });
    gradient->setStartPoint({ 0.5, 0 });
    gradient->setEndPoint({ 0.1, 0.3 });
    // Index 0 places the gradient beneath the label's layer; on top it would cover the text.
    header->insertSublayerAtIndex(std::move(gradient), 0);
    return header;
}

std::shared_ptr<TableViewCell> ServerViewController::cellForRowAtIndexPath(
    TableView& tableView, const IndexPath& indexPath)
{
    // The cast gives null both when no cell is waiting for reuse and when the waiting one has
    // another type; either way a new cell is made.
    auto cell = std::dynamic_pointer_cast<TorrentCell>(
        tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        cell = std::make_shared<TorrentCell>(TableViewCellStyle::Default, kCellIdentifier);
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        // Attached only when the cell is created. A recycled cell still has its recognizer, and
        // adding one per use would pile them up.
        cell->addGestureRecognizer(std::make_shared<LongPressGestureRecognizer>(
            targetAction(*this, &ServerViewController::handleLongPressOnCell)));
    }
    const std::shared_ptr<TorrentInfo> torrent = torrentAtIndexPath(indexPath);
    if (!torrent)
        return cell;
    cell->torrentName()->setText(torrent->name().text());
    // rowList cannot be null here: torrentAtIndexPath has just found the torrent in that same
    // list.
    cell->setPosition(Views::GroupedCellBackgroundView::positionForRow(
        indexPath.row(), int(rowList(indexPath.section())->size())));
    cell->progressView()->setProgress(torrent->percentDoneF());
    cell->percentDone()->setText(torrent->percentDone().text());
    // Back to white before the error check below, or a recycled cell would keep the red of an
    // earlier error.
    cell->torrentActivity()->setTextColor(Color::whiteColor());
    cell->setStatus(torrent->status().intValue());
    const RowTexts texts = rowTexts(*torrent, m_transmissionUnits.get());
    cell->torrentActivity()->setText(texts.activity);
    if (texts.activityIsError)
        cell->torrentActivity()->setTextColor(Color::redColor());
    cell->speedRate()->setText(texts.speed);
    cell->ratio()->setText(texts.ratio);
    cell->setAccessoryType(TableViewCellAccessoryType::DetailDisclosureButton);
    return cell;
}

// Returning no path refuses the selection. The search code clears m_letUserSelectRow while the
// search field is in use but empty.
std::optional<IndexPath> ServerViewController::willSelectRowAtIndexPath(
    TableView&, const IndexPath& indexPath)
{
    if (m_letUserSelectRow)
        return indexPath;
    return std::nullopt;
}

void ServerViewController::didSelectRowAtIndexPath(TableView&, const IndexPath&) { }

void ServerViewController::accessoryButtonTappedForRowWithIndexPath(
    TableView&, const IndexPath& indexPath)
{
    showFileDetailsForIndexPath(indexPath);
}
