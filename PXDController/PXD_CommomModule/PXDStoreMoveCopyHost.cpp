#include "PXDController/PXD_CommomModule/PXDStoreMoveCopyHost.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "common/request/AnsweredSuccess.h"

#include "PXDController/PXDScreenHelpers.h"
#include "PXDController/PXD_DocumentModule/PXDMyHaveSameNameAlertView.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/chooser/MoveCopyChooser.h"
#include "common/errors/ErrorMapping.h"
#include "newgen/requests/entry/PXDCopyToRequest.h"
#include "newgen/requests/entry/PXDMoveToRequest.h"
#include "newgen/requests/sharing/PXDAuthorityCheckRequest.h"
#include "newgen/store/PXDData.h"
#include "common/router/ModuleRouter.h"
#include "platform/foundation/Dispatch.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"

PXDStoreMoveCopyHost::PXDStoreMoveCopyHost(std::shared_ptr<KMCopyRequestDelegate> copyDelegate,
                                           std::shared_ptr<PXDMoveRequestDelegate> moveDelegate)
    : StoreMoveCopyFields(PXDData::sharedInstance()),
      store_(PXDData::sharedInstance()),
      copyDelegate_(std::move(copyDelegate)),
      moveDelegate_(std::move(moveDelegate)) {}

std::string PXDStoreMoveCopyHost::localize(const std::string& key) const { return pxdscreen::localized(key); }

std::optional<std::int64_t> PXDStoreMoveCopyHost::createRightResult(const std::string& destination, bool move) {
  auto check = PXDAuthorityCheckRequest::initWithGNS_withPerm_withFlag_withDocRelation(
      destination, 8, std::string(move ? "move" : "copy"), nullptr);
  return createRightOf(check->sendRequestNativeSyncResult());
}

void PXDStoreMoveCopyHost::showRefusal(const std::string& message, std::function<void()> ok) {
  showRefusalWith(PXDSingleAlertView::sharedAlertView(), message, std::move(ok));
}

void PXDStoreMoveCopyHost::sendPlacement(bool move, const std::string& ondup, const std::string& handleType,
                                         PlacementAnswer answered) {
  std::shared_ptr<PXDEntryPlacementRequest> request;
  if (move) {
    auto mover = PXDMoveToRequest::initWithGNS_destparent(moveDocID(), parentDocID());
    mover->setMoveFailedDelegate(moveDelegate_);
    request = mover;
  } else {
    auto copier = PXDCopyToRequest::initWithGNS_destparent(moveDocID(), parentDocID());
    copier->setCoDelegate(copyDelegate_);
    request = copier;
  }
  const ns::URLRequest built = request->sendRequestNativeSyncWithOndup(ondup);
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      built, handleType, std::nullopt,
      [request, answered, move](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        // Any 200 makes the copy but the server's error object (or a page,
        // told by the check); a move's, an object with members.
        const RequestAnswer::ActionAnswer read = RequestAnswer::judgedAction(
            move ? nullptr : &PXDTransferAnswers::table().row(TransferAnswers::kCopy), PXDRequestOutcome{data, response, error},
            RequestAnswer::filledObject);
        answered(read.succeeded, [request, told = read.forCheck](const std::string& name) {
          return request->checkDataException_withResponse_withError_withName(told.data, told.response, told.error,
                                                                              name);
        });
      });
}

void PXDStoreMoveCopyHost::presentChooserOver(const std::shared_ptr<ui::ViewController>& screen) {
  auto chooser = ModuleRouter::sharedInstance().Action_PXDDestinationNavigationController(
      ns::Value(ns::Dictionary{{"delegate", ns::Value(std::static_pointer_cast<ns::Object>(screen))}}));
  if (auto stack = std::dynamic_pointer_cast<MoveCopyChooserStack>(chooser)) stack->presentOver(screen);
}

void PXDStoreMoveCopyHost::showSameNameDialog(const std::shared_ptr<ui::ViewController>& screen,
                                              const std::shared_ptr<PXDmyHaveSameNameAlertViewDelegate>& delegate) {
  ns::DispatchQueue::main()->async([screen, delegate] {
    auto dialog = PXDMyHaveSameNameAlertView::sharedAlertView();
    std::shared_ptr<ui::View> host = ui::Application::sharedApplication().keyWindow();
    if (!host && screen) host = screen->view();
    dialog->createMyHaveSameNameAlertView_withDocName(host, PXDData::sharedInstance()->parentDocName().value_or(""));
    dialog->setDelegate(delegate);
  });
}
