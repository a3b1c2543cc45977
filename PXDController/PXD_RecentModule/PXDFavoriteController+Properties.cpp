// The favourites screen's properties: for a file its attributes, the
// server's classification levels (until the store has them), its lock
// holder, its metadata and its own size; for a folder its attributes and its
// size totals; for a library root marked fake its sizes only. Each step runs
// once the one before has answered; the answers meet in propertyDic for the
// properties screen. A failed step ends the chain with the overlay gone and
// no screen; the lock step stores what its answer parsed to, if anything.
#include "PXDController/PXD_RecentModule/PXDFavoriteController.h"

#include "PXDController/PXDScreenHelpers.h"
#include "common/request/AnsweredSuccess.h"
#include "common/browser/BrowserEntries.h"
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

namespace favoriteproperties {

constexpr double kStepTimeout = 7;

std::optional<ns::URLRequest> withTimeout(std::optional<ns::URLRequest> built) {
  if (built) built->setTimeoutInterval(kStepTimeout);
  return built;
}

}  // namespace favoriteproperties

void PXDFavoriteController::checkDocumentsProperties() {
  showHudOn(view(), pxdscreen::localized("正在加载..."));
  selectedDocumentArray().clear();
  ui::ImagePtr icon;
  if (selectedIndexPath().size() == 1) {
    const ui::IndexPath& path = selectedIndexPath().front();
    std::shared_ptr<ui::ImageView> shown;
    if (currentViewMode() != 0) {
      if (auto item = std::dynamic_pointer_cast<PXDCollectionViewCell>(collectionView()->cellForItemAtIndexPath(path)))
        shown = item->mainImageView();
    } else if (auto row = std::dynamic_pointer_cast<openSwipeTableViewCell>(tableView()->cellForRowAtIndexPath(path))) {
      shown = row->leftImageView();
    }
    if (shown) icon = shown->image();
  }
  for (const ui::IndexPath& path : selectedIndexPath())
    if (auto entry = getDocRelationFromFetchedResultsArray(path)) selectedDocumentArray().push_back(entry);
  selectedIndexPath().clear();
  propertyDic() = ns::Dictionary{};
  propertyDic().set("size", ns::Dictionary{});
  if (selectedDocumentArray().size() != 1) return checkDocumentSizeOneByOne();
  if (icon) propertyDic().set("documentIcon", routerImageValue(icon));
  auto entry = selectedDocumentArray().front();
  auto detail = entry->docDetail();
  auto root = detail ? detail->rootFolderDetail() : nullptr;
  if (browser::dataSizeOf(entry) < 0 && root && root->isFake().has_value()) return checkDocumentSizeOneByOne();
  checkDocumentAttributies(entry);
}

void PXDFavoriteController::checkDocumentAttributies(const std::shared_ptr<DocRelation>& docRelation) {
  auto request = PXDGetCategoryAttributeRequest::initWithDocRelation(docRelation);
  auto self = sharedAs<PXDFavoriteController>();
  runFlowStep(request, request->sendRequestNativeSync(), std::nullopt, std::nullopt,
              [self, docRelation](bool ok, const std::optional<ns::Data>& data) {
                auto answer = ok ? RequestAnswer::parse(data) : std::nullopt;
                if (!answer) return self->FinishHandleRefreshPage(false);
                self->propertyDic().set("object", routerRecordValue(docRelation));
                self->propertyDic().set("attribute", *answer);
                if (browser::dataSizeOf(docRelation) == -1) return self->checkDocumentSizeOneByOne();
                const auto levels = PXDData::sharedInstance()->dicCsflevelenum();
                if (levels && !levels->empty()) return self->checkDocumentLockMessage(docRelation);
                self->checkDocumenteflevelMessage(docRelation);
              },
              RequestAnswer::anyObject);
}

void PXDFavoriteController::checkDocumenteflevelMessage(const std::shared_ptr<DocRelation>& docRelation) {
  auto self = sharedAs<PXDFavoriteController>();
  askClassificationLevels([self, docRelation](bool goesOn) {
    if (!goesOn) return self->FinishHandleRefreshPage(false);
    self->checkDocumentLockMessage(docRelation);
  });
}

