#include "PXDController/PXD_PreviewModule/PXDOpenFileWithOtherappView.h"

#include <mutex>

#include "PXDController/PXDScreenHelpers.h"
#include "newgen/store/PXDData.h"

namespace {

std::mutex& overlayMakingLock() {
  static std::mutex m;
  return m;
}

}  // namespace

std::shared_ptr<PXDOpenFileWithOtherappView> PXDOpenFileWithOtherappView::sharedManager() {
  std::lock_guard lock(overlayMakingLock());
  static std::shared_ptr<PXDOpenFileWithOtherappView> shared = std::make_shared<PXDOpenFileWithOtherappView>();
  return shared;
}

std::string PXDOpenFileWithOtherappView::localizedText(std::string_view key) const { return pxdscreen::localized(key); }

void PXDOpenFileWithOtherappView::startOpenDownload(const std::shared_ptr<DocRelation>& relation, bool isUpdate) {
  PXDData::sharedInstance()->startOpenFileAndUpdateDocDownload_withIsUpdateDocDownload_withControlType(relation, isUpdate,
                                                                                                      "thirdOpen");
}

bool PXDOpenFileWithOtherappView::isCommonOpen() const { return PXDData::sharedInstance()->isCommonOpen(); }

void PXDOpenFileWithOtherappView::pauseOpenDownload(const std::shared_ptr<DocDownload>& record) {
  PXDData::sharedInstance()->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(2, record, nullptr,
                                                                                                   false);
}

std::optional<std::string> PXDOpenFileWithOtherappView::localFileURL(const std::optional<std::string>& cachePath) const {
  return PXDData::getAbsolutePathWithRelativePath_pathHandleType(cachePath, 2);
}
