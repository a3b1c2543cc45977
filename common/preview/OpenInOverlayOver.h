// The open-in overlay's hooks as both generations fill them from their data
// store (Store: PXDData or KMData): its texts, the "thirdOpen" download and
// its pause, whether the open screen's download runs, and the cached copy's
// file URL. The members are defined in OpenInOverlayOver+Impl.h, included
// and instantiated once by each generation's overlay.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/preview/OpenInOverlay.h"

template <class Store>
class OpenInOverlayOver : public OpenInOverlay {
 protected:
  std::string localizedText(std::string_view key) const override;
  void startOpenDownload(const std::shared_ptr<DocRelation>& relation, bool isUpdate) override;
  bool isCommonOpen() const override;
  void pauseOpenDownload(const std::shared_ptr<DocDownload>& record) override;
  std::optional<std::string> localFileURL(const std::optional<std::string>& cachePath) const override;
};

// The one overlay of that class in the process.
template <class Overlay>
std::shared_ptr<Overlay> sharedOverlay() {
  static std::mutex making;
  std::lock_guard lock(making);
  static std::shared_ptr<Overlay> shared = std::make_shared<Overlay>();
  return shared;
}
