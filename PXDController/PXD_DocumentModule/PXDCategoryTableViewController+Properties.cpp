// The folder screen's properties action: one file's attributes, the
// server's classification levels (once), its lock holder, metadata and
// size; a folder's attributes and size; a library root's or a selection's
// sizes only. Every step runs after the one before has answered, and the
// answers meet in propertyDic for the properties screen.
#include "PXDController/PXD_DocumentModule/PXDCategoryTableViewController.h"
#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"
#include "common/request/AnsweredSuccess.h"
#include "common/browser/EntryMarks.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/RouterObjects.h"
#include "common/request/AnswerReading.h"
#include "common/transfer/JudgedReading.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "newgen/requests/entry/PXDGetCategoryAttributeRequest.h"
#include "newgen/requests/entry/PXDGetObjectInfoRequest.h"
#include "newgen/requests/entry/PXDSizeDocumentRequest.h"
#include "newgen/requests/metadata/PXDGetFileLockerRequest.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/ImageView.h"

namespace folderproperties {

// Seconds, the unit of a URL request's timeout interval. Only the metadata step uses it, through
// withTimeout.
constexpr double kStepTimeout = 7;

// A body that does not parse becomes an empty dictionary, so "attribute" is set to a value even
// then and the chain goes on.
ns::Value parsedOrEmpty(const std::optional<ns::Data>& data) {
  auto parsed = RequestAnswer::parse(data);
  return parsed ? *parsed : ns::Value(ns::Dictionary{});
}

// Tells an absent body and a zero-length one apart from real content; the attribute step ends the
// chain on either.
bool hasBody(const std::optional<ns::Data>& data) { return data && !data->empty(); }

// A request that could not be built passes through as nullopt, leaving the step runner to deal
// with it.
std::optional<ns::URLRequest> withTimeout(std::optional<ns::URLRequest> built) {
  if (built) built->setTimeoutInterval(kStepTimeout);
  return built;
}

}  // namespace folderproperties

// An index past the end gives null, so the callers test the entry instead of the array's size.
std::shared_ptr<DocRelation> PXDCategoryTableViewController::measuredEntryAt(std::size_t index) const {
  return index < selectedDocumentArray_.size() ? routerRecordOf<DocRelation>(selectedDocumentArray_[index]) : nullptr;
}

// Starts the chain. What is needed from the selection, the icon and the entries, is taken first;
// from then on the steps work on selectedDocumentArray_ and propertyDic_ alone.
void PXDCategoryTableViewController::checkDocumentsProperties() {
  makeHud(pxddocument::localized("正在加载..."));
  selectedDocumentArray_.clear();
  ui::ImagePtr icon;
  // The icon is taken from the visible cell, so this has to run before selectedIndexPath_ is
  // cleared: path refers into that vector. An entry scrolled out of view simply has no icon.
  if (selectedIndexPath_.size() == 1) {
    const ui::IndexPath& path = selectedIndexPath_.front();
    std::shared_ptr<ui::ImageView> shown;
    if (isGridMode()) {
      if (auto item = std::dynamic_pointer_cast<PXDCollectionViewCell>(collectionView_->cellForItemAtIndexPath(path)))
        shown = item->mainImageView();
    } else if (auto row = std::dynamic_pointer_cast<PXDCategoryCell>(tableView_->cellForRowAtIndexPath(path))) {
      shown = row->leftImageView();
    }
    if (shown) icon = shown->image();
  }
  for (const ui::IndexPath& path : selectedIndexPath_)
    selectedDocumentArray_.push_back(routerRecordValue(getDocRelationFromFetchedResultsArray(path)));
  // The paths have done their work once the entries are stored. Clearing them before the resolving
  // loop would leave nothing to measure.
  selectedIndexPath_.clear();
  propertyDic_ = ns::Dictionary{};
  // A fresh dictionary keeps the previous run's answers out. "size" starts as an empty dictionary
  // so that the sums have a place from the first entry on.
  propertyDic_.set("size", ns::Dictionary{});
  // Attributes, lock and metadata belong to one entry. Several selected entries go straight to the
  // size loop, and the properties screen then gets sums only.
  if (selectedDocumentArray_.size() != 1) {
    checkDocumentSizeOneByOne();
    return;
  }
  if (icon) propertyDic_.set("documentIcon", routerImageValue(icon));
  auto entry = measuredEntryAt(0);
  auto detail = entry ? entry->docDetail() : nullptr;
  // What counts below is whether isFake is set at all, not which value it holds.
  auto root = detail ? detail->rootFolderDetail() : nullptr;
  // A library root: its size only.
  if (browser::dataSizeOf(entry) == -1 && root && root->isFake().has_value()) {
    checkDocumentSizeOneByOne();
    return;
  }
  checkDocumentAttributies(entry);
}

