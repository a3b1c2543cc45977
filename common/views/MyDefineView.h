// The notice toolkit of both generations: PXDMyDefineView (new) and
// MyDefineView (old) are thin over one implementation. An instance is never
// shown itself; it builds, places and removes overlays on the application's
// windows: the notice box (a small dark box of white text at three quarters
// of the screen's height), the same-name notice and the activity indicator.
//
// The flags and the one shared removal timer live in the data store of the
// toolkit's generation (DataStoreCore), so that every instance sees them.
// Everything runs on the main thread. A pending removal keeps its instance
// alive until it has run, so a caller may drop the instance at once.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <cstdint>

#include "common/store/DataStoreCore.h"
#include "platform/uikit/ActivityIndicatorView.h"
#include "platform/uikit/View.h"

namespace ns {
class Timer;
}
namespace kit {
class ProgressHUD;
}
namespace ui {
class Button;
class GestureRecognizer;
class ImageView;
class ViewController;
}  // namespace ui

// Told once when the pull-down menu closes: the chosen row (0 to 3) with its
// button, or 10 and no button for a tap outside the menu.
class PXDMyDefinePullDownMenuDelegate {
 public:
  virtual ~PXDMyDefinePullDownMenuDelegate() = default;
  virtual void didSelectedButtonMenuItemAtIndex_withBtn(std::int64_t index, const std::shared_ptr<ui::Button>& btn) = 0;
};
using MyDefinePullDownMenuDelegate = PXDMyDefinePullDownMenuDelegate;

class MyDefineViewCore : public ui::View {
 public:
  static constexpr double kBoxWidth = 231;
  static constexpr double kTextWidth = 215;
  static constexpr double kFontSize = 15;
  // Texts of this many UTF-16 units or more are shortened (new generation).
  static constexpr std::size_t kLongText = 67;

  // ---- fields
  // The notice box this instance built (null when none).
  std::shared_ptr<ui::View> myNoticeView() const { return myNoticeView_; }
  void setMyNoticeView(std::shared_ptr<ui::View> view) { myNoticeView_ = std::move(view); }
  std::shared_ptr<ui::ActivityIndicatorView> activityIndicator() const { return activityIndicator_; }
  void setActivityIndicator(std::shared_ptr<ui::ActivityIndicatorView> v) { activityIndicator_ = std::move(v); }

  // ---- the notice box (title and images are accepted and not shown)
  // On the key window, or on the last window (above the keyboard) while a
  // search-like screen is on the documents tab's stack. Nothing while a
  // same-name notice shows.
  void creatMyHUDShowTitle_status_images(const std::string& title, const std::string& status,
                                         const std::string& images);
  // Always on the key window; the text is never shortened.
  void ncreatMyHUDShowTitle_status_images(const std::string& title, const std::string& status,
                                          const std::string& images);
  // Removes every notice box (any subview 231 points wide) of every window,
  // then shows the text on the last window.
  void creatMyHUDShowTitleAtlastWindow_status_images(const std::string& title, const std::string& status,
                                                     const std::string& images);
  // Sizes and places the box for the text: 231 wide, centred, its top at
  // three quarters of the screen's height, 20 taller than the text.
  void setNoticeFrameWithTitle(const std::string& text);
  // A new text in the box on screen (nothing without one).
  void changeStatus_changeImage(const std::string& status, const std::string& image);

  // ---- removal
  // After the delay (or 3 seconds, whatever the argument) the box goes and
  // the store's isMyDefineViewAppeared is cleared.
  void dismissAfterDelayInSecond(double seconds);
  void dismissAfterDelay(double seconds);
  // Replaces the store's one removal timer with one for this instance.
  void dismissAfterDelay_NSTimer(double seconds);
  // What that timer runs: the box goes after a 0.1-second step, and the
  // store's timer is invalidated and cleared - unless a newer timer of this
  // instance was started during the step (a new text came); that one
  // removes the box in its time.
  void removeNoticeview(ns::Timer& timer);

