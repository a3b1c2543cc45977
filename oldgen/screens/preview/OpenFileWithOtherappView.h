// The old generation's one open-in-another-app overlay, as far as the store
// tells it which document it opens.
#pragma once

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

 private:
  mutable std::mutex itemMutex_;
  std::shared_ptr<DocRelation> previewItem_;
};
