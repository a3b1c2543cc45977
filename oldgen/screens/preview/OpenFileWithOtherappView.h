// The old generation's one open-in-another-app overlay, as far as the store
// tells it which document it opens.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "platform/uikit/View.h"

class DocRelation;

class OpenFileWithOtherappView : public ui::View {
 public:
  static std::shared_ptr<OpenFileWithOtherappView> sharedManager();
  std::string className() const override { return "OpenFileWithOtherappView"; }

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
  // progress is full and the file is handed on to be opened; it no longer
  // waits.
  void downloadDidFinishWithFile(const std::shared_ptr<DocRelation>& relation);
  std::shared_ptr<DocRelation> finishedFile() const;

 private:
  std::atomic<float> openProgress_{0};
  std::shared_ptr<DocRelation> finishedFile_;
  mutable std::mutex itemMutex_;
  std::shared_ptr<DocRelation> previewItem_;
  std::atomic<bool> isThirdAppOpen_{false};
};
