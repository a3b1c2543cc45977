// The cloud edition's first-start guide both generations show: three
// full-screen pages swiped through, each a picture with a title and a
// subtitle, and on the last one "立即体验", which ends the guide. Ending it
// hands over to the first screen, then records the package's build version
// under "CFBundleVersion", so the guide shows once for each new build,
// whichever generation showed it; leaving the application before that shows
// it again. The generation gives the store its texts come from.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/store/DataStoreCore.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/PageControl.h"
#include "platform/uikit/ScrollView.h"
#include "platform/uikit/ViewController.h"

class GuidePageScreen : public ui::ViewController, public ui::ScrollViewDelegate {
 public:
  static constexpr const char* kBundleVersionKey = "CFBundleVersion";
  static constexpr int kPageCount = 3;
  static constexpr const char* kTextFont = "STHeitiSC-Light";

  explicit GuidePageScreen(StoreGeneration generation) : generation_(generation) {}

  // The delegate's presentView: what the application does once the guide
  // ends (its first-screen choice).
  void setDidFinish(std::function<void()> block) { didFinish_ = std::move(block); }

  std::shared_ptr<ui::ScrollView> ydyScrollView() const { return ydyScrollView_; }
  std::shared_ptr<ui::PageControl> ydyPageControl() const { return ydyPageControl_; }
  // The end button on the last page (after the view has loaded).
  std::shared_ptr<ui::Button> endButton() const { return endButton_; }

  void viewDidLoad() override;
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  // Puts the end button on the last page's picture.
  void setLastImage(const std::shared_ptr<ui::ImageView>& imageView);
  // The end button: the delegate first, then the build version is stored.
  void appDelegatePresentView(const std::shared_ptr<ui::Button>& sender = nullptr);

  // 17 points on a 320-point-wide screen, 22 on a 414-point one, else 20.
  static double textSizeForWidth(double width);
  // The user defaults' "CFBundleVersion" is not the package's own: the pages
  // have not been ended for this build.
  static bool shouldShowForThisBuild();

 private:
  std::string lookedUp(std::string_view key) const;

  StoreGeneration generation_;
  std::function<void()> didFinish_;
  std::shared_ptr<ui::ScrollView> ydyScrollView_;
  std::shared_ptr<ui::PageControl> ydyPageControl_;
  std::shared_ptr<ui::Button> endButton_;
};
