// The document open screen: shows one document of the tree for reading. A
// current cached copy is shown at once; otherwise the document downloads
// ahead of all others under a waiting indicator with a progress bar, which
// the transfer engine drives through the router. The file is shown in the
// quick-look previewer, or a panel offers it to another app.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/views/PXDNavigationBar.h"
#include "common/views/openSplitViewController.h"
#include "common/router/RouterKeyValues.h"
#include "platform/quicklook/PreviewController.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/DocumentInteractionController.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/Slider.h"
#include "platform/uikit/ViewController.h"

class DocRelation;

class PXDPhoneNewDetailViewController : public ui::ViewController,
                                        public openSplitScreenChangeCollapsedDelegate,
                                        public ql::PreviewControllerDataSource,
                                        public ql::PreviewControllerDelegate,
                                        public RouterKeyValues {
 public:
  static std::shared_ptr<PXDPhoneNewDetailViewController> initWithDocRelation_isNeedDownload_isUpdateDocDownload_Thumbnail(
      std::shared_ptr<DocRelation> docRelation, bool isNeedDownload, bool isUpdateDocDownload, ui::ImagePtr thumbnail);
  std::string className() const override { return "PXDPhoneNewDetailViewController"; }

  // ---- by key: "documentRev"
  void setValue_forKey(const ns::Value& value, std::string_view key) override;
  ns::Value valueForKey(std::string_view key) const override;

  std::shared_ptr<DocRelation> previewRelation() const { return previewRelation_; }
  bool isNeedDownload() const { return isNeedDownload_; }
  bool isUpdateDocDownload() const { return isUpdateDocDownload_; }
  bool isSupportFile() const { return isSupportFile_; }
  const std::optional<std::string>& documentRev() const { return documentRev_; }
  std::shared_ptr<PXDNavigationBar> navigationBar() const { return navigationBar_; }
  std::shared_ptr<ui::Button> closeButton() const { return closeButton_; }
  std::shared_ptr<ql::PreviewController> previewController() const { return previewController_; }
  std::shared_ptr<ui::View> downloadFileIndicator() const { return downloadFileIndicator_; }
  std::shared_ptr<ui::View> thirdOpenView() const { return thirdOpenView_; }
  std::shared_ptr<ui::Slider> slider() const { return slider_; }
  std::shared_ptr<ui::Label> progressLbl() const { return progressLbl_; }
  std::vector<std::string> qlDataSource() const { return qlDataSource_; }
  std::shared_ptr<ui::DocumentInteractionController> documentController() const { return documentController_; }

  void viewDidLoad() override;
  void viewDidDisappear(bool animated) override;

  void startDownloadForOpenFile();
  void showDownloadFileIndicator_showProgress(const std::string& noticeString, bool isShowProgress);
  void progressUpdated(float progress);
  void didFinishDownloadOpenFile(const std::shared_ptr<DocRelation>& docRelation);
  void openFile(const std::shared_ptr<DocRelation>& docRelation);
  void previewItem_title(const std::string& fileURL, const std::string& title);
  void creatOpenWithThirdAppViewInView();
  void thirdAppOpen();
  void pauseDownloadingAndStartNext();
  void closeCurrentPreview(const std::shared_ptr<ui::Button>& sender);
  void backOriginalController(const std::shared_ptr<ui::Button>& sender);
  void getScreenChangeCollapsed(bool collapsed) override;
  // The phone's previewer follows the device: below the bar upright, the
  // whole view without the bar otherwise. The pad keeps its layout.
  void willAnimateRotationToInterfaceOrientation_duration(ui::InterfaceOrientation orientation,
                                                          double duration) override;

  static std::shared_ptr<ui::Label> createLabel_text_alignment_textColor(ui::Rect frame, const std::string& text,
                                                                        ui::TextAlignment alignment, ui::Color color);

  // ---- the previewer
  std::int64_t numberOfPreviewItemsInPreviewController(ql::PreviewController& controller) override;
  std::shared_ptr<ql::PreviewItem> previewController_previewItemAtIndex(ql::PreviewController& controller,
                                                                       std::int64_t index) override;
  bool previewController_shouldOpenURL_forPreviewItem(ql::PreviewController& controller, const std::string& url,
                                                      const ql::PreviewItem& item) override;

  // The size text of the running download: "%lu B" below 1024 bytes, else
  // the 1024-based byte count, downloaded and total joined by "/".
  static std::string sizeText(std::int64_t downloaded, std::int64_t total);

 private:
  std::optional<std::string> fileURLOf(const std::shared_ptr<DocRelation>& docRelation) const;
  bool cachedCopyIsCurrent() const;

  std::shared_ptr<DocRelation> previewRelation_;
  bool isNeedDownload_ = false;
  bool isUpdateDocDownload_ = false;
  ui::ImagePtr Thumbnail_;
  std::shared_ptr<PXDNavigationBar> navigationBar_;
  std::shared_ptr<ui::Button> closeButton_;
  bool isSupportFile_ = false;
  std::shared_ptr<ql::PreviewController> previewController_;
  std::optional<std::string> documentRev_;
  std::shared_ptr<ui::View> downloadFileIndicator_;
  std::shared_ptr<ui::View> thirdOpenView_;
  std::shared_ptr<ui::Slider> slider_;
  std::shared_ptr<ui::Label> progressLbl_;
  std::vector<std::string> qlDataSource_;
  std::shared_ptr<ui::DocumentInteractionController> documentController_;
};
