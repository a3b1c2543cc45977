// The circular transfer progress a document row shows, with an image in its
// centre. Only what the shared list cell needs of it so far: made with a
// frame, its centre image view.
#pragma once

#include <memory>

#include "platform/uikit/ImageView.h"
#include "platform/uikit/View.h"

class MyDefineProgressView : public ui::View {
 public:
  // Use initWithFrame: the image view joins the view there.
  explicit MyDefineProgressView(ui::Rect frame);
  static std::shared_ptr<MyDefineProgressView> initWithFrame(ui::Rect frame);

  std::shared_ptr<ui::ImageView> imageView() const { return imageView_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::ImageView> imageView_;
};