  // ---- the activity indicator: large, white, hidden while stopped, centred
  // on the key window (on a pad: on the detail pane beside the 320-point
  // master column). The new generation leaves adding it to the caller.
  void creatActivityIndicatorView();

  // ---- the same-name notice: two lines near the bottom of the root
  // screen's view, for 3 seconds; no notice box is created meanwhile.
  void creatSameNameAlertWithFirstStr_SecondStr(const std::string& firstStr, const std::string& secondStr);
  // Removes it 3 seconds from now.
  void removeRenameAlertUpload();
  // Removes it now (after a 0.1-second step), with its timer.
  void removeRenameView();

  // The text a new-generation box shows: 67 UTF-16 units or more become the
  // first 33, "..." and the last 33; a cut inside a user-perceived character
  // moves to the nearer edge of it (to the outside on a tie).
  static std::string shortenedText(std::string_view text);

  StoreGeneration generation() const { return variant_.generation; }
  DataStoreCore& store() const { return DataStoreCore::forGeneration(variant_.generation); }

  // Makes the data store's short notices (createMyDefineViewWithTitle:image:)
  // show in the generation's toolkit: a box on screen takes the new text and
  // goes 2 seconds after it, otherwise a new toolkit shows it for 3 seconds.
  static void installNoticePresenters();

  // ---- the pull-down menu: rows of an icon and a title under a pointer at
  // the right end of the navigation bar, over a dimmed screen (main thread)
  // The full-screen dimming button that holds the open menu.
  std::shared_ptr<ui::Button> pullDownMenuView() const { return pullDownMenuView_; }
  void setPullDownMenuView(std::shared_ptr<ui::Button> view) { pullDownMenuView_ = std::move(view); }
  std::weak_ptr<PXDMyDefinePullDownMenuDelegate> menuDelegate() const { return menuDelegate_; }
  void setMenuDelegate(std::weak_ptr<PXDMyDefinePullDownMenuDelegate> d) { menuDelegate_ = std::move(d); }
  // Four rows when the store's enable_dirozorododuFlag is set, else three
  // (the caller passes at least as many images and titles); only the
  // frame's width is used, the superview is not. The new generation shows
  // it on the key window and tells its store's myDefineView; the old one on
  // the view of the window's root screen.
  void creatPullDownMenuImage_title_frame_withSuperView_delegate(
      const std::vector<std::string>& images, const std::vector<std::string>& titles, ui::Rect frame,
      const std::shared_ptr<ui::View>& superView, std::weak_ptr<PXDMyDefinePullDownMenuDelegate> delegate);
  // A tap outside the menu: it fades in 0.1 s; the delegate hears 10 at once.
  void Click(const std::shared_ptr<ui::Button>& button);
  // A tap on a row: the menu folds up in 0.1 s; the delegate hears the row
  // at once.
  void menuItemsClick(const std::shared_ptr<ui::Button>& button);
  // The widest title on one line in the system font of 15, plus 54 (54
  // without titles).
  static double pullDownMenuWidth(const std::vector<std::string>& titles);

 protected:
  struct Variant {
    StoreGeneration generation;
    bool shortensLongTexts;
    double labelTop;          // of the label in a box made by creatMyHUDShowTitle
    double sameNameTop;       // the same-name notice's top, from the screen's bottom
    bool addsIndicatorToView;
  };
  explicit MyDefineViewCore(const Variant& variant);
  // The screens of the documents tab during which a keyboard may be up.
  virtual bool isSearchLikeScreen(const ui::ViewController& screen) const = 0;

 private:
  void buildBox(const std::string& text, double labelTop);
  std::shared_ptr<ui::View> hostWindowForNotice() const;
  // `wanted`, when given, is asked at the end of the step whether the
  // removal still stands.
  void removeBoxAfterStep(std::function<void(MyDefineViewCore&)> then,
                          std::function<bool(MyDefineViewCore&)> wanted = nullptr);
  static std::shared_ptr<MyDefineViewCore> makeToolkit(StoreGeneration generation);

