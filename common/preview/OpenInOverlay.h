// The open-in-another-app overlay both generations have, one instance per
// generation: it dims the key window with a small box "加载中..." holding a
// progress bar and a cancel button, has the document downloaded ahead of the
// others ("thirdOpen"), and when the file is in asks its delegate, the list
// screen, to present the open-in menu. Its busy flag and its document tell
// the transfer engine, the scheduler and the open screen that such a
// download runs. Each generation says through the hooks below how its own
// store is reached; the old one also warns of mobile data here (the new
// one's list screen has asked before).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/uikit/Button.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/ProgressView.h"
#include "platform/uikit/View.h"

class DocDownload;
class DocRelation;

class OpenFileFinishLoadDelegate {
 public:
  virtual ~OpenFileFinishLoadDelegate() = default;
  // The list screen presents the open-in menu for the local file.
  virtual void showDocControllerWithURL_docRelation(const std::string& url,
                                                    const std::shared_ptr<DocRelation>& docRelation) = 0;
};

class OpenInOverlay : public ui::View {
 public:
  static constexpr std::int64_t kDimmingTag = 1666;
  static constexpr std::int64_t kBoxTag = 555;
  // The overlay shows this long after the tap (or the warning's "继续").
  static constexpr double kShowDelay = 0.6;
  // The full bar shows this long before the menu.
  static constexpr double kFinishDelay = 0.2;

  // Unless an open runs already: busy, the document and the delegate kept,
  // then (after the warning where one is due) the overlay and the download.
  void thirdPartyOpenFileDocRelation_withIsUpdate_withObject(const std::shared_ptr<DocRelation>& docRelation,
                                                             bool isUpdate,
                                                             const std::shared_ptr<OpenFileFinishLoadDelegate>& object);
  void creatProgressViewIn(const std::shared_ptr<ui::View>& host);
  // From any queue.
  void setOpenProgress(float openProgress);
  // From any queue: while busy, the full bar, then the menu a moment later;
  // no longer busy at once.
  void downloadDidFinishWithFile(const std::shared_ptr<DocRelation>& docRelation);
  void cancelOpen();
  // Not busy; the open-in download paused (downloading or waiting for the
  // network only) unless the open screen's download runs.
  void pauseDownloadingAndStartNext();
  void removeMyDefineView();
  static std::shared_ptr<ui::Label> createLabel_text_alignment_textColor(ui::Rect frame, const std::string& text,
                                                                        ui::TextAlignment alignment, ui::Color color);

  // On mobile data (not Wi-Fi) a document larger than the limit is warned of.
  static bool warnsOfMobileData(int reachability, std::int64_t dataSize, std::int64_t limit);

  bool isThirdAppOpen() const { return isThirdAppOpen_.load(); }
  void setIsThirdAppOpen(bool v) { isThirdAppOpen_.store(v); }
  std::shared_ptr<DocRelation> previewItem() const;
  void setPreviewItem(std::shared_ptr<DocRelation> item);
  std::shared_ptr<ui::View> hostView() const { return view_; }
  std::shared_ptr<ui::View> whiteView() const { return whiteView_; }
  std::shared_ptr<ui::Button> cancelButton() const { return cancelButton_; }
  std::shared_ptr<ui::ProgressView> openProgressView() const { return openProgressView_; }
  std::shared_ptr<OpenFileFinishLoadDelegate> openNowDelegate() const { return openNowDelegate_; }
  void setOpenNowDelegate(std::shared_ptr<OpenFileFinishLoadDelegate> d) { openNowDelegate_ = std::move(d); }
  // The last progress reported, with or without a bar.
  float openProgress() const { return openProgress_.load(); }

 protected:
  // getLocalizableStringForKey:withTable: of the generation's store.
  virtual std::string localizedText(std::string_view key) const = 0;
  // startOpenFileAndUpdateDocDownload:withIsUpdateDocDownload:withControlType:
  // with "thirdOpen".
  virtual void startOpenDownload(const std::shared_ptr<DocRelation>& relation, bool isUpdate) = 0;
  virtual bool isCommonOpen() const = 0;
  // pauseDownloading:withDownloading:todocDownload:withNeedRemoveRightView:
  // with the paused state, the record, no record to start and NO.
  virtual void pauseOpenDownload(const std::shared_ptr<DocDownload>& record) = 0;
  // getAbsolutePathWithRelativePath:pathHandleType: with type 2.
  virtual std::optional<std::string> localFileURL(const std::optional<std::string>& cachePath) const = 0;
  // The mobile-data warning's limit in bytes; none: no warning here.
  virtual std::optional<std::int64_t> cellularWarningLimit() const { return std::nullopt; }

 private:
  void startAfterDelay(bool isUpdate);

  std::shared_ptr<ui::View> view_;
  std::shared_ptr<ui::View> whiteView_;
  mutable std::mutex itemMutex_;
  std::shared_ptr<DocRelation> previewItem_;
  std::shared_ptr<OpenFileFinishLoadDelegate> openNowDelegate_;
  std::atomic<bool> isThirdAppOpen_{false};
  std::atomic<float> openProgress_{0};
  std::shared_ptr<ui::Button> cancelButton_;
  std::shared_ptr<ui::ProgressView> openProgressView_;
};
