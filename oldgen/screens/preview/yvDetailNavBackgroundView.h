// A plain background of the old document-detail pane: the device's
// background picture, and a download indicator kept at three quarters of
// the view's height (the indicator is placed, not added: whoever shows it
// adds it).
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "oldgen/screens/preview/KMDownloadFileIndicator.h"
#include "platform/uikit/View.h"

class yvDetailNavBackgroundView : public ui::View {
 public:
  using ui::View::View;
  static std::shared_ptr<yvDetailNavBackgroundView> initWithFrame(ui::Rect frame);
  std::string className() const override { return "yvDetailNavBackgroundView"; }

  void setFrame(ui::Rect frame) override;

  std::shared_ptr<ui::View> background() const { return background_; }
  std::shared_ptr<KMDownloadFileIndicator> downloadFileIndicator() const;
  void setDownloadFileIndicator(std::shared_ptr<KMDownloadFileIndicator> indicator);

  // The background picture's name for the device.
  static std::string backgroundImageName();

 private:
  std::shared_ptr<ui::View> background_;
  mutable std::mutex indicatorMutex_;
  std::shared_ptr<KMDownloadFileIndicator> downloadFileIndicator_;
};