  Variant variant_;
  std::shared_ptr<ui::View> myNoticeView_;
  std::shared_ptr<ui::ActivityIndicatorView> activityIndicator_;
  // The removal timer this instance started last.
  std::weak_ptr<ns::Timer> ownTimer_;
  std::shared_ptr<ui::Button> pullDownMenuView_;
  std::weak_ptr<PXDMyDefinePullDownMenuDelegate> menuDelegate_;
};

class PXDMyDefineView : public MyDefineViewCore {
 public:
  PXDMyDefineView();

  // ---- the client-version-too-old alert (main thread)
  // The retained alert on the view of the window's root screen (the view
  // and the address are not used). Forced: one button "立即下载", which
  // starts the download step; nothing closes it. Optional: "否" closes it,
  // "更新" starts the download step; showing it marks the new store's
  // isShowedVersionUpdateMessage. The download step shows the overlay,
  // asks the update package's address, and on an answer closes the optional
  // alert and opens the answer's "URL" when it is http or https (a notice
  // otherwise); the overlay goes in every case.
  // ---- the feature guide over the main interface (main thread)
  // Shows step 1 to 6 (anything else builds nothing) on the host view's
  // dimming overlay, stores the step under "GuideFunction" and marks the
  // store's isGuidingFunction. The group index (-1 for none) places step 5.
  void creatGuideFunctionViewIndex_FileHandleOriginIndex_view(std::int64_t index, std::int64_t fileHandleOriginIndex,
                                                              const std::shared_ptr<ui::View>& view);
  // A tap on the overlay: the next step, or the guide's end after step 5
  // or 6 (after 4 without a group).
  void TapClick(const std::shared_ptr<ui::GestureRecognizer>& recognizer);
  std::shared_ptr<ui::View> superView() const { return superView_.lock(); }
  std::int64_t fileHandleOriginIndex() const { return fileHandleOriginIndex_; }
  std::shared_ptr<ui::View> guideView() const { return guideView_; }
  std::shared_ptr<ui::ImageView> functionImageView() const { return functionImageView_; }
  std::shared_ptr<ui::ImageView> noticeImageView() const { return noticeImageView_; }
  // The overlay's mask with the hole of the current step (null when none).
  std::shared_ptr<const ui::BezierPath> functionLayer() const { return functionLayer_; }

  void createVersionUpdateAlertInView_isForced_downloadUrl(const std::shared_ptr<ui::View>& view, bool isForced,
                                                           const std::optional<std::string>& downloadUrl);
  // The progress overlay with the text on the root screen's view, kept;
  // one this instance still shows is hidden first.
  std::shared_ptr<kit::ProgressHUD> makeHud(const std::string& text);
  // Hides the kept overlay; nothing without one.
  void hudDismiss();
  std::shared_ptr<kit::ProgressHUD> hud() const { return hud_; }
  // How the download step asks the address: the new generation's request,
  // installed by its store. The answer comes on the main queue; nothing for
  // a failure.
  using UpdatePackageAddressQuery = std::function<void(std::function<void(std::optional<ns::Value> answer)>)>;
  static void setUpdatePackageAddressQuery(UpdatePackageAddressQuery query);

 protected:
  // The classes the router names: document search, add visitor, recycle
  // search, document tags.
  bool isSearchLikeScreen(const ui::ViewController& screen) const override;

 private:
  void startUpdatePackageDownload(bool isForced);
  void showGuideStep(std::int64_t step);
  void endGuide();

  std::weak_ptr<ui::View> superView_;
  std::int64_t fileHandleOriginIndex_ = -1;
  std::shared_ptr<ui::View> guideView_;
  std::shared_ptr<ui::ImageView> functionImageView_;
  std::shared_ptr<ui::ImageView> noticeImageView_;
  std::shared_ptr<const ui::BezierPath> functionLayer_;

  std::shared_ptr<kit::ProgressHUD> hud_;
};

class MyDefineView : public MyDefineViewCore {
 public:
  MyDefineView();

 protected:
  // The old document search and visitor search screens, by class.
  bool isSearchLikeScreen(const ui::ViewController& screen) const override;
};
