// The old generation's one open-in-another-app overlay over the shared one:
// its texts, the download and the pause through KMData, and the mobile-data
// warning above KMData's sMinSizeForCellularWarning before anything starts.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/preview/OpenInOverlay.h"

using KMOpenFileFinishLoadDelegate = OpenFileFinishLoadDelegate;

class OpenFileWithOtherappView : public OpenInOverlay {
 public:
  static std::shared_ptr<OpenFileWithOtherappView> sharedManager();
  std::string className() const override { return "OpenFileWithOtherappView"; }

 protected:
  std::string localizedText(std::string_view key) const override;
  void startOpenDownload(const std::shared_ptr<DocRelation>& relation, bool isUpdate) override;
  bool isCommonOpen() const override;
  void pauseOpenDownload(const std::shared_ptr<DocDownload>& record) override;
  std::optional<std::string> localFileURL(const std::optional<std::string>& cachePath) const override;
  std::optional<std::int64_t> cellularWarningLimit() const override;
};
