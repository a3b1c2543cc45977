#include "PXDController/PXD_PersonalModule/PXDRecycle/PXDRecycleActionRuns.h"
#include "common/request/AnsweredSuccess.h"

#include "PXDController/PXD_DocumentModule/PXDDocumentTexts.h"
#include "common/views/PXDSingleAlertView.h"
#include "common/errors/TextPlaceholders.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/requests/entry/PXDSizeDocumentRequest.h"
#include "newgen/requests/recycle/PXDRecycleCheckTables.h"
#include "newgen/requests/recycle/PXDRecycleListRequest.h"
#include "common/transfer/TransferAnswers.h"
#include "newgen/requests/recycle/PXDRecycleListRequestConverter.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Window.h"

#include "PXDController/PXD_PersonalModule/PXDRecycle/PXDRecycleScreenHelpers.h"

using namespace pxdrecycle;

namespace {

constexpr std::int64_t kRecycleMicrosecondsADay = 86'400'000'000;

}  // namespace

// ---------------------------------------------------------------- the selection

PXDRecycleActionRuns::Records PXDRecycleActionRuns::selectedArray() const {
  std::lock_guard lock(selectionMutex_);
  return Records(selection_.begin(), selection_.end());
}

void PXDRecycleActionRuns::setSelectedArray(Records records) {
  std::lock_guard lock(selectionMutex_);
  selection_.assign(records.begin(), records.end());
}

std::shared_ptr<DocRecycle> PXDRecycleActionRuns::takeFirst() {
  std::lock_guard lock(selectionMutex_);
  if (selection_.empty()) return nullptr;
  auto first = selection_.front();
  selection_.pop_front();
  return first;
}

void PXDRecycleActionRuns::pushFront(const std::shared_ptr<DocRecycle>& record) {
  std::lock_guard lock(selectionMutex_);
  selection_.push_front(record);
}

bool PXDRecycleActionRuns::runStopped() const {
  auto store = PXDData::sharedInstance();
  return store->isAlertAppeared() || store->isIPDisabled() || !store->sFlagIsLogin();
}

void PXDRecycleActionRuns::showHud(const std::string& key) {
  if (hud_) hud_->hide_animated(true);
  hud_ = kit::ProgressHUD::showHUDAddedTo_animated(runsView(), true);
  hud_->label()->setText(textOf(key));
  hud_->setDelegate(std::weak_ptr<kit::ProgressHUDDelegate>(runsSelf()));
}

void PXDRecycleActionRuns::hideHudLater() {
  auto self = runsSelf();
  onMain([self] {
    if (self->hud_) self->hud_->hide_animated(true);
  });
}

// ---------------------------------------------------------------- restore

void PXDRecycleActionRuns::restoreRecycle() {
  runWillStart();
  showHud("正在还原...");
  auto store = PXDData::sharedInstance();
  store->setRecycleSameNameFileIsRememberUseNewName(false);
  store->setRecycleSameNameFileIsRemember(false);
  store->setRecycleSameNameFolderIsRememberUseNewName(false);
  store->setRecycleSameNameFolderIsRemember(false);
  restoreItemOneByOne(1);
}

void PXDRecycleActionRuns::restoreItemOneByOne(std::int64_t ondup) {
  std::shared_ptr<DocRecycle> entry;
  if (runStopped() || !(entry = takeFirst())) {
    FinishHandleRefreshPage(true);
    return;
  }
  auto self = runsSelf();
  auto request = PXDRecycleRestoreRequest::initWithDocRecycle_ondup(entry, ondup);
  auto built = request->getURLRequest();
  request->setRestoreRecycleFailedDelegate(self);
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::string("mutiRestoreRecycle"), std::nullopt,
      [self, request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        const RequestAnswer::ActionAnswer judged =
            RequestAnswer::judgeAction(PXDRequestOutcome{data, response, error}, RequestAnswer::filledObject);
        if (judged.succeeded) {
          onMain([self] { self->restoreItemOneByOne(1); });
          return;
        }
        request->checkDataException_withResponse_withError(judged.forCheck.data, judged.forCheck.response,
                                                           judged.forCheck.error);
        auto decision = request->lastCheckDecision();
        const bool goesOn = decision && (PXDRecycleDocidRequest::followsWith(*decision, PXDRecycleCheckTables::kRestoreNext) ||
                                         PXDRecycleDocidRequest::followsWith(*decision, PXDRecycleCheckTables::kSameNameConflict));
        // A failure the check ends the run with (an alert, a sign-out).
        if (!goesOn) self->FinishHandleRefreshPage(false);
      });
}

