// The folder screen's tags, watermark and comment actions on its selection;
// the checks and screens they reach are the base list screen's.
#include "PXDController/PXD_DocumentModule/PXDCategoryTableViewController.h"
#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"
#include "common/request/AnsweredSuccess.h"
#include "common/model/FolderStructEntities.h"
#include "common/request/AnswerReading.h"
#include "newgen/requests/account/PXDGetServerConfigRequest.h"
#include "newgen/requests/entry/PXDGetCategoryAttributeRequest.h"
#include "newgen/store/PXDData.h"

// Two routes to the tags screen, chosen by the size of the selection. A single entry goes to
// checkDocumentAttributiesTags, which fetches its attributes first. Otherwise the server
// configuration is asked for, and the screen then opens without attributes. The HUD raised here
// covers both routes, so each success path has to dismiss it itself.
void PXDCategoryTableViewController::addDocumentsTags() {
  if (currentReachability() == 0) {
    showNoNetworkToast();
    return;
  }
  makeHud(pxddocument::localized("正在加载..."));
  if (selectedIndexPath_.size() == 1) {
    checkDocumentAttributiesTags(getDocRelationFromFetchedResultsArray(selectedIndexPath_.front()));
    return;
  }
  auto request = std::make_shared<PXDGetServerConfigRequest>();
  auto built = request->sendRequestNativeSync();
  // The builder can return nothing, so the timeout is set only on a request that exists;
  // runFlowStep is handed the result either way.
  if (built) built->setTimeoutInterval(PXDGetServerConfigRequest::kWaitingTimeout);
  auto self = sharedAs<PXDCategoryTableViewController>();
  // A configuration that is none is told, not taken for the server's.
  runFlowStep(
      request, built, std::nullopt, std::nullopt,
      [self](bool ok, const std::optional<ns::Data>& data) {
        if (!ok || !data || data->empty()) return self->FinishHandleRefreshPage(false);
        self->hudDismiss();
        self->pushTagsScreen(self->selectedEntries(), std::nullopt);
        self->setIsMultiSelectMode(false);
      },
      RequestAnswer::anyObject);
}

// A missing entry or an answer that does not read as a dictionary ends in
// FinishHandleRefreshPage(false), and no tags screen is pushed. The callback holds the entry
// itself, not its index path, so a selection changed in the meantime cannot swap it.
void PXDCategoryTableViewController::checkDocumentAttributiesTags(const std::shared_ptr<DocRelation>& docRelation) {
  if (!docRelation) return FinishHandleRefreshPage(false);
  auto request = PXDGetCategoryAttributeRequest::initWithDocRelation(docRelation);
  auto self = sharedAs<PXDCategoryTableViewController>();
  runFlowStep(request, request->sendRequestNativeSync(), std::nullopt, std::nullopt,
              [self, docRelation](bool ok, const std::optional<ns::Data>& data) {
                auto attributes = ok ? RequestAnswer::dictionary(data) : std::nullopt;
                if (!attributes) return self->FinishHandleRefreshPage(false);
                self->setIsMultiSelectMode(false);
                self->hudDismiss();
                self->pushTagsScreen({docRelation}, attributes);
              },
              RequestAnswer::namesTags);
}

void PXDCategoryTableViewController::setWaterMark() {
  if (selectedIndexPath_.size() != 1) return;
  auto entry = getDocRelationFromFetchedResultsArray(selectedIndexPath_.front());
  if (!entry) return;
  const auto parentID = parentDoc_ ? parentDoc_->docID() : std::nullopt;
  // On a screen without a parent, or whose parent is "/", every entry counts as a folder whatever
  // its size. Deeper down only the size decides: -1 gives true, 2048 gives false.
  const bool isFolder = !parentID || *parentID == "/" || browser::dataSizeOf(entry) == -1;
  setWaterMarkForEntry(entry, isFolder);
}

void PXDCategoryTableViewController::clickFileComment() {
  // With nothing selected the call still goes through, carrying a null entry.
  clickFileCommentForEntry(selectedIndexPath_.empty() ? nullptr
                                                      : getDocRelationFromFetchedResultsArray(selectedIndexPath_.front()));
}
