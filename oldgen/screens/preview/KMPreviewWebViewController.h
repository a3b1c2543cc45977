// The old web preview of the pad's detail pane, as far as the store closes
// it.
#pragma once

#include <memory>
#include <string>

#include "oldgen/screens/preview/KMPaneScreen.h"

class DocRelation;

class KMPreviewWebViewController : public KMPaneScreen {
 public:
  static std::shared_ptr<KMPreviewWebViewController> init();
  std::string className() const override { return "KMPreviewWebViewController"; }
  void closeCurrentPreview() { closePane(false); }

  // ---- the shown file: "preview" the package's preview page, "play" the
  // server's web play page
  static std::shared_ptr<KMPreviewWebViewController> initWithFile_handleType(std::shared_ptr<DocRelation> file,
                                                                             std::string handleType);
  const std::shared_ptr<DocRelation>& file() const { return file_; }
  const std::string& handleType() const { return handleType_; }

 private:
  std::shared_ptr<DocRelation> file_;
  std::string handleType_;
};
