// The old generation's one open-in-another-app overlay: it has the document
// downloaded ahead of the others ("thirdOpen") under a progress bar over the
// key window, and hands the finished file to the list screen that asked.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "platform/uikit/ProgressView.h"
#include "platform/uikit/View.h"

class DocRelation;
class KMTableViewController;

class OpenFileWithOtherappView : public ui::View {
 public:
  static std::shared_ptr<OpenFileWithOtherappView> sharedManager();
  std::string className() const override { return "OpenFileWithOtherappView"; }

  // The full bar shows this long before the screen gets the file.
  static constexpr double kFinishDelay = 0.2;
  // Unless an open-in download runs already: the document downloaded,
  // its record renewed when asked; the screen gets the local file when it
  // is in (main thread).
  void thirdPartyOpenFileDocRelation_withIsUpdate_withObject(const std::shared_ptr<DocRelation>& docRelation,
                                                             bool isUpdate,
                                                             const std::shared_ptr<KMTableViewController>& object);
  std::shared_ptr<ui::ProgressView> openProgressView() const { return openProgressView_; }

  std::shared_ptr<DocRelation> previewItem() const;
  void setPreviewItem(std::shared_ptr<DocRelation> item);
  // YES while the document is downloaded to be opened in another app.
  bool isThirdAppOpen() const { return isThirdAppOpen_.load(); }
  void setIsThirdAppOpen(bool on) { isThirdAppOpen_.store(on); }
  // The overlay leaves the screen.
  void removeMyDefineView() { removeFromSuperview(); }
  // The download's progress (on the main queue).
  void setOpenProgress(float progress);
  float openProgress() const { return openProgress_.load(); }
  // The document is in (on the main queue): while the overlay waits, its
  // progress is full and, a moment later, the overlay leaves and the file
  // goes to the screen that asked; it no longer waits.
  void downloadDidFinishWithFile(const std::shared_ptr<DocRelation>& relation);
  std::shared_ptr<DocRelation> finishedFile() const;

 private:
  std::atomic<float> openProgress_{0};
  std::shared_ptr<DocRelation> finishedFile_;
  mutable std::mutex itemMutex_;
  std::shared_ptr<DocRelation> previewItem_;
  std::atomic<bool> isThirdAppOpen_{false};
  // Main thread only.
  std::weak_ptr<KMTableViewController> openNowObject_;
  std::shared_ptr<ui::ProgressView> openProgressView_;
};