void PXDFavoriteController::checkDocumentLockMessage(const std::shared_ptr<DocRelation>& docRelation) {
  auto request = PXDGetFileLockerRequest::initWithGNS(docRelation->docID().value_or(""));
  auto self = sharedAs<PXDFavoriteController>();
  runReadStep(request, request->getURLRequest(), std::nullopt, std::nullopt,
              PXDTransferAnswers::table().row(TransferAnswers::kPropertiesLock),
              [self, docRelation](const TransferAnswers::Reading& reading) {
                if (!reading.answered()) return self->FinishHandleRefreshPage(false);
                if (reading.object) self->propertyDic().set("lock", ns::Value(*reading.object));
                self->checkDocumentsMetadata(docRelation);
              });
}

void PXDFavoriteController::checkDocumentsMetadata(const std::shared_ptr<DocRelation>& docRelation) {
  auto request = PXDGetObjectInfoRequest::initWithGNS_withRequestFlag_withFileName(docRelation->docID(), std::nullopt,
                                                                                    browser::nameOf(docRelation));
  auto self = sharedAs<PXDFavoriteController>();
  runReadStep(request, favoriteproperties::withTimeout(request->sendRequestNativeSync()), std::nullopt, std::nullopt,
              PXDTransferAnswers::table().row(TransferAnswers::kPropertiesMetadata),
              [self](const TransferAnswers::Reading& reading) {
                if (!reading.succeeded() || !reading.object) return self->FinishHandleRefreshPage(false);
                self->propertyDic().set("metadata", ns::Value(*reading.object));
                self->checkDocumentSizeOneByOne();
              });
}

void PXDFavoriteController::checkDocumentSizeOneByOne() {
  if (selectedDocumentArray().empty()) return checkDocumentPropertiesIsSuccess(true);
  auto store = PXDData::sharedInstance();
  if (store->isAlertAppeared() || store->isIPDisabled() || !store->sFlagIsLogin()) return FinishHandleRefreshPage(false);
  auto entry = selectedDocumentArray().front();
  selectedDocumentArray().erase(selectedDocumentArray().begin());
  auto self = sharedAs<PXDFavoriteController>();
  const std::int64_t size = browser::dataSizeOf(entry);
  if (size != -1) {
    updateTotalSizeMessage_dic(propertyDic(), browser::fileSizeRecord(size));
    ns::DispatchQueue::main()->async([self] { self->checkDocumentSizeOneByOne(); });
    return;
  }
  auto request = PXDSizeDocumentRequest::initWithGNS_type_docRecycle(entry->docID(), std::string("document"), entry);
  runReadStep(request, request->getURLRequest(), std::string("mutiSizeRecycle"), std::nullopt,
              PXDTransferAnswers::table().row(TransferAnswers::kEntrySize),
              [self](const TransferAnswers::Reading& reading) {
                // A folder's size that is none is told: the sum would be wrong.
                if (!reading.succeeded() || !reading.object) return self->checkDocumentPropertiesIsSuccess(false);
                self->updateTotalSizeMessage_dic(self->propertyDic(), *reading.object);
                self->checkDocumentSizeOneByOne();
              });
}

void PXDFavoriteController::updateTotalSizeMessage_dic(ns::Dictionary& properties, const ns::Dictionary& dic) {
  ns::Dictionary sums = properties.get("size").isDictionary() ? properties.get("size").dictionary() : ns::Dictionary{};
  browser::addSizeRecord(sums, dic);
  properties.set("size", sums);
}

void PXDFavoriteController::checkDocumentPropertiesIsSuccess(bool isSuccess) {
  FinishHandleRefreshPage(false);
  if (!isSuccess) return;
  pushHidingTabBar(ModuleRouter::sharedInstance().Action_PXDPropertyViewController(ns::Value(propertyDic())));
}

void PXDFavoriteController::FinishHandleRefreshPage(bool) {
  selectedDocumentArray().clear();
  std::weak_ptr<PXDFavoriteController> weak = sharedAs<PXDFavoriteController>();
  ns::DispatchQueue::main()->async([weak] {
    if (auto self = weak.lock()) self->hideHud();
  });
}
