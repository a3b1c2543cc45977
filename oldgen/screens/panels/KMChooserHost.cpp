#include "oldgen/screens/panels/KMChooserHost.h"

#include "common/PXDCustomToolBar.h"
#include "common/PXDNavigationBar.h"
#include "common/SingleAlertView.h"
#include "common/model/FolderStructEntities.h"
#include "common/store/PXDCoreDataOperator.h"
#include "oldgen/request/KMListRequestConverter.h"
#include "oldgen/requests/entries/KMCreateFolderRequest.h"
#include "oldgen/requests/entries/KMListDocumentRootRequest.h"
#include "oldgen/requests/entries/KMListDocumentRootRequestConverter.h"
#include "oldgen/requests/entries/KMListRequest.h"
#include "oldgen/screens/browser/yvCategoryCell.h"
#include "oldgen/store/KMData.h"

namespace {

template <class Request>
bool sendOldChooserRequest(const std::shared_ptr<Request>& request, double timeout,
                           const std::optional<std::string>& handleType, DestinationChooserHost::Answer answer) {
  auto built = request->sendRequestNativeSync();
  if (!built) return false;
  if (timeout > 0) built->setTimeoutInterval(timeout);
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, handleType, std::string("0"),
      [request, answer = std::move(answer)](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                            ns::ErrorPtr error) {
        answer(request, std::move(data), std::move(response), std::move(error));
      });
  return true;
}

class OldGenerationChooserHost : public DestinationChooserHost {
 public:
  // What a libraries' answer is compared with: the share-in chooser takes
  // every library the tree holds, the move and copy chooser the level's
  // children.
  enum class EntryMergeAgainst { AllLibraries, LevelChildren };
  explicit OldGenerationChooserHost(EntryMergeAgainst against) : against_(against) {}

  std::shared_ptr<DataStoreCore> store() const override { return KMData::sharedInstance(); }
  std::string localized(std::string_view key) const override {
    return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key);
  }
  std::shared_ptr<ui::Image> iconForType(std::string_view kind) const override {
    return KMData::sharedInstance()->iconForType(kind);
  }
  TreeFetch::FolderContents fetchLevel(std::string_view fetchName, const std::optional<ns::Dictionary>& variables,
                                       const std::shared_ptr<DocRelation>& level) const override {
    return KMData::getFetchedResultsControllerWithFetchNameWithoutFile_withFetchVariables_withDocRelation(
        fetchName, variables, level);
  }
  bool sendEntryListing(double timeout, Answer answer) const override {
    return sendOldChooserRequest(std::make_shared<KMListDocumentRootRequest>(), timeout, std::string("OpenCategory"),
                                 std::move(answer));
  }
  bool sendFolderListing(const std::optional<std::string>& folderID, double timeout, Answer answer) const override {
    return sendOldChooserRequest(KMListRequest::initWithGNS(folderID), timeout, std::string("OpenCategory"),
                                 std::move(answer));
  }
  bool sendCreateFolder(const std::string& parentID, const std::string& name, Answer answer) const override {
    return sendOldChooserRequest(KMCreateFolderRequest::initWithGNS_folderName(parentID, name), 0, std::nullopt,
                                 std::move(answer));
  }
  void mergeEntryAnswer(const std::optional<ns::Data>& data, const std::shared_ptr<DocRelation>& level,
                        bool reachable) const override {
    auto entries = KMListDocumentRootRequestConverter::convert(data);
    if (!entries || !reachable) return;
    auto old = against_ == EntryMergeAgainst::AllLibraries
                   ? KMData::getFetchResultWithFetchName_withFetchVariables("FETCH_ROOTFOLDERDETAIL_ALL", std::nullopt)
                   : childrenOf(level);
    KMData::updateEntryDocDataFromNewArray_withParentDoc_withOldArray_deleteOldRelation(entries->array(), level, old,
                                                                                        false);
  }
  void mergeFolderAnswer(const std::optional<ns::Data>& data, const std::shared_ptr<DocRelation>& level,
                         bool reachable) const override {
    auto entries = KMListRequestConverter::convert(data);
    if (!entries || !reachable) return;
    auto old = childrenOf(level);
    KMData::updateListDocDataFromNewArray_withParentDoc_withOldArray_deleteOldRelation(entries->array(), level, old,
                                                                                       false);
  }
  void showNoPermission(std::vector<std::shared_ptr<DocRelation>>& rows) const override {
    KMData::showNoticeCategoryNotPermissionAndUpdateDocRelation(rows);
  }
  void saveTree() const override { KMData::sharedInstance()->coreDataOperator()->managedObjectContext()->save(); }
  std::shared_ptr<openSwipeTableViewCell> entryCell(ui::TableView& tableView,
                                                    const std::shared_ptr<DocRelation>& entry) const override {
    auto cell =
        std::dynamic_pointer_cast<yvCategoryCell>(tableView.dequeueReusableCellWithIdentifier(yvCategoryCell::identifier()));
    if (cell && cell->cellType() == 0) {
      cell->setCellInfo(entry);
    } else {
      cell = yvCategoryCell::initWithObject_stateFlag(entry, "");
      cell->setIsRevealEnabled(false);
    }
    return cell;
  }
  std::shared_ptr<SingleAlertViewCore> alerts() const override { return SingleAlertView::sharedAlertView(); }
  std::shared_ptr<NavigationBarCore> makeNavigationBar(double width, bool isStatus) const override {
    return KMNavigationBar::initWithWidth_isStatus(width, isStatus);
  }
  std::shared_ptr<CustomToolBarCore> makeToolBar(double width, double height) const override {
    return KMCustomToolBar::initWithWidth_Height(width, height);
  }

 private:
  static KMData::Records childrenOf(const std::shared_ptr<DocRelation>& level) {
    return KMData::getFetchResultWithFetchName_withFetchVariables(
        "FETCH_CHILD_BY_PARENT", ns::Dictionary{{"DOCID", level->docID().value_or("")}});
  }

  EntryMergeAgainst against_;
};

}  // namespace

std::shared_ptr<const DestinationChooserHost> oldGenerationChooserHost() {
  static const auto host =
      std::make_shared<const OldGenerationChooserHost>(OldGenerationChooserHost::EntryMergeAgainst::AllLibraries);
  return host;
}

std::shared_ptr<const DestinationChooserHost> oldGenerationDestinationHost() {
  static const auto host =
      std::make_shared<const OldGenerationChooserHost>(OldGenerationChooserHost::EntryMergeAgainst::LevelChildren);
  return host;
}
