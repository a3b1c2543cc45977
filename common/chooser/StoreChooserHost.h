// The part of a chooser host that differs between the generations only by
// their classes: the store and its tree calls, the listing and create-folder
// requests, the alerts and the bars. A generation's host derives from it
// over its Traits and adds its texts and row cells.
//
// Traits names: Store (sharedInstance(), the static fetches, merges and the
// no-permission notice), RootListRequest and RootListConverter,
// ListRequest (initWithGNS) and ListConverter, CreateFolderRequest
// (initWithGNS_folderName), Alerts (sharedAlertView()), NavigationBar
// (initWithWidth_isStatus) and ToolBar (initWithWidth_Height).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/chooser/DestinationChooserLevel.h"
#include "common/model/FolderStructEntities.h"
#include "common/request/BuiltRequestSend.h"
#include "common/store/PXDCoreDataOperator.h"
#include "platform/coredata/ManagedObjectContext.h"

namespace chooser {

// Sends a built request with the chooser's handle type and hands the
// request back with its outcome; false when it could not be built.
template <class Request>
bool sendChooserRequest(const std::shared_ptr<Request>& request, double timeout,
                        const std::optional<std::string>& handleType, DestinationChooserHost::Answer answer) {
  return sendBuiltRequest(request, timeout, handleType, std::string("0"),
                          [request, answer = std::move(answer)](RequestOutcome outcome) {
                            answer(request, std::move(outcome.data), std::move(outcome.response),
                                   std::move(outcome.error));
                          });
}

template <class Traits>
class StoreChooserHost : public DestinationChooserHost {
 public:
  using Store = typename Traits::Store;
  using Records = typename Store::Records;

  std::shared_ptr<DataStoreCore> store() const override { return Store::sharedInstance(); }
  bool timeoutOverAnyConnection() const override { return Traits::timeoutOverAnyConnection; }
  std::shared_ptr<ui::Image> iconForType(std::string_view kind) const override {
    return Store::sharedInstance()->iconForType(kind);
  }
  TreeFetch::FolderContents fetchLevel(std::string_view fetchName, const std::optional<ns::Dictionary>& variables,
                                       const std::shared_ptr<DocRelation>& level) const override {
    return Store::getFetchedResultsControllerWithFetchNameWithoutFile_withFetchVariables_withDocRelation(
        fetchName, variables, level);
  }
  bool sendEntryListing(double timeout, Answer answer) const override {
    return sendChooserRequest(std::make_shared<typename Traits::RootListRequest>(), timeout,
                              std::string("OpenCategory"), std::move(answer));
  }
  bool sendFolderListing(const std::optional<std::string>& folderID, double timeout, Answer answer) const override {
    return sendChooserRequest(Traits::ListRequest::initWithGNS(folderID), timeout, std::string("OpenCategory"),
                              std::move(answer));
  }
  bool sendCreateFolder(const std::string& parentID, const std::string& name, Answer answer) const override {
    return sendChooserRequest(Traits::CreateFolderRequest::initWithGNS_folderName(parentID, name), 0, std::nullopt,
                              std::move(answer));
  }
  bool mergeEntryAnswer(const std::optional<ns::Data>& data, const std::shared_ptr<DocRelation>& level,
                        bool reachable) const override {
    return merge(Traits::RootListConverter::convert(data), level, reachable,
                 [&] { return entryMergeRecords(level); },
                 &Store::updateEntryDocDataFromNewArray_withParentDoc_withOldArray_deleteOldRelation);
  }
  bool mergeFolderAnswer(const std::optional<ns::Data>& data, const std::shared_ptr<DocRelation>& level,
                         bool reachable) const override {
    return merge(Traits::ListConverter::convert(data), level, reachable, [&] { return childrenOf(level); },
                 &Store::updateListDocDataFromNewArray_withParentDoc_withOldArray_deleteOldRelation);
  }
  void showNoPermission(std::vector<std::shared_ptr<DocRelation>>& rows) const override {
    Store::showNoticeCategoryNotPermissionAndUpdateDocRelation(rows);
  }
  void saveTree() const override { Store::sharedInstance()->coreDataOperator()->managedObjectContext()->save(); }
  std::shared_ptr<SingleAlertViewCore> alerts() const override { return Traits::Alerts::sharedAlertView(); }
  std::shared_ptr<NavigationBarCore> makeNavigationBar(double width, bool isStatus) const override {
    return Traits::NavigationBar::initWithWidth_isStatus(width, isStatus);
  }
  std::shared_ptr<CustomToolBarCore> makeToolBar(double width, double height) const override {
    return Traits::ToolBar::initWithWidth_Height(width, height);
  }

 protected:
  static Records childrenOf(const std::shared_ptr<DocRelation>& level) {
    return Store::getFetchResultWithFetchName_withFetchVariables(
        "FETCH_CHILD_BY_PARENT", ns::Dictionary{{"DOCID", level->docID().value_or("")}});
  }
  // What a libraries' answer is compared with: the level's children unless
  // the chooser says otherwise.
  virtual Records entryMergeRecords(const std::shared_ptr<DocRelation>& level) const { return childrenOf(level); }

 private:
  // An answer's entries under the level, against the records `against`
  // gives, by the store's merge `into`; nothing without entries or
  // connection. False without entries.
  template <class Against, class Into>
  static bool merge(std::optional<ns::Value> entries, const std::shared_ptr<DocRelation>& level, bool reachable,
                    Against against, Into into) {
    if (!entries) return false;
    if (!reachable) return true;
    Records old = against();
    // Handed over, not copied: a folder's listing may be large.
    into(entries->isArray() ? std::move(*entries->arrayPtr()) : ns::Array(), level, old, false);
    return true;
  }
};

}  // namespace chooser
