#include "newgen/requests/PXDMultiDownloadWarning.h"

#include "common/errors/ErrorMapping.h"
#include "common/errors/TextPlaceholders.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/store/PXDData.h"

namespace PXDMultiDownloadWarning {

void warnDuringMultiDownload(const std::string& format, const std::optional<std::string>& fileName,
                             bool (PXDData::*silenced)() const, void (PXDData::*silence)(bool),
                             void (PXDData::*keepSemaphore)(std::shared_ptr<ns::Semaphore>)) {
  auto store = PXDData::sharedInstance();
  if (((*store).*silenced)()) return;
  // The block signals the semaphore made for this warning, so a later
  // warning that replaces the store's cannot take over this one's answer.
  auto semaphore = std::make_shared<ns::Semaphore>(0);
  ((*store).*keepSemaphore)(semaphore);
  Localizer localize = ErrorMapping::localizerFor(StoreGeneration::New);
  ErrorAlert alert;
  alert.title = localize("提示");
  alert.message = fillTextPlaceholders(localize(format), {fileName.value_or("")});
  alert.cancelButtonTitle = localize("我知道了");
  alert.otherButtonTitle = localize("不再提示");
  // Replaced by a later alert before an answer: taken as "我知道了", so the
  // download goes on.
  PXDRequestTableCheck::performer()->showAwaitedAlert(
      alert,
      [store, semaphore, silence](std::size_t index) {
        if (index == 1) ((*store).*silence)(true);
        semaphore->signal();
      },
      [semaphore] { semaphore->signal(); });
  if (ns::isMainThread()) return;
  semaphore->wait();
}

}  // namespace PXDMultiDownloadWarning
