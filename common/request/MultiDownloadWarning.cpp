#include "common/request/MultiDownloadWarning.h"

#include "common/helpers/NameTexts.h"
#include "common/errors/TextPlaceholders.h"
#include "common/store/DataStoreCore.h"

namespace MultiDownloadWarning {

StoreSlots fileNotExistSlots() {
  return {&DataStoreCore::isAlertClicked, &DataStoreCore::setIsAlertClicked, &DataStoreCore::setSemaphore_fileNotExist};
}

StoreSlots notAuthorityHandleSlots() {
  return {&DataStoreCore::isNotAuthorityHandleClicked, &DataStoreCore::setIsNotAuthorityHandleClicked,
          &DataStoreCore::setSemaphore_NotAuthorityHandle};
}

void warnDuringMultiDownload(const std::shared_ptr<DataStoreCore>& store, StoreGeneration generation,
                             const std::shared_ptr<ErrorDecisionPerformer>& performer, const std::string& format,
                             const std::optional<std::string>& fileName, const StoreSlots& slots) {
  if (((*store).*slots.silenced)()) return;
  // The block signals the semaphore made for this warning, so a later
  // warning that replaces the store's cannot take over this one's answer.
  auto semaphore = std::make_shared<ns::Semaphore>(0);
  ((*store).*slots.keepSemaphore)(semaphore);
  Localizer localize = ErrorMapping::localizerFor(generation);
  ErrorAlert alert;
  alert.title = localize("提示");
  alert.message = nametexts::quoting(nametexts::Place::Alert, localize(format), {fileName.value_or("")});
  alert.cancelButtonTitle = localize("我知道了");
  alert.otherButtonTitle = localize("不再提示");
  auto silence = slots.silence;
  // Replaced by a later alert before an answer: taken as "我知道了", so the
  // download goes on.
  performer->showAwaitedAlert(
      alert,
      [store, semaphore, silence](std::size_t index) {
        if (index == 1) ((*store).*silence)(true);
        semaphore->signal();
      },
      [semaphore] { semaphore->signal(); });
  if (ns::isMainThread()) return;
  semaphore->wait();
}

}  // namespace MultiDownloadWarning
