// The one open-in-another-app overlay of the application: dims the key
// window with a small box "加载中..." holding a progress bar and a cancel
// button, has the document downloaded ahead of all others ("thirdOpen"), and
// when it is complete asks its delegate, the list screen, to present the
// open-in menu for the local file. Its busy flag and its document tell the
// transfer engine, the scheduler and the open screen that such a download
// runs.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ProgressView.h"
#include "platform/uikit/View.h"

class DocRelation;

class PXDOpenFileFinishLoadDelegate {
 public:
  virtual ~PXDOpenFileFinishLoadDelegate() = default;
  // The list screen presents the open-in menu for the local file.
  virtual void showDocControllerWithURL_docRelation(const std::string& url,
                                                    const std::shared_ptr<DocRelation>& docRelation) = 0;
};

class PXDOpenFileWithOtherappView : public ui::View {
 public:
  static constexpr std::int64_t kDimmingTag = 1666;
  static constexpr std::int64_t kBoxTag = 555;
  // The overlay shows this long after the tap.
  static constexpr double kShowDelay = 0.6;
  // The full bar shows this long before the menu.
  static constexpr double kFinishDelay = 0.2;

  static std::shared_ptr<PXDOpenFileWithOtherappView> sharedManager();
  std::string className() const override { return "PXDOpenFileWithOtherappView"; }

  void thirdPartyOpenFileDocRelation_withIsUpdate_withObject(const std::shared_ptr<DocRelation>& docRelation,
                                                             bool isUpdate,
                                                             const std::shared_ptr<PXDOpenFileFinishLoadDelegate>& object);
  void creatProgressViewIn(const std::shared_ptr<ui::View>& host);
  // From any queue.
  void setOpenProgress(float openProgress);
  void downloadDidFinishWithFile(const std::shared_ptr<DocRelation>& docRelation);
  void cancelOpen();
  void pauseDownloadingAndStartNext();
  void removeMyDefineView();
  static std::shared_ptr<ui::Label> createLabel_text_alignment_textColor(ui::Rect frame, const std::string& text,
                                                                        ui::TextAlignment alignment, ui::Color color);

  bool isThirdAppOpen() const { return isThirdAppOpen_; }
  void setIsThirdAppOpen(bool v) { isThirdAppOpen_ = v; }
  std::shared_ptr<DocRelation> previewItem() const { return previewItem_; }
  void setPreviewItem(std::shared_ptr<DocRelation> item) { previewItem_ = std::move(item); }
  std::shared_ptr<ui::View> hostView() const { return view_; }
  std::shared_ptr<ui::View> whiteView() const { return whiteView_; }
  std::shared_ptr<ui::Button> cancelButton() const { return cancelButton_; }
  std::shared_ptr<ui::ProgressView> openProgressView() const { return openProgressView_; }
  std::shared_ptr<PXDOpenFileFinishLoadDelegate> openNowDelegate() const { return openNowDelegate_; }

 private:
  std::shared_ptr<ui::View> view_;
  std::shared_ptr<ui::View> whiteView_;
  std::shared_ptr<DocRelation> previewItem_;
  std::shared_ptr<PXDOpenFileFinishLoadDelegate> openNowDelegate_;
  bool isThirdAppOpen_ = false;
  std::shared_ptr<ui::Button> cancelButton_;
  std::shared_ptr<ui::ProgressView> openProgressView_;
};
