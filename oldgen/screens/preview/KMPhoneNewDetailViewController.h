// The old document open screen: shows one document of the old tree in the
// quick-look previewer. A current cached copy opens at once; otherwise the
// document downloads first under an overlay with a progress bar, after a
// warning when it is large and the device is on mobile data. A document the
// previewer cannot show gets a panel that offers it to other apps. On the pad
// it fills the detail pane and is emptied, not removed, when it closes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/views/openSplitViewController.h"
#include "oldgen/screens/preview/KMPaneScreen.h"
#include "platform/foundation/URL.h"
#include "platform/quicklook/PreviewController.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/DocumentInteractionController.h"
#include "platform/uikit/Interface.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Slider.h"
#include "platform/uikit/View.h"

class DocRelation;

class KMPhoneNewDetailViewController : public KMPaneScreen,
                                       public openSplitScreenChangeCollapsedDelegate,
                                       public ql::PreviewControllerDataSource,
                                       public ql::PreviewControllerDelegate {
 public:
  static std::shared_ptr<KMPhoneNewDetailViewController> init();
  std::string className() const override { return "KMPhoneNewDetailViewController"; }

  static std::shared_ptr<KMPhoneNewDetailViewController> initWithDocRelation_isNeedDownload_isUpdateDocDownload(
      std::shared_ptr<DocRelation> docRelation, bool isNeedDownload, bool isUpdateDocDownload);
  const std::shared_ptr<DocRelation>& previewRelation() const { return docRelation_; }
  const std::shared_ptr<DocRelation>& docRelation() const { return docRelation_; }
  bool isNeedDownload() const { return isNeedDownload_; }
  bool isUpdateDocDownload() const { return isUpdateDocDownload_; }
  bool isSupportFile() const { return isSupportFile_; }
  std::shared_ptr<ui::Button> closeButton() const { return closeButton_; }
  std::shared_ptr<ql::PreviewController> previewController() const { return previewController_; }
  // The download's overlay, rebuilt each time it is shown; callers take it
  // off its superview.
  const std::shared_ptr<ui::View>& downloadFileIndicator() const { return downloadFileIndicator_; }
  std::shared_ptr<ui::View> thirdOpenView() const { return thirdOpenView_; }
  std::shared_ptr<ui::Slider> slider() const { return slider_; }
  const std::vector<ns::URL>& qlDataSource() const { return qlDataSource_; }
  std::shared_ptr<ui::DocumentInteractionController> documentController() const { return documentController_; }

  void viewDidLoad() override;
  void viewDidDisappear(bool animated) override;

  // ---- downloading: the overlay shows the text (with the progress bar on
  // YES) from the next turn of the main queue.
  void startDownloadForOpenFile();
  void showDownloadFileIndicator_showProgress(const std::string& notice, bool showProgress);
  // The overlay's text and whether it has a progress bar ("" and NO without
  // an overlay in the view).
  std::string downloadNotice() const;
  bool showsDownloadProgress() const;
  void progressUpdated(float progress);
  void didFinishDownloadOpenFile(const std::shared_ptr<DocRelation>& relation);

  // ---- showing
  void openFile(const std::shared_ptr<DocRelation>& relation);
  // The file becomes the only item; the previewer reloads on the next turn.
  void previewItem_title(const ns::URL& url, std::optional<std::string> title);
  void creatOpenWithThirdAppViewInView();
  void thirdAppOpen();
  std::int64_t numberOfPreviewItemsInPreviewController(ql::PreviewController& controller) override;
  std::shared_ptr<ql::PreviewItem> previewController_previewItemAtIndex(ql::PreviewController& controller,
                                                                       std::int64_t index) override;

  // ---- closing: the store forgets the open document and the screen is
  // emptied; with a sender the document's own download is paused.
  void closeCurrentPreview(const std::shared_ptr<ui::Button>& sender);
  void backOriginalController(const std::shared_ptr<ui::Button>& sender);
  void pauseDownloadingAndStartNext();
  void getScreenChangeCollapsed(bool collapsed) override;
  // The phone's previewer follows the device: below the bar upright, the
  // whole view without bars otherwise. The pad keeps its layout.
  void willAnimateRotationToInterfaceOrientation_duration(ui::InterfaceOrientation orientation, double duration) override;

  static std::shared_ptr<ui::Label> createLabel_text_alignment_textColor(ui::Rect frame, const std::string& text,
                                                                        ui::TextAlignment alignment, ui::Color color);

 private:
  std::optional<std::string> cachedFileURL() const;

  std::shared_ptr<DocRelation> docRelation_;
  bool isNeedDownload_ = false;
  bool isUpdateDocDownload_ = false;
  bool isSupportFile_ = false;
  std::shared_ptr<ui::Button> closeButton_;
  std::shared_ptr<ql::PreviewController> previewController_;
  std::shared_ptr<ui::View> downloadFileIndicator_;
  std::shared_ptr<ui::View> thirdOpenView_;
  std::shared_ptr<ui::Slider> slider_;
  std::vector<ns::URL> qlDataSource_;
  std::shared_ptr<ui::DocumentInteractionController> documentController_;
};
