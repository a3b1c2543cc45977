// The listing of a folder screen (both generations): which request lists the
// level, the cached rows first (full refresh) or the server first (pull-down),
// the handling of the root and folder answers (the merge, the relink of a
// folder refused with 403002, the no-permission notice) and the network
// notice. The screen (the host) carries each step out with its own store,
// requests and views; the flow decides what comes next.
//
// Every listing ends in the host's endListing, or in listingSucceeded, which
// ends it after whatever the generation adds.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/request/BaseRequestCore.h"
#include "common/request/ListRequestConverter.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

class DocRelation;

namespace browser {

// The four kinds of level a listing knows.
enum class ListingLevel { FakeCategory, TopLevel, Folder, NoDocID };
ListingLevel listingLevelOf(const std::shared_ptr<DocRelation>& parent);

class FolderListingHost {
 public:
  virtual ~FolderListingHost() = default;

  // ---- the level
  virtual std::shared_ptr<DocRelation> listedFolder() const = 0;
  virtual bool isTopMostFloor() const = 0;
  // 0 not reachable, 1 mobile data, 2 Wi-Fi.
  virtual int reachability() const = 0;
  // The generation tells a time-out as one over Wi-Fi as well.
  virtual bool timeoutOverAnyConnection() const = 0;

  // ---- the screen's state
  virtual void setIsNotRefresh(bool notRefresh) = 0;
  virtual void setIsEnterNewFolder(bool entering) = 0;
  // The level's last listing failed: what the tree holds of it may be no
  // more than a failure left, so an empty level claims no empty folder.
  virtual void setListingFailed(bool failed) = 0;
  // Multi-select mode off; with `resetTitle` the title is set again.
  virtual void leaveMultiSelect(bool resetTitle) = 0;
  // The "加载中..." overlay over the screen, then `step` on the main queue.
  virtual void showLoadingOverlay(std::function<void()> step) = 0;
  // What a full refresh asks of the store besides (its configuration).
  virtual void fullRefreshStarted() = 0;
  virtual bool isHeaderRefreshing() const = 0;
  virtual void endHeaderRefreshing() = 0;
  // A pull-down without connection: the overlay, if any, goes.
  virtual void dismissOverlay() = 0;

  // ---- rows and views
  // The store's rows of the level (with `groupsToo` at the top level the
  // groups too), then the album folder's pin.
  virtual void readCachedRows(bool groupsToo) = 0;
  // No rows and (at the top level) no groups.
  virtual bool showsNothing() const = 0;
  virtual void clearRows() = 0;
  virtual void setRightItems(bool withMoreButton) = 0;
  virtual void clearRightItems() = 0;
  // The no-network view with the text of the key.
  virtual void getEmptyView(const std::string& key) = 0;
  // A listing that went through: no no-network view.
  virtual void clearNetworkPage() = 0;
  // The end of a listing: the overlay and header stop, the view reloads.
  virtual void endListing() = 0;
  // A successful listing's last step before its end.
  virtual void listingSucceeded() = 0;

  // ---- the server and the store
  // Sends the root list (`roots`) or the folder list; `answered` runs once,
  // on the main queue, and may take what it no longer needs out of the
  // outcome. A request that cannot be built ends the listing.
  // `toldAlready`: the listing ends an operation whose failure was told; it
  // goes as a quiet listing, whose runner tells nothing of a network marked
  // unavailable.
  virtual void sendListing(bool roots, bool isRefresh, bool toldAlready,
                           std::function<void(RequestOutcome&)> answered) = 0;
  // The request's own reporting of a failed answer: the root list's refresh
  // check (`refreshCheck`) or plain check; the folder list's re-listing
  // check (`isRefresh`) or plain check.
  virtual void checkRootListingFailure(bool refreshCheck, const RequestOutcome& answer) = 0;
  virtual void checkFolderListingFailure(bool isRefresh, const RequestOutcome& answer) = 0;
  // The answers' entry arrays (nothing without a readable body).
  virtual std::optional<ns::Value> rootEntries(const std::optional<ns::Data>& data) const = 0;
  // A folder's listing takes its body along (a large folder's is many
  // megabytes), or the body its response kept on disk; a body that is no
  // listing stays.
  virtual std::optional<ListedRows> folderRows(RequestOutcome& answer) const = 0;
  // Into the tree, against the cached roots or the folder's cached children
  // (whose rows the merge reads off the body a slice at a time).
  virtual void mergeRoots(const ns::Array& entries) = 0;
  virtual void mergeChildren(ListedRows&& rows) = 0;
  // "没有权限执行此操作"; the level's cached rows leave the tree.
  virtual void dropUnpermittedRows() = 0;
  // The folder is taken off its parent and the tree saved.
  virtual void detachListedFolder() = 0;
};

namespace FolderListing {

// Full refresh under the overlay, cached rows first.
void refreshTriggered(const std::shared_ptr<FolderListingHost>& host);
// Pull-down: under the overlay with a connection, at once without.
void downRefreshTriggered(const std::shared_ptr<FolderListingHost>& host);
void refreshCurrentPath(const std::shared_ptr<FolderListingHost>& host);
// `toldAlready`: the refresh ends an operation whose outcome was told (a
// move's or a copy's failure that marked the network unavailable): the
// runner's made-up answer to it (nothing was sent) tells nothing more.
void downRefresh(const std::shared_ptr<FolderListingHost>& host, bool toldAlready = false);
void getFakeCategoryEntryRequest(const std::shared_ptr<FolderListingHost>& host, bool isRefresh,
                                 bool toldAlready = false);
void listRequest(const std::shared_ptr<FolderListingHost>& host, bool isRefresh, bool toldAlready = false);
// The no-network view for a transport error when the level shows nothing; a
// listing the system cancelled ends quietly.
void addNetWorkExceptionNotice(const std::shared_ptr<FolderListingHost>& host, const ns::ErrorPtr& error);
// The same for a failed listing's whole answer, so that a server's failure
// page (a status other than 200 without "errcode") shows as a failure too.
void addNetWorkExceptionNotice(const std::shared_ptr<FolderListingHost>& host, const RequestOutcome& answer);

}  // namespace FolderListing

// The text key of the no-network view for a failed listing: the transport
// message for a URL-loading error and for an answer of another status than
// 200 without "errcode"; nothing for a cancelled run, an answer with an
// "errcode" (its check tells it) or a run without answer or error.
std::optional<std::string> failedListingNoticeKey(const RequestOutcome& answer, int reachability,
                                                  bool timeoutOverAnyConnection);

// In the first level of the personal library (kind 1, the parent's parent is
// "/"), the album backup's folder "我的相册" comes first; the other rows keep
// their order.
void pinAlbumFolderFirst(std::vector<std::shared_ptr<DocRelation>>& entries, std::int64_t rootFolderType,
                         const std::shared_ptr<DocRelation>& parentDoc);

// The marks a transfer or a move left for screens coming back on top,
// without the folder's id; none when the folder was not marked.
std::optional<ns::Array> withoutFolderMark(ns::Array marks, const std::string& folderID);

}  // namespace browser
