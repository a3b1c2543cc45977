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

 private:
  mutable std::mutex itemMutex_;
  std::shared_ptr<DocRelation> previewItem_;
  std::atomic<bool> isThirdAppOpen_{false};
};
