// The web preview screen of a document in its least form: made for an
// entry, closed by the lists and the shell through the router. Showing the
// document in the package's preview page joins it later.
#pragma once

#include <memory>
#include <string>

#include "platform/uikit/ViewController.h"

class DocRelation;

class PXDPreviewWebViewController : public ui::ViewController {
 public:
  static std::shared_ptr<PXDPreviewWebViewController> initWithFile(std::shared_ptr<DocRelation> file);
  std::string className() const override { return "PXDPreviewWebViewController"; }
  std::shared_ptr<DocRelation> file() const { return file_; }
  bool isClosed() const { return closed_; }
  // Expands a collapsed split container, then empties the screen.
  void closeCurrentPreview();

 private:
  std::shared_ptr<DocRelation> file_;
  bool closed_ = false;
};
