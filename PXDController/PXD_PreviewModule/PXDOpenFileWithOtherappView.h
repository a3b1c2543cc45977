// The new generation's open-in-another-app overlay over the shared one: its
// texts, the download and the pause through PXDData. No mobile-data warning
// here: the list screen has asked before.
#pragma once

#include <memory>
#include <string>

#include "common/preview/OpenInOverlayOver.h"

class PXDData;
extern template class OpenInOverlayOver<PXDData>;

using PXDOpenFileFinishLoadDelegate = OpenFileFinishLoadDelegate;

class PXDOpenFileWithOtherappView : public OpenInOverlayOver<PXDData> {
 public:
  static std::shared_ptr<PXDOpenFileWithOtherappView> sharedManager();
  std::string className() const override { return "PXDOpenFileWithOtherappView"; }
};