void PXDRecycleActionRuns::showHaveSameNameAlertView_docRecycle(const ns::Dictionary& answer,
                                                                const std::shared_ptr<DocRecycle>& docRecycle) {
  auto self = runsSelf();
  const std::string name = answer.get("name").stringValue();
  onMain([self, name, docRecycle] {
    auto dialog = PXDMyHaveSameNameAlertView::sharedAlertView();
    dialog->createMyHaveSameNameAlertViewForRecycle_withNewName_docRecycle(firstWindow(), name, docRecycle);
    dialog->setDelegate(self);
  });
}

void PXDRecycleActionRuns::restoreDocRecycle_isSecond(const std::shared_ptr<DocRecycle>& docRecycle, bool isSecond) {
  if (isSecond) {
    pushFront(docRecycle);
    restoreItemOneByOne(2);
    return;
  }
  restoreItemOneByOne(1);
}

// ---------------------------------------------------------------- permanent deletion

std::string PXDRecycleActionRuns::deletionMessage(bool isAll, const Records& selection) {
  if (isAll) return textOf("您确定要清空回收站所有文档吗？\n清空后，所有文档将无法恢复");
  if (selection.size() == 1) {
    const auto& entry = selection.front();
    return fillTextPlaceholders(textOf(isFolder(entry) ? "您确定要永久删除文件夹\"%@\"吗？" : "您确定要永久删除文件\"%@\"吗？"),
                                {entry ? entry->docName().value_or("") : std::string()});
  }
  return textOf("您确定要永久删除所选文档吗？");
}

void PXDRecycleActionRuns::deleteRecycleIsAll(bool isAll) {
  isAllDelete_ = isAll;
  const std::string message = deletionMessage(isAll, selectedArray());
  auto alerts = PXDSingleAlertView::sharedAlertView();
  std::weak_ptr<PXDRecycleActionRuns> weak = runsSelf();
  const double delay = confirmationDelay();
  auto confirmed = [weak, delay] {
    ns::DispatchQueue::main()->after(delay, [weak] {
      if (auto self = weak.lock()) self->deleteRecyclePermanent();
    });
  };
  if (ui::Device::currentDevice().userInterfaceIdiom() != ui::UserInterfaceIdiom::Phone) {
    alerts->createAlertTitle_message_cancelButtonTitle_otherButtonTitle_block(
        textOf(isAll ? "清空回收站" : "永久删除"), message, textOf("取消"), textOf("确认"),
        [confirmed](const std::shared_ptr<ui::AlertView>&, std::int64_t index) {
          if (index == 1) confirmed();
        });
    onMain([alerts] { alerts->show(); });
    return;
  }
  alerts->createActionSheetWithTitle_delegate_cancelButtonTitle_destructiveButtonTitle_block_otherButtonTitle(
      message, {}, textOf("取消"), textOf("确定"),
      [confirmed](const std::shared_ptr<ui::ActionSheet>&, std::int64_t index) {
        if (index == 0) confirmed();
      },
      {});
  auto tabBar = runsTabBar();
  onMain([alerts, tabBar] { alerts->showActionSheetFromTabBar(tabBar); });
}

