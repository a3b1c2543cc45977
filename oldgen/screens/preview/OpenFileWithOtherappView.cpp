#include "oldgen/screens/preview/OpenFileWithOtherappView.h"

#include <mutex>

#include "oldgen/store/KMData.h"

namespace {

std::mutex& oldOverlayMakingLock() {
  static std::mutex m;
  return m;
}

}  // namespace

std::shared_ptr<OpenFileWithOtherappView> OpenFileWithOtherappView::sharedManager() {
  std::lock_guard lock(oldOverlayMakingLock());
  static std::shared_ptr<OpenFileWithOtherappView> shared = std::make_shared<OpenFileWithOtherappView>();
  return shared;
}

std::string OpenFileWithOtherappView::localizedText(std::string_view key) const {
  return KMData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

void OpenFileWithOtherappView::startOpenDownload(const std::shared_ptr<DocRelation>& relation, bool isUpdate) {
  KMData::sharedInstance()->startOpenFileAndUpdateDocDownload_withIsUpdateDocDownload_withControlType(relation, isUpdate,
                                                                                                     "thirdOpen");
}

bool OpenFileWithOtherappView::isCommonOpen() const { return KMData::sharedInstance()->isCommonOpen(); }

void OpenFileWithOtherappView::pauseOpenDownload(const std::shared_ptr<DocDownload>& record) {
  KMData::sharedInstance()->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(2, record, nullptr,
                                                                                                  false);
}

std::optional<std::string> OpenFileWithOtherappView::localFileURL(const std::optional<std::string>& cachePath) const {
  return KMData::getAbsolutePathWithRelativePath_pathHandleType(cachePath, 2);
}

std::optional<std::int64_t> OpenFileWithOtherappView::cellularWarningLimit() const {
  return KMData::sharedInstance()->sMinSizeForCellularWarning();
}
