#include "PXDController/PXD_DocumentModule/PXDDestinationTableViewController.h"

#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"
#include "common/PXDSingleAlertView.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/requests/entry/PXDCreateFolderRequest.h"
#include "newgen/requests/entry/PXDListDocumentRootRequest.h"
#include "newgen/requests/entry/PXDListDocumentRootRequestConverter.h"
#include "newgen/requests/entry/PXDListRequest.h"
#include "newgen/requests/entry/PXDListRequestConverter.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"

namespace {

// Sends a built request with the chooser's handle type and hands the
// request back with its outcome.
template <class Request>
bool sendChooserRequest(const std::shared_ptr<Request>& request, double timeout,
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

class NewGenerationChooserHost : public DestinationChooserHost {
 public:
  std::shared_ptr<DataStoreCore> store() const override { return PXDData::sharedInstance(); }
  std::string localized(std::string_view key) const override { return pxddocument::localized(key); }
  std::shared_ptr<ui::Image> iconForType(std::string_view kind) const override {
    return PXDData::sharedInstance()->iconForType(kind);
  }
  TreeFetch::FolderContents fetchLevel(std::string_view fetchName,
                                       const std::optional<ns::Dictionary>& variables,
                                       const std::shared_ptr<DocRelation>& level) const override {
    return PXDData::getFetchedResultsControllerWithFetchNameWithoutFile_withFetchVariables_withDocRelation(
        fetchName, variables, level);
  }
  bool sendEntryListing(double timeout, Answer answer) const override {
    return sendChooserRequest(std::make_shared<PXDListDocumentRootRequest>(), timeout, std::string("OpenCategory"),
                              std::move(answer));
  }
  bool sendFolderListing(const std::optional<std::string>& folderID, double timeout, Answer answer) const override {
    return sendChooserRequest(PXDListRequest::initWithGNS(folderID), timeout, std::string("OpenCategory"),
                              std::move(answer));
  }
  bool sendCreateFolder(const std::string& parentID, const std::string& name, Answer answer) const override {
    return sendChooserRequest(PXDCreateFolderRequest::initWithGNS_folderName(parentID, name), 0, std::nullopt,
                              std::move(answer));
  }
  void mergeEntryAnswer(const std::optional<ns::Data>& data, const std::shared_ptr<DocRelation>& level,
                        bool reachable) const override {
    merge(PXDListDocumentRootRequestConverter::convert(data), level, reachable,
          &PXDData::updateEntryDocDataFromNewArray_withParentDoc_withOldArray_deleteOldRelation);
  }
  void mergeFolderAnswer(const std::optional<ns::Data>& data, const std::shared_ptr<DocRelation>& level,
                         bool reachable) const override {
    merge(PXDListRequestConverter::convert(data), level, reachable,
          &PXDData::updateListDocDataFromNewArray_withParentDoc_withOldArray_deleteOldRelation);
  }
  void showNoPermission(std::vector<std::shared_ptr<DocRelation>>& rows) const override {
    PXDData::showNoticeCategoryNotPermissionAndUpdateDocRelation(rows);
  }
  void saveTree() const override { PXDData::sharedInstance()->coreDataOperator()->managedObjectContext()->save(); }
  std::shared_ptr<openSwipeTableViewCell> entryCell(ui::TableView& tableView,
                                                    const std::shared_ptr<DocRelation>& entry) const override {
    auto cell = std::dynamic_pointer_cast<PXDCategoryCell>(
        tableView.dequeueReusableCellWithIdentifier(PXDCategoryCell::identifier()));
    if (cell) {
      cell->setCellInfo(entry);
    } else {
      cell = PXDCategoryCell::initWithObject_stateFlag(entry, PXDCategoryCell::identifier());
      cell->setIsRevealEnabled(false);
    }
    return cell;
  }
  std::shared_ptr<SingleAlertViewCore> alerts() const override { return PXDSingleAlertView::sharedAlertView(); }
  std::shared_ptr<NavigationBarCore> makeNavigationBar(double width, bool isStatus) const override {
    return PXDNavigationBar::initWithWidth_isStatus(width, isStatus);
  }
  std::shared_ptr<CustomToolBarCore> makeToolBar(double width, double height) const override {
    return PXDCustomToolBar::initWithWidth_Height(width, height);
  }

 private:
  using TreeMerge = void (*)(const ns::Array&, const std::shared_ptr<DocRelation>&,
                             std::vector<std::shared_ptr<cd::ManagedObject>>&, bool);
  static void merge(const std::optional<ns::Value>& entries, const std::shared_ptr<DocRelation>& level,
                    bool reachable, TreeMerge into) {
    if (!entries || !reachable) return;
    auto old = PXDData::getFetchResultWithFetchName_withFetchVariables(
        "FETCH_CHILD_BY_PARENT", ns::Dictionary{{"DOCID", level->docID().value_or("")}});
    into(entries->array(), level, old, false);
  }
};

}  // namespace

std::shared_ptr<const DestinationChooserHost> PXDDestinationTableViewController::newGenerationHost() {
  static const auto host = std::make_shared<const NewGenerationChooserHost>();
  return host;
}

PXDDestinationTableViewController::PXDDestinationTableViewController(std::shared_ptr<DocRelation> doc,
                                                                     std::int64_t rootFolderType)
    : MoveCopyChooserLevel(std::move(doc), rootFolderType, newGenerationHost()) {}

std::shared_ptr<PXDDestinationTableViewController> PXDDestinationTableViewController::initWithDoc_rootFolderType(
    const std::shared_ptr<DocRelation>& doc, std::int64_t rootFolderType) {
  return std::make_shared<PXDDestinationTableViewController>(doc, rootFolderType);
}
