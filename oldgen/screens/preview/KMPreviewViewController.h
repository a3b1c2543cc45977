// The old picture pager of the pad's detail pane, as far as the store hides
// it.
#pragma once

#include <memory>
#include <string>

#include "oldgen/screens/preview/KMPaneScreen.h"

class DocRelation;

class KMPreviewViewController : public KMPaneScreen {
 public:
  static std::shared_ptr<KMPreviewViewController> init();
  std::string className() const override { return "KMPreviewViewController"; }

  // The store's preview list empties; the pane keeps a shown, empty bar.
  void previewHide();

  // ---- the picture it opens at (the store's previewArray pages)
  std::shared_ptr<DocRelation> previewDocRelation() const { return previewDocRelation_; }
  void setPreviewDocRelation(std::shared_ptr<DocRelation> entry) { previewDocRelation_ = std::move(entry); }

 private:
  std::shared_ptr<DocRelation> previewDocRelation_;
};
