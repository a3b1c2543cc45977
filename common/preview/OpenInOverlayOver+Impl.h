// The members of OpenInOverlayOver, for the generation's overlay source that
// instantiates it with its store.
#pragma once

#include "common/preview/OpenInOverlayOver.h"

template <class Store>
std::string OpenInOverlayOver<Store>::localizedText(std::string_view key) const {
  return Store::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

template <class Store>
void OpenInOverlayOver<Store>::startOpenDownload(const std::shared_ptr<DocRelation>& relation, bool isUpdate) {
  Store::sharedInstance()->startOpenFileAndUpdateDocDownload_withIsUpdateDocDownload_withControlType(relation, isUpdate,
                                                                                                    "thirdOpen");
}

template <class Store>
bool OpenInOverlayOver<Store>::isCommonOpen() const {
  return Store::sharedInstance()->isCommonOpen();
}

template <class Store>
void OpenInOverlayOver<Store>::pauseOpenDownload(const std::shared_ptr<DocDownload>& record) {
  constexpr std::int64_t paused = 2;
  Store::sharedInstance()->pauseDownloading_withDownloading_todocDownload_withNeedRemoveRightView(paused, record, nullptr,
                                                                                                 false);
}

template <class Store>
std::optional<std::string> OpenInOverlayOver<Store>::localFileURL(const std::optional<std::string>& cachePath) const {
  return Store::getAbsolutePathWithRelativePath_pathHandleType(cachePath, 2);
}
