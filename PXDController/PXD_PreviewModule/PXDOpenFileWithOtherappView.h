// The new generation's open-in-another-app overlay over the shared one: its
// texts, the download and the pause through PXDData. No mobile-data warning
// here: the list screen has asked before.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/preview/OpenInOverlay.h"

using PXDOpenFileFinishLoadDelegate = OpenFileFinishLoadDelegate;

class PXDOpenFileWithOtherappView : public OpenInOverlay {
 public:
  static std::shared_ptr<PXDOpenFileWithOtherappView> sharedManager();
  std::string className() const override { return "PXDOpenFileWithOtherappView"; }

 protected:
  std::string localizedText(std::string_view key) const override;
  void startOpenDownload(const std::shared_ptr<DocRelation>& relation, bool isUpdate) override;
  bool isCommonOpen() const override;
  void pauseOpenDownload(const std::shared_ptr<DocDownload>& record) override;
  std::optional<std::string> localFileURL(const std::optional<std::string>& cachePath) const override;
};
