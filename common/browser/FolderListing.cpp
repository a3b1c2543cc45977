#include "common/browser/FolderListing.h"

#include <algorithm>

#include "common/browser/BrowserEntries.h"
#include "common/errors/ErrorMapping.h"
#include "common/model/FolderStructEntities.h"
#include "common/request/AnswerReading.h"
#include "common/request/RequestTableCheck.h"
#include "platform/foundation/Dispatch.h"

namespace browser {

namespace {

using Host = std::shared_ptr<FolderListingHost>;

void onMain(std::function<void()> block) { ns::DispatchQueue::main()->async(std::move(block)); }

bool reachable(const Host& host) { return host->reachability() != 0; }

std::optional<std::string> docIDOf(const Host& host) {
  auto folder = host->listedFolder();
  return folder ? folder->docID() : std::nullopt;
}

// Offline with nothing cached, no request is sent.
void listUnlessOfflineAndEmpty(const Host& host, bool nothingCached, bool roots) {
  if (nothingCached && !reachable(host)) {
    host->getEmptyView("网络连接失败");
    host->endListing();
    return;
  }
  if (roots)
    FolderListing::getFakeCategoryEntryRequest(host, false);
  else
    FolderListing::listRequest(host, false);
}

// A listing the system cancelled for a newer one says nothing of the level.
void noteOutcome(const Host& host, const RequestOutcome& answer) {
  const bool cancelled = answer.error && answer.error->domain() == ns::NSURLErrorDomain &&
                         answer.error->code() == ns::NSURLErrorCancelled;
  if (!cancelled) host->setListingFailed(!answer.isSuccess());
}

// A 200 whose body holds no listing failed: the check tells the server's
// failure and the cached rows stay as they are.
// `toldAlready`: the listing ends an operation whose outcome was told; the
// runner's made-up answer to it would tell another failure than the one
// that marked the network unavailable.
void rootListingEnded(const Host& host, bool isRefresh, const RequestOutcome& given, bool toldAlready) {
  std::optional<ns::Value> entries;
  if (given.isSuccess()) entries = host->rootEntries(given.data);
  const RequestOutcome answer = given.isSuccess() && !entries ? given.asUnreadable() : given;
  noteOutcome(host, answer);
  if (!answer.isSuccess()) {
    if (!toldAlready || !answer.isOfflineAnswer())
      host->checkRootListingFailure(isRefresh || host->isTopMostFloor(), answer);
    if (!isRefresh) FolderListing::addNetWorkExceptionNotice(host, answer);
    host->endListing();
    return;
  }
  // A level that listed fine shows its rows, whichever way it was started.
  host->clearNetworkPage();
  if (entries->isArray() && reachable(host)) host->mergeRoots(entries->array());
  auto folder = host->listedFolder();
  const std::optional<std::string> id = docIDOf(host);
  if (!isFakeCategory(folder) && id && *id != "/" && folder->parent()) {
    // A refused folder the root list linked again is listed anew.
    FolderListing::listRequest(host, false);
    return;
  }
  // The folder may no longer be seen: its rows go and the user is told.
  if (id != std::optional<std::string>("/") && folder && !folder->parent()) host->dropUnpermittedRows();
  host->readCachedRows(true);
  host->listingSucceeded();
}

void folderListingEnded(const Host& host, bool isRefresh, RequestOutcome& given, bool toldAlready) {
  // A listing takes the body along: all a success needs of it, read a slice
  // of rows at a time as the tree grows by them.
  std::optional<ListedRows> entries;
  if (given.isSuccess()) entries = host->folderRows(given);
  // Not copied: a large folder's answer is many megabytes.
  std::optional<RequestOutcome> unreadable;
  if (given.isSuccess() && !entries && !docIDOf(host).value_or("").empty()) unreadable = given.asUnreadable();
  const RequestOutcome& answer = unreadable ? *unreadable : given;
  noteOutcome(host, answer);
  if (answer.isSuccess()) {
    host->clearNetworkPage();
    if (docIDOf(host).value_or("").empty()) {
      // The overlay goes whatever the answer held.
      host->endListing();
      return;
    }
    // The tree takes the entries over; the rows are read from it.
    if (reachable(host)) host->mergeChildren(std::move(*entries));
    entries.reset();
    host->readCachedRows(false);
    host->listingSucceeded();
    return;
  }
  if (answer.data && RequestTableCheck::errcodeOf(answer.data) == std::optional<std::int64_t>(403002)) {
    // No permission for the folder: it leaves the tree, and the root listing
    // either links it again or tells the user and empties the list.
    host->detachListedFolder();
    FolderListing::getFakeCategoryEntryRequest(host, false);
    return;
  }
  if (!toldAlready || !answer.isOfflineAnswer()) host->checkFolderListingFailure(isRefresh, answer);
  if (!isRefresh) {
    FolderListing::addNetWorkExceptionNotice(host, answer);
    if (answer.data) host->readCachedRows(false);
  }
  host->endListing();
}

}  // namespace

ListingLevel listingLevelOf(const std::shared_ptr<DocRelation>& parent) {
  if (isFakeCategory(parent)) return ListingLevel::FakeCategory;
  const std::optional<std::string> id = parent ? parent->docID() : std::nullopt;
  if (id == std::optional<std::string>("/")) return ListingLevel::TopLevel;
  if (id) return ListingLevel::Folder;
  return ListingLevel::NoDocID;
}

namespace FolderListing {

void refreshTriggered(const Host& host) {
  host->setIsEnterNewFolder(true);
  host->setIsNotRefresh(false);
  onMain([host] { host->leaveMultiSelect(false); });
  host->showLoadingOverlay([host] { refreshCurrentPath(host); });
  host->fullRefreshStarted();
}

void downRefreshTriggered(const Host& host) {
  host->setIsNotRefresh(false);
  onMain([host] { host->leaveMultiSelect(true); });
  if (reachable(host)) {
    host->showLoadingOverlay([host] { downRefresh(host); });
    return;
  }
  downRefresh(host);
  if (host->isHeaderRefreshing()) host->endHeaderRefreshing();
  onMain([host] { host->dismissOverlay(); });
}

void refreshCurrentPath(const Host& host) {
  switch (listingLevelOf(host->listedFolder())) {
    case ListingLevel::FakeCategory:
      onMain([host] { host->clearRightItems(); });
      host->readCachedRows(false);
      listUnlessOfflineAndEmpty(host, host->showsNothing(), true);
      onMain([host] { host->setRightItems(true); });
      return;
    case ListingLevel::TopLevel:
      onMain([host] { host->setRightItems(false); });
      host->readCachedRows(true);
      listUnlessOfflineAndEmpty(host, host->showsNothing(), true);
      return;
    case ListingLevel::Folder:
      host->readCachedRows(false);
      listUnlessOfflineAndEmpty(host, host->showsNothing(), false);
      onMain([host] { host->setRightItems(true); });
      return;
    case ListingLevel::NoDocID:
      host->clearRightItems();
      host->endListing();
      return;
  }
}

void downRefresh(const Host& host, bool toldAlready) {
  switch (listingLevelOf(host->listedFolder())) {
    case ListingLevel::FakeCategory:
      getFakeCategoryEntryRequest(host, true, toldAlready);
      onMain([host] { host->setRightItems(true); });
      return;
    case ListingLevel::TopLevel:
      onMain([host] { host->setRightItems(false); });
      getFakeCategoryEntryRequest(host, true, toldAlready);
      return;
    case ListingLevel::Folder:
      listRequest(host, true, toldAlready);
      onMain([host] { host->setRightItems(true); });
      return;
    case ListingLevel::NoDocID:
      onMain([host] {
        host->clearRows();
        host->clearRightItems();
        host->endListing();
      });
      return;
  }
}

void getFakeCategoryEntryRequest(const Host& host, bool isRefresh, bool toldAlready) {
  host->setIsNotRefresh(false);
  host->sendListing(true, isRefresh, toldAlready, [host, isRefresh, toldAlready](RequestOutcome& answer) {
    rootListingEnded(host, isRefresh, answer, toldAlready);
  });
}

void listRequest(const Host& host, bool isRefresh, bool toldAlready) {
  host->setIsNotRefresh(false);
  host->sendListing(false, isRefresh, toldAlready, [host, isRefresh, toldAlready](RequestOutcome& answer) {
    folderListingEnded(host, isRefresh, answer, toldAlready);
  });
}

void addNetWorkExceptionNotice(const Host& host, const ns::ErrorPtr& error) {
  addNetWorkExceptionNotice(host, RequestOutcome{std::nullopt, nullptr, error});
}

void addNetWorkExceptionNotice(const Host& host, const RequestOutcome& answer) {
  auto key = failedListingNoticeKey(answer, host->reachability(), host->timeoutOverAnyConnection());
  if (!key) return;
  if (!host->showsNothing()) return;
  const std::string text = *key;
  onMain([host, text] { host->getEmptyView(text); });
}

}  // namespace FolderListing

std::optional<std::string> failedListingNoticeKey(const RequestOutcome& answer, int reachability,
                                                  bool timeoutOverAnyConnection) {
  if (answer.isSuccess() || RequestTableCheck::errcodeOf(answer.data)) return std::nullopt;
  const ns::ErrorPtr& error = answer.error;
  if (error && error->domain() == ns::NSURLErrorDomain)
    return ErrorMapping::transportMessageKey(reachability, error->code(), timeoutOverAnyConnection);
  // A failure page the server sent instead of an answer.
  if (!error && answer.data && answer.statusCode() != 200)
    return ErrorMapping::transportMessageKey(reachability, 0, timeoutOverAnyConnection);
  return std::nullopt;
}

void pinAlbumFolderFirst(std::vector<std::shared_ptr<DocRelation>>& entries, std::int64_t rootFolderType,
                         const std::shared_ptr<DocRelation>& parentDoc) {
  if (rootFolderType != 1 || !parentDoc) return;
  auto parent = parentDoc->parent();
  if (!parent || parent->docID() != std::optional<std::string>("/")) return;
  if (entries.size() < 2) return;
  auto album = std::find_if(entries.begin(), entries.end(), [](const std::shared_ptr<DocRelation>& e) {
    return nameOf(e) == "我的相册" && dataSizeOf(e) < 0;
  });
  if (album == entries.end()) return;
  std::rotate(entries.begin(), album, album + 1);
}

std::optional<ns::Array> withoutFolderMark(ns::Array marks, const std::string& folderID) {
  auto at = std::find(marks.begin(), marks.end(), ns::Value(folderID));
  if (at == marks.end()) return std::nullopt;
  marks.erase(at);
  return marks;
}

}  // namespace browser
