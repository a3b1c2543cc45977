#include "common/MyDefineProgressView.h"

MyDefineProgressView::MyDefineProgressView(ui::Rect frame) : ui::View(frame) {
  imageView_ = std::make_shared<ui::ImageView>(ui::RectMake(0, 0, frame.width() / 2, frame.height() / 2));
  imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
}

std::shared_ptr<MyDefineProgressView> MyDefineProgressView::initWithFrame(ui::Rect frame) {
  auto view = std::make_shared<MyDefineProgressView>(frame);
  view->addSubview(view->imageView_);
  return view;
}

void MyDefineProgressView::layoutSubviews() {
  View::layoutSubviews();
  imageView_->setCenter({bounds().midX(), bounds().midY()});
}