void PXDRecycleActionRuns::deleteRecyclePermanent() {
  runWillStart();
  showHud("正在删除...");
  if (!isAllDelete_) {
    deleteItemOneByOne();
    return;
  }
  emptyWholeBin();
}

void PXDRecycleActionRuns::emptyWholeBin() {
  std::shared_ptr<DocRecycle> bin;
  if (runsAtTopLevel()) {
    Records chosen = selectedArray();
    if (!chosen.empty()) bin = chosen.front();
  } else {
    bin = binToEmpty();
  }
  setSelectedArray({});
  if (!bin) {
    FinishHandleRefreshPage(false);
    return;
  }
  auto request = PXDRecycleListRequest::initWithGNS_sortWay_pageStart_searchWay_pageLimit(
      bin->docID(), PXDData::getRecycleSortWayFromNative(), 0, std::nullopt, -1);
  auto built = request->getURLRequest();
  auto self = runsSelf();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::nullopt, std::nullopt,
      [self, request, bin](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        // The converter keeps the answer's server time on this queue.
        std::optional<ns::Value> entries;
        const PXDRequestOutcome outcome{data, response, error};
        if (pxdrecycle::isListing(TransferAnswers::kRecycleListing, outcome))
          entries = PXDRecycleListRequestConverter::convert(data);
        onMain([self, request, bin, entries, outcome] {
          const bool listed = pxdrecycle::readListing(
              TransferAnswers::kRecycleListing, outcome, [&request](const RequestOutcome& failed) {
                request->refreshCheckDataException_withResponse_withError(failed.data, failed.response, failed.error);
              });
          if (!listed) {
            self->FinishHandleRefreshPage(false);
            return;
          }
          if (entries && entries->isArray() && !entries->array().empty()) {
            auto old = PXDData::getFetchResultWithFetchName_withFetchVariables(
                "FETCH_CHILDDOCRECYCLE_BY_PARENT", ns::Dictionary{{"DOCID", bin->docID().value_or("")}});
            auto rows = PXDData::getRecycleArrayFromArray_isRoot_docRecycleParent_oldRecycleArray_isDeleteOld(
                entries->array(), false, bin, old, true);
            Records all = self->selectedArray();
            all.insert(all.end(), rows.begin(), rows.end());
            self->setSelectedArray(std::move(all));
          }
          self->deleteItemOneByOne();
        });
      });
}

void PXDRecycleActionRuns::deleteItemOneByOne() {
  std::shared_ptr<DocRecycle> entry;
  if (runStopped() || !(entry = takeFirst())) {
    FinishHandleRefreshPage(true);
    return;
  }
  auto self = runsSelf();
  auto request = PXDRecycleDeleteRequest::initWithDocRecycle(entry);
  request->setDeleteRecycleFailedDelegate(self);
  auto built = request->getURLRequest();
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::string("mutiDeletesRecycle"), std::nullopt,
      [self, request](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        const RequestAnswer::ActionAnswer judged = RequestAnswer::judgeAction(PXDRequestOutcome{data, response, error});
        if (judged.succeeded) {
          onMain([self] { self->deleteItemOneByOne(); });
          return;
        }
        request->checkDataException_withResponse_withError(judged.forCheck.data, judged.forCheck.response,
                                                           judged.forCheck.error);
        auto decision = request->lastCheckDecision();
        if (!decision || !PXDRecycleDocidRequest::followsWith(*decision, PXDRecycleCheckTables::kDeleteNext))
          self->FinishHandleRefreshPage(false);
      });
}

// ---------------------------------------------------------------- properties

void PXDRecycleActionRuns::checkDocumentProperties() {
  showHud("正在加载...");
  currentPropertyDocRecycle_ = nullptr;
  currentObjectTotalSize_ = 0;
  Records chosen = selectedArray();
  if (chosen.size() == 1) currentPropertyDocRecycle_ = chosen.front();
  Records folders;
  for (const auto& entry : chosen) {
    const std::int64_t size = entry ? entry->dataSize().value_or(0) : 0;
    if (size >= 0)
      currentObjectTotalSize_ += size;
    else
      folders.push_back(entry);
  }
  setSelectedArray(std::move(folders));
  checkDocumentPropertiesOneByOne();
}