// First request for a single entry. The callback holds the screen by shared pointer, so the screen
// lives until the answer is in, even if the user leaves it meanwhile.
void PXDCategoryTableViewController::checkDocumentAttributies(const std::shared_ptr<DocRelation>& docRelation) {
  if (!docRelation) return FinishHandleRefreshPage(false);
  auto request = PXDGetCategoryAttributeRequest::initWithDocRelation(docRelation);
  auto self = sharedAs<PXDCategoryTableViewController>();
  runFlowStep(request, request->sendRequestNativeSync(), std::nullopt, std::nullopt,
              [self, docRelation](bool ok, const std::optional<ns::Data>& data) {
                if (!ok || !folderproperties::hasBody(data)) return self->FinishHandleRefreshPage(false);
                self->propertyDic_.set("object", routerRecordValue(docRelation));
                self->propertyDic_.set("attribute", folderproperties::parsedOrEmpty(data));
                // Size -1 marks a folder, which skips levels, lock and metadata and goes on to its
                // size. A file needs the classification levels first, but asks for them only while
                // the store has none.
                if (browser::dataSizeOf(docRelation) == -1) return self->checkDocumentSizeOneByOne();
                if (PXDData::sharedInstance()->dicCsflevelenum()) return self->checkDocumentLockMessage(docRelation);
                self->checkDocumenteflevelMessage(docRelation);
              },
              RequestAnswer::anyObject);
}

// Reached only while the store holds no classification levels. The lock step follows on a
// go-ahead; otherwise the chain ends without opening the properties screen.
void PXDCategoryTableViewController::checkDocumenteflevelMessage(const std::shared_ptr<DocRelation>& docRelation) {
  auto self = sharedAs<PXDCategoryTableViewController>();
  askClassificationLevels([self, docRelation](bool goesOn) {
    if (!goesOn) return self->FinishHandleRefreshPage(false);
    self->checkDocumentLockMessage(docRelation);
  });
}

void PXDCategoryTableViewController::checkDocumentLockMessage(const std::shared_ptr<DocRelation>& docRelation) {
  auto request = PXDGetFileLockerRequest::initWithGNS(docRelation->docID().value_or(""));
  auto self = sharedAs<PXDCategoryTableViewController>();
  runReadStep(request, request->getURLRequest(), std::nullopt, std::nullopt,
              PXDTransferAnswers::table().row(TransferAnswers::kPropertiesLock),
              [self, docRelation](const TransferAnswers::Reading& reading) {
                // An answer is enough here, with or without an object: without one the "lock" key
                // stays unset and the chain goes on. The metadata step is stricter and needs
                // success and an object.
                if (!reading.answered()) return self->FinishHandleRefreshPage(false);
                if (reading.object) self->propertyDic_.set("lock", ns::Value(*reading.object));
                self->checkDocumentsMetadata(docRelation);
              });
}

// Last request before the size, and the only one in the chain given kStepTimeout. A failure here
// ends the whole chain, although attributes and lock are already in propertyDic_.
void PXDCategoryTableViewController::checkDocumentsMetadata(const std::shared_ptr<DocRelation>& docRelation) {
  auto request = PXDGetObjectInfoRequest::initWithGNS_withRequestFlag_withFileName(
      docRelation->docID(), std::nullopt, browser::nameOf(docRelation));
  auto self = sharedAs<PXDCategoryTableViewController>();
  runReadStep(request, folderproperties::withTimeout(request->sendRequestNativeSync()), std::nullopt,
              std::string("transparent"), PXDTransferAnswers::table().row(TransferAnswers::kPropertiesMetadata),
              [self](const TransferAnswers::Reading& reading) {
                if (!reading.succeeded() || !reading.object) return self->FinishHandleRefreshPage(false);
                self->propertyDic_.set("metadata", ns::Value(*reading.object));
                self->checkDocumentSizeOneByOne();
              });
}

