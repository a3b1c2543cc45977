// The server and store steps of a folder screen's listing host, which the
// generations carry out alike with their own classes: the root and folder
// list requests and their checks, the answers' converters, the merges into
// the tree and the detaching of a vanished folder. A screen's host derives
// from it over its Traits and adds the screen's own steps.
//
// Traits names: Store (sharedInstance(), the static fetches and merges),
// RootListRequest and RootListConverter, ListRequest (initWithGNS) and
// ListConverter; and says
//   static std::string listingHandleType(bool isRefresh);
//   static bool rootMergeDeletesOld(bool isTopMostFloor);
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "common/browser/FolderListing.h"
#include "common/model/FolderStructEntities.h"
#include "common/request/BuiltRequestSend.h"
#include "common/store/PXDCoreDataOperator.h"
#include "platform/coredata/ManagedObjectContext.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Memory.h"
#include "platform/kits/reachability/Reachability.h"

namespace browser {

template <class Traits>
class StoreListingHost : public FolderListingHost {
 public:
  using Store = typename Traits::Store;

  int reachability() const override {
    return static_cast<int>(kit::Reachability::reachabilityForInternetConnection()->currentReachabilityStatus());
  }
  bool timeoutOverAnyConnection() const override { return Traits::timeoutOverAnyConnection; }

  void sendListing(bool roots, bool isRefresh, bool toldAlready,
                   std::function<void(RequestOutcome&)> answered) override {
    // The listing that ends a failure already told goes as the plain
    // listing, which the runner answers offline without a word (a
    // pull-down's may be told there).
    const std::string handleType = Traits::listingHandleType(isRefresh && !toldAlready);
    if (roots) {
      rootRequest_ = std::make_shared<typename Traits::RootListRequest>();
      send(rootRequest_, handleType, std::move(answered));
      return;
    }
    auto folder = listedFolder();
    folderRequest_ = Traits::ListRequest::initWithGNS(folder ? folder->docID() : std::nullopt);
    // A large folder's answer waits on disk, not in memory beside the tree.
    send(folderRequest_, handleType, std::move(answered), true);
  }
  void checkRootListingFailure(bool refreshCheck, const RequestOutcome& answer) override {
    if (refreshCheck)
      rootRequest_->refreshCheckDataException_withResponse_withError(answer.data, answer.response, answer.error);
    else
      rootRequest_->checkDataException_withResponse_withError(answer.data, answer.response, answer.error);
  }
  void checkFolderListingFailure(bool isRefresh, const RequestOutcome& answer) override {
    if (isRefresh)
      folderRequest_->secRefreshCheckDataException_withResponse_withError(answer.data, answer.response, answer.error);
    else
      folderRequest_->checkDataException_withResponse_withError(answer.data, answer.response, answer.error);
  }
  std::optional<ns::Value> rootEntries(const std::optional<ns::Data>& data) const override {
    return Traits::RootListConverter::convert(data);
  }
  std::optional<ListedRows> folderRows(RequestOutcome& answer) const override {
    return ListedRows::of(answer.data, answer.response);
  }
  void mergeRoots(const ns::Array& entries) override {
    auto old = Store::getFetchResultWithFetchName_withFetchVariables("FETCH_ROOTFOLDERDETAIL_ALL", std::nullopt);
    Store::updateEntryDocDataFromNewArray_withParentDoc_withOldArray_deleteOldRelation(
        entries, listedFolder(), old, Traits::rootMergeDeletesOld(isTopMostFloor()));
  }
  void mergeChildren(ListedRows&& rows) override {
    auto folder = listedFolder();
    auto old = Store::getFetchResultWithFetchName_withFetchVariables(
        "FETCH_CHILD_BY_PARENT", ns::Dictionary{{"DOCID", folder->docID().value_or("")}});
    Store::updateListDocDataFromSlices_withParentDoc_withOldArray_deleteOldRelation(
        [&](const std::function<void(ns::Array&&)>& take) { rows.readSlices(kRowsPerSlice, take); }, folder, old,
        true);
    // The merge's own pages go before the screen reads its rows anew.
    ns::returnFreedPages();
  }
  void detachListedFolder() override {
    listedFolder()->setParent(nullptr);
    Store::sharedInstance()->coreDataOperator()->managedObjectContext()->save();
  }

 private:
  // A request that cannot be built ends the listing; the answer reaches
  // the flow on the main queue.
  template <class Request>
  void send(const std::shared_ptr<Request>& request, const std::string& handleType,
            std::function<void(RequestOutcome&)> answered, bool answerOnDisk = false) {
    const bool sent = sendBuiltRequest(request, 0, handleType, std::string("0"),
                                       [answered = std::move(answered)](RequestOutcome answer) {
                                         ns::DispatchQueue::main()->async(
                                             [answered, answer = std::move(answer)]() mutable {
                                               answered(answer);
                                               // A large folder's answer, its entries and the
                                               // tree's writes are gone now; so are their pages.
                                               answer = RequestOutcome();
                                               ns::returnFreedPages();
                                             });
                                       },
                                       answerOnDisk);
    if (!sent) endListing();
  }

  // A slice's rows stand beside the tree at once, no more.
  static constexpr std::size_t kRowsPerSlice = 1000;
  // The last request of each kind, whose checks report its failure.
  std::shared_ptr<typename Traits::RootListRequest> rootRequest_;
  std::shared_ptr<typename Traits::ListRequest> folderRequest_;
};

template <class Screen, class Traits>
class ScreenListingHost : public StoreListingHost<Traits> {
 public:
  explicit ScreenListingHost(std::shared_ptr<Screen> screen) : s_(std::move(screen)) {}

  std::shared_ptr<DocRelation> listedFolder() const override { return s_->parentDoc_; }
  bool isTopMostFloor() const override { return s_->isTopMostFloor_; }

  void setIsNotRefresh(bool notRefresh) override { s_->isNotRefresh_ = notRefresh; }
  void setIsEnterNewFolder(bool entering) override { s_->isEnterNewFolder_ = entering; }
  void setListingFailed(bool failed) override { s_->listingFailed_ = failed; }
  void leaveMultiSelect(bool resetTitle) override {
    s_->setIsMultiSelectMode(false);
    if (resetTitle) s_->setNavigationTitle();
  }
  void endHeaderRefreshing() override { s_->refreshHeader_->endRefreshing(); }

  bool showsNothing() const override { return s_->rows_.isEmpty() && s_->topMostFloorGroupMessageArray_.empty(); }
  void clearRows() override { s_->rows_.entries.clear(); }
  void setRightItems(bool withMoreButton) override { s_->setRightItems(withMoreButton); }
  void clearRightItems() override { s_->clearRightItems(); }
  void getEmptyView(const std::string& key) override { s_->getEmptyView(key); }
  void clearNetworkPage() override { s_->clearNetworkPage(); }
  void endListing() override { s_->reloadCurrentViewWithRequestData(); }
  void dropUnpermittedRows() override {
    StoreListingHost<Traits>::Store::showNoticeCategoryNotPermissionAndUpdateDocRelation(s_->rows_.entries);
  }

 protected:
  std::shared_ptr<Screen> s_;
};

}  // namespace browser
