// The upload steps' error map: the shared table on the one engine, the
// network-change way before it, and what a row does to the record in flight.
#include <algorithm>
#include <functional>

#include "common/ShareInUploadScreen.h"
#include "common/model/FolderStructEntities.h"
#include "common/router/ModuleRouter.h"
#include "common/router/PXDTransferScreen.h"
#include "common/store/TransferSchedule.h"
#include "common/transfer/UploadErrorTable.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/store/PXDCoreDataOperator.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDUploadList.h"
#include "newgen/transfer/PXDUploadRequest.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"

namespace {

bool isURLLoadingError(const ns::ErrorPtr& error) { return error && error->domain() == ns::NSURLErrorDomain; }

std::shared_ptr<DocUpload> uploadInFlight() {
  return std::dynamic_pointer_cast<DocUpload>(PXDData::sharedInstance()->currentDocUpload());
}

void setUploadStatus(std::int64_t status, bool save) {
  auto record = uploadInFlight();
  if (!record) return;
  PXDData::performOnTreeAndWait([&] { record->setStatus(status); });
  if (save) PXDData::sharedInstance()->saveUploadFileToCoreData();
}

// The network changed during the upload: the record follows the network.
void followNetworkChange() {
  auto store = PXDData::sharedInstance();
  auto record = uploadInFlight();
  if (!record) return;
  switch (PXDData::currentNetState()) {
    case TransferNetStateAllowed:
      setUploadStatus(3, true);
      PXDUploadList::newUploader()->startUploadWithDocUpload(record);
      break;
    case TransferNetStateCellularLimited:
      setUploadStatus(10, true);
      break;
    case TransferNetStateNone:
      setUploadStatus(11, true);
      break;
  }
  (void)store;
}

}  // namespace

void PXDUploadRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                 const ns::URLResponsePtr& response,
                                                                 const ns::ErrorPtr& error) {
  auto store = PXDData::sharedInstance();
  if (store->isUploadCancelled()) {
    store->setIsUploadCancelled(false);
    return;
  }
  if (data || error) {
    const auto errcode = PXDRequestTableCheck::errcodeOf(data);
    const bool networkWay =
        isURLLoadingError(error) && (!errcode || !UploadErrors::table()->rowForCode(*errcode, false, true));
    if (networkWay && store->isNetChanged()) {
      store->setIsNetChanged(false);
      followNetworkChange();
    } else {
      PXDRequestTableCheck::Context context;
      auto record = uploadInFlight();
      context.arguments.set(UploadErrors::kDocNameArgument, record ? record->docName().value_or("") : std::string());
      context.arguments.set(UploadErrors::kRealNameAlertArgument, store->shouldShowNotRealNameExpWhenUpload() ? 1 : 0);
      ErrorDecision decision = PXDRequestTableCheck::check(*this, UploadErrors::table(), data, response, error, context);
      carryOutUploadFollowUps(decision.followUps);
    }
  }
  followUp(error);
}

void PXDUploadRequest::storageRefusedByStatus(const ns::URLResponsePtr& response) {
  auto http = ns::asHTTPURLResponse(response);
  ns::Log("upload part refused by the storage: status " + std::to_string(http ? http->statusCode() : 0));
  badServerAnswer(response);
}

void PXDUploadRequest::badServerAnswer(const ns::URLResponsePtr& response) {
  auto store = PXDData::sharedInstance();
  if (store->isUploadCancelled()) {
    store->setIsUploadCancelled(false);
    return;
  }
  // Told as a failed connection; the record waits for the user, and the
  // queue goes on.
  auto refusal = ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, ns::NSURLErrorBadServerResponse, {});
  ErrorDecision decision = PXDRequestTableCheck::check(*this, UploadErrors::table(), std::nullopt, response, refusal);
  carryOutUploadFollowUps(decision.followUps);
  setUploadStatus(2, true);
  followUp(nullptr);
}

void PXDUploadRequest::followUp(const ns::ErrorPtr& error) {
  auto store = PXDData::sharedInstance();
  if (store->isUploadCancelled() || (error && error->code() == ns::NSURLErrorCancelled)) {
    store->setIsUploadCancelled(false);
    return;
  }
  auto self = selfPtr();
  ns::DispatchQueue::main()->after(kFollowUpDelay, [self] { self->delayGetIsUp(); });
}

void PXDUploadRequest::carryOutUploadFollowUps(const std::vector<std::string>& followUps) {
  auto store = PXDData::sharedInstance();
  auto has = [&](const char* name) { return std::find(followUps.begin(), followUps.end(), name) != followUps.end(); };
  if (has(UploadErrors::kCancelPartUploads)) {
    for (const ns::Value& live : store->uploadRequestArr())
      if (auto request = std::dynamic_pointer_cast<PXDUploadRequest>(live.object())) request->cancelTaskPartUploadPut();
    store->setUploadRequestArr({});
  }
  if (has(UploadErrors::kDeleteShareInSource)) {
    if (auto record = uploadInFlight()) {
      const std::string fileUrl = record->fileUrl().value_or("");
      if (fileUrl.find("ShareEx") != std::string::npos)
        ShareInUploadScreen::deleteReceivedFiles({fileUrl}, ShareInUploadScreen::appGroupName(store->OEMConfig()));
    }
  }
  if (has(UploadErrors::kClearRealNameFlag)) store->setShouldShowNotRealNameExpWhenUpload(false);
  if (has(UploadErrors::kPauseClearingParts)) {
    if (auto record = uploadInFlight())
      PXDData::performOnTreeAndWait([&] {
        record->setPartsMessageDic(std::nullopt);
        record->setCurrentPartIndex(std::nullopt);
        record->setUploadedSize(std::nullopt);
        record->setProgress(std::nullopt);
        record->setUploadid(std::nullopt);
      });
  }
  if (auto status = UploadErrors::statusOfFollowUps(followUps))
    setUploadStatus(*status, !has(UploadErrors::kFailRecordUnsaved));
  if (has(UploadErrors::kRefreshUploadList))
    ns::DispatchQueue::main()->async([] {
      if (auto list = PXDUploadList::screen()) list->refreshUploadDataView();
    });
}

void PXDUploadRequest::delayGetIsUp() {
  if (auto list = PXDUploadList::screen()) list->refreshUploadDataView();
  if (auto queue = ModuleRouter::sharedInstance().PXDTransfer_GetUpQueue()) {
    queue->async([] { PXDData::getIsUploadingAndStartUpload(); });
  } else {
    PXDData::getIsUploadingAndStartUpload();
  }
}