// Works as a loop over selectedDocumentArray_: each turn takes the first entry, adds its size and
// calls itself again, until the empty array ends it with success. For a file of 300 bytes and a
// folder, turn one adds 300 locally, turn two asks the server, turn three opens the properties
// screen.
void PXDCategoryTableViewController::checkDocumentSizeOneByOne() {
  if (selectedDocumentArray_.empty()) return checkDocumentPropertiesIsSuccess(true);
  auto store = PXDData::sharedInstance();
  // Tested anew on each turn, so a logout or an alert between two entries stops the run before the
  // next request goes out.
  if (store->isAlertAppeared() || store->isIPDisabled() || !store->sFlagIsLogin()) return FinishHandleRefreshPage(false);
  auto entry = measuredEntryAt(0);
  // Taken off before its size is known, since the next turn reads index 0 again. Left in place,
  // the same entry would be counted forever.
  selectedDocumentArray_.erase(selectedDocumentArray_.begin());
  auto self = sharedAs<PXDCategoryTableViewController>();
  const std::int64_t size = browser::dataSizeOf(entry);
  if (size != -1) {
    updateTotalSizeMessage_dic(propertyDic_, browser::fileSizeRecord(size));
    // The next turn is queued instead of called directly, so a long selection of files does not
    // nest one call inside another.
    ns::DispatchQueue::main()->async([self] { self->checkDocumentSizeOneByOne(); });
    return;
  }
  auto request = PXDSizeDocumentRequest::initWithGNS_type_docRecycle(entry ? entry->docID() : std::nullopt,
                                                                     std::string("document"), entry);
  runReadStep(request, request->getURLRequest(), std::string("mutiSizeRecycle"), std::nullopt,
              PXDTransferAnswers::table().row(TransferAnswers::kEntrySize),
              [self](const TransferAnswers::Reading& reading) {
                // A folder's size that is none is told: the sum would be wrong.
                if (!reading.succeeded() || !reading.object) return self->checkDocumentPropertiesIsSuccess(false);
                self->updateTotalSizeMessage_dic(self->propertyDic_, *reading.object);
                self->checkDocumentSizeOneByOne();
              });
}

// Reads the running sums, adds one record and writes them back under "size". The same addition
// serves a file's local size and a folder's size from the server, so mixed selections end in one
// total.
void PXDCategoryTableViewController::updateTotalSizeMessage_dic(ns::Dictionary& properties, const ns::Dictionary& dic) {
  ns::Dictionary sums = properties.get("size").isDictionary() ? properties.get("size").dictionary() : ns::Dictionary{};
  browser::addSizeRecord(sums, dic);
  properties.set("size", sums);
}

void PXDCategoryTableViewController::checkDocumentPropertiesIsSuccess(bool isSuccess) {
  // The end step leaves propertyDic_ alone, so it can still be handed to the properties screen
  // below.
  FinishHandleRefreshPage(false);
  if (!isSuccess) return;
  pushHidingTabBar(ModuleRouter::sharedInstance().Action_PXDPropertyViewController(ns::Value(propertyDic_)));
}

void PXDCategoryTableViewController::FinishHandleRefreshPage(bool) {
  selectedDocumentArray_.clear();
  std::weak_ptr<PXDCategoryTableViewController> weak = sharedAs<PXDCategoryTableViewController>();
  // The array is emptied at once, while overlay and mode follow on the main queue, where views may
  // be touched. The weak pointer lets a screen that is gone by then be skipped instead of kept
  // alive for it.
  ns::DispatchQueue::main()->async([weak] {
    auto self = weak.lock();
    if (!self) return;
    self->hudDismiss();
    self->setIsMultiSelectMode(false);
  });
}
