// A PDF's pages as the previewer shows them: their count, sizes, text and
// pictures (poppler on cairo, in a module loaded when a PDF is first read:
// pdfreader/PdfReader.h). Used on one thread at a time.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/Geometry.h"
#include "platform/uikit/Image.h"

namespace ql {

class PdfPages {
 public:
  // Null when the file is no PDF that can be read (then `error` says why).
  static std::shared_ptr<PdfPages> open(const std::string& path, std::string* error = nullptr);
  ~PdfPages();

  int count() const;
  // In points; a page of no usable size counts as a letter page.
  ui::Size pageSize(int index) const;
  // The page's text in reading order, lines joined by "\n".
  std::string text(int index) const;
  // The page drawn on white at `width` points (its height by its shape) and
  // the given scale; null when the page cannot be drawn.
  ui::ImagePtr picture(int index, double width, double scale) const;

  struct Impl;

 private:
  explicit PdfPages(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace ql