void PXDRecycleActionRuns::checkDocumentPropertiesOneByOne() {
  if (selectedArray().empty()) {
    checkDocumentPropertiesIsSuccess(true);
    return;
  }
  if (runStopped()) {
    FinishHandleRefreshPage(false);
    return;
  }
  auto entry = takeFirst();
  auto request = PXDSizeDocumentRequest::initWithGNS_type_docRecycle(entry->docID(), std::string("recycle"), entry);
  auto built = request->getURLRequest();
  auto self = runsSelf();
  const char* sizeKey = runsAtTopLevel() ? "recyclesize" : "totalsize";
  request->useDefineDataTaskWithRequest_handleType_preventViewType_completionHandler(
      *built, std::string("mutiSizeRecycle"), std::nullopt,
      [self, request, sizeKey](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
        const bool sized = pxdrecycle::readListing(
            TransferAnswers::kRecycleSize, PXDRequestOutcome{data, response, error},
            [&request](const RequestOutcome& failed) {
              request->checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
            });
        if (!sized) {
          onMain([self] { self->checkDocumentPropertiesIsSuccess(false); });
          return;
        }
        if (data) {
          auto answer = ns::JSONSerialization::JSONObjectWithData_options_error(*data);
          if (answer && answer->isDictionary()) self->currentObjectTotalSize_ += answer->dictionary().get(sizeKey).integerValue();
        }
        onMain([self] { self->checkDocumentPropertiesOneByOne(); });
      });
}

std::string PXDRecycleActionRuns::retentionText(const ns::Dictionary& strategy, const std::shared_ptr<DocRecycle>& entry) {
  const std::int64_t days = strategy.get("days").integerValue();
  if (days == -1) return textOf("永久保留");
  const std::int64_t modified = entry ? entry->modified().value_or(0) : 0;
  const std::int64_t now = PXDData::sharedInstance()->serverCurrentTime().integerValue();
  std::int64_t left = (days * kRecycleMicrosecondsADay + modified - now) / kRecycleMicrosecondsADay;
  if (left < 0) left = 0;
  return fillTextPlaceholders(textOf("%ld天"), {std::to_string(left)});
}

void PXDRecycleActionRuns::checkDocumentPropertiesIsSuccess(bool success) {
  FinishHandleRefreshPage(false);
  if (!success) return;
  const std::int64_t total = currentObjectTotalSize_.load();
  const std::string size = total == 0 ? "0 B" : pxddocument::sizeText(total);
  std::vector<std::string> titles;
  std::vector<std::string> values;
  auto entry = currentPropertyDocRecycle_;
  if (!runsAtTopLevel() && entry) {
    const std::string path = entry->path().value_or("");
    titles = {textOf("原位置："), textOf("大小："), textOf("删除者："), textOf("删除时间："), textOf("保留天数：")};
    values = {ns::utf16Length(path) > 6 ? ns::substringFromIndex(path, 6) : std::string(), size, entry->editor().value_or(""),
              pxddocument::dateText(PXDData::getDateFromNumberTime(ns::Value(entry->modified().value_or(0)))),
              retentionText(recycleStrategy_, entry)};
  } else {
    titles = {textOf("总大小：")};
    values = {size};
  }
  PXDSingleAlertView::sharedAlertView()->createAlertView_Type_title_messageTitles_messages_cancelButtonTitle_otherButtonTitle_block(
      firstWindow(), "recycle", textOf("属性"), titles, values, textOf("确认"), {},
      [](const std::shared_ptr<ui::View>&, std::int64_t) {});
}
