#include "PXDController/PXD_DocumentModule/PXDDestinationTableViewController.h"

#include "PXDController/PXD_DocumentModule/PXDCategoryCell.h"
#include "PXDController/PXD_DocumentModule/PXDDestinationNavigationController.h"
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
#include "platform/foundation/Dispatch.h"

namespace {

const ui::Color kMoveItemColor{43 / 255.0, 123 / 255.0, 240 / 255.0, 1};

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
    : DestinationChooserLevel(std::move(doc), rootFolderType, newGenerationHost()) {}

std::shared_ptr<PXDDestinationTableViewController> PXDDestinationTableViewController::initWithDoc_rootFolderType(
    const std::shared_ptr<DocRelation>& doc, std::int64_t rootFolderType) {
  return std::make_shared<PXDDestinationTableViewController>(doc, rootFolderType);
}

void PXDDestinationTableViewController::pushLevel(const std::shared_ptr<DocRelation>& entry) {
  if (auto stack = std::dynamic_pointer_cast<PXDDestinationNavigationController>(navigationController()))
    stack->pushFolder_Animated_WithType(entry, true, rootFolderType());
}

// ---------------------------------------------------------------- the tool bar

void PXDDestinationTableViewController::setToolBarItemsEnabled(bool enabled) {
  DestinationChooserLevel::setToolBarItemsEnabled(enabled);
  for (const auto& item : {moveItem_, copyItem_})
    if (item) item->setEnabled(enabled);
}

void PXDDestinationTableViewController::buildToolBar() {
  auto self = sharedAs<PXDDestinationTableViewController>();
  auto item = [&self](const std::string& key, void (PXDDestinationTableViewController::*action)(), const char* sel) {
    auto made = ui::BarButtonItem::initWithTitle_style_target_action(pxddocument::localized(key),
                                                                     ui::BarButtonItemStyle::Plain, self, action, sel);
    made->setTintColor(kMoveItemColor);
    return made;
  };
  auto createFolder = makeCreateFolderItem();
  moveItem_ = item("移动到此位置", &PXDDestinationTableViewController::startMoveFile, "startMoveFile");
  copyItem_ = item("复制到此位置", &PXDDestinationTableViewController::startCopyFile, "startCopyFile");
  setToolBarItemsEnabled(isAtAFolder() && !errorAppear());
  auto flexible = [] { return ui::BarButtonItem::initWithBarButtonSystemItem(ui::BarButtonSystemItem::FlexibleSpace); };
  const bool move = PXDData::sharedInstance()->isMoveNotCopy();
  placeToolBar({flexible(), createFolder, flexible(), move ? moveItem_ : copyItem_, flexible()});
}

// ---------------------------------------------------------------- move here, copy here, cancel

void PXDDestinationTableViewController::moveOrCopyHere(bool move) {
  auto store = PXDData::sharedInstance();
  auto doc = parentDoc();
  auto detail = doc ? doc->docDetail() : nullptr;
  store->setDestFolderName(detail ? detail->docName() : std::nullopt);
  auto stack = std::dynamic_pointer_cast<PXDDestinationNavigationController>(navigationController());
  const std::string destination = doc ? doc->docID().value_or("") : "";
  if (auto delegate = stack ? stack->movefileDelegate() : nullptr) {
    const bool single = store->isSingleMove();
    if (move)
      single ? delegate->moveFileToDelegate(destination) : delegate->moveFilesToDelegate(destination);
    else
      single ? delegate->copyFileToDelegate(destination) : delegate->copyFilesToDelegate(destination);
  }
  ns::DispatchQueue::main()->async([stack] {
    if (stack) stack->dismissViewControllerAnimated_completion(true, nullptr);
  });
}

void PXDDestinationTableViewController::startMoveFile() { moveOrCopyHere(true); }

void PXDDestinationTableViewController::startCopyFile() { moveOrCopyHere(false); }

void PXDDestinationTableViewController::cancelMove() {
  if (auto stack = navigationController()) stack->dismissViewControllerAnimated_completion(true, nullptr);
  DestinationChooserLevel::cancelMove();
}
