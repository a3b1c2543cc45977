/*
 * Shows a card with the QR code of a share link and the shared document's name, icon and size, and
 * saves that card to the photo album. viewDidLoad lays out the bar and the card, then fills the
 * card part by part and puts the save button below it. The link is encoded with libqrencode and
 * drawn module by module, while a thumbnail may arrive later from a download. Saving renders the
 * card view to a picture, hands it to the photo library and reports the outcome in a delayed
 * toast.
 */
#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDQRcodeShareViewController.h"

#include <qrencode.h>

#include <algorithm>
#include <cmath>

#include "common/helpers/NameTexts.h"
#include "PXDController/PXDScreenHelpers.h"
#include "common/helpers/NSString+FileString.h"
#include "common/helpers/PXDUtil.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/store/PXDData+Presentation.h"
#include "newgen/store/PXDData.h"
#include "newgen/transfer/PXDPreviewDownloadRequest.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Text.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Device.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/GraphicsContext.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/NavigationController.h"
#include "platform/uikit/Render.h"
#include "platform/uikit/Screen.h"

namespace qrcard {

using pxdscreen::localized;

// The card height is the sum of its parts: 265 for the code and its caption, 1 for the line and 75
// for the document row make 341. Changing one part means changing the total and the offsets in
// setDocCellView.
constexpr double kCardWidth = 260;
constexpr double kCardHeight = 341;
constexpr double kQRPartHeight = 265;

double contentWidth() { return ui::isPad() ? 321 : ui::Screen::mainScreen().bounds().width(); }

// Measures the bar of a fresh navigation controller, so the result does not depend on this screen
// being in a stack or on its own stack's bar, which viewDidLoad hides.
double barBottom() {
  return ui::Application::sharedApplication().statusBarFrame().height() +
         std::make_shared<ui::NavigationController>()->navigationBar()->frame().height();
}

const ui::Color kSeparatorGrey = ui::Color::colorWithWhite_alpha(0.95, 1);

// The largest centred square of a picture of that size.
ui::Rect centredSquare(ui::Size size) {
  // A 400 by 300 picture gives the square at x 50, y 0 with side 300; a 300 by 400 one gives x 0,
  // y 50. Equal sides take the second return and keep the whole picture.
  const double w = size.width;
  const double h = size.height;
  if (w < h) return ui::RectMake(0, (h - w) / 2, w, w);
  return ui::RectMake((w - h) / 2, 0, h, h);
}

// Declared early because the save callbacks use it before its definition at the end.
void tellSaveOutcome(const ui::ImagePtr& image, const ns::ErrorPtr& error);

}  // namespace qrcard


std::optional<PXDQRcodeShareViewController::QRCodeImage> PXDQRcodeShareViewController::QRCodeOfText(
    const std::string& text) {
  // Empty text gives no code, and neither does text libqrencode cannot encode, such as text too
  // long for a QR code. The caller then leaves the image view without a picture.
  if (text.empty()) return std::nullopt;
  // Version 0 lets the library choose the smallest symbol the text fits in, so the width varies
  // with the link's length. Level M adds error correction, so a slightly damaged code still scans.
  QRcode* code = QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.data()),
                                   0, QR_ECLEVEL_M);
  if (!code) return std::nullopt;
  QRCodeImage image;
  image.width = code->width;
  // The cast comes before the multiplication, so the product is worked out as size_t and not as
  // int.
  image.modules.resize(static_cast<std::size_t>(code->width) * code->width);
  // The library gives one byte per module, row by row. The lowest bit says whether it is dark; the
  // other bits describe the kind of module and must be masked off.
  for (std::size_t i = 0; i < image.modules.size(); ++i) image.modules[i] = (code->data[i] & 1) != 0;
  // The library allocated the code, so it is released with the library's own call, after the
  // modules have been copied out.
  QRcode_free(code);
  return image;
}

std::shared_ptr<PXDQRcodeShareViewController> PXDQRcodeShareViewController::initWithDocRelation_linkString(
    std::shared_ptr<DocRelation> relation, std::string link) {
  auto screen = std::make_shared<PXDQRcodeShareViewController>();
  screen->QRdocRelation_ = std::move(relation);
  screen->link_ = std::move(link);
  return screen;
}

void PXDQRcodeShareViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(qrcard::kSeparatorGrey);
  if (auto stack = navigationController()) stack->setNavigationBarHidden(true);
  auto self = sharedAs<PXDQRcodeShareViewController>();
  navigationBar_ = PXDNavigationBar::initWithWidth(qrcard::contentWidth());
  auto back = PXDData::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::nullopt, scaledBundleImage("back"), true, self, &PXDQRcodeShareViewController::backOriginalController, 0,
      "backOriginalController:");
  navigationBar_->setLeftBarButtonItems({back});
  navigationBar_->setTitleView(PXDUtil::customLabel_inNavigationBar(qrcard::localized("扫一扫"), navigationBar_));
  view()->addSubview(navigationBar_);

  // The sizes and convertView_ have to be set before the calls below, which read them and add
  // their views to the card. setSaveButton also needs the card's frame.
  showWidth_ = qrcard::kCardWidth;
  showHeight_ = qrcard::kCardHeight;
  // Centres the card: at a content width of 375 its x is (375 - 260) / 2 = 57.5, and at the pad's
  // 321 it is 30.5.
  convertView_ =
      ui::View::create(ui::RectMake((qrcard::contentWidth() - showWidth_) / 2, qrcard::barBottom() + 70, showWidth_, showHeight_));
  setQRcodeView();
  setLineView();
  setDocCellView();
  setSaveButton();
  view()->addSubview(convertView_);
}

void PXDQRcodeShareViewController::backOriginalController(const std::shared_ptr<ui::Button>&) {
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

void PXDQRcodeShareViewController::setQRcodeView() {
  QRcodeView_ = ui::View::create(ui::RectMake(0, 0, showWidth_, qrcard::kQRPartHeight));
  QRcodeView_->setBackgroundColor(ui::Color::whiteColor());
  // The encoded modules carry no light border of their own; the white view around the image serves
  // as the margin scanners need.
  QRImageView_ = ui::ImageView::create(ui::RectMake(45, 30, kQRSize, kQRSize));
  if (auto code = QRCodeOfText(link_)) QRImageView_->setImage(createNonInterpolatedUIImageFormCIImage_withSize(*code, kQRSize));
  QRcodeView_->addSubview(QRImageView_);
  auto caption = ui::Label::create(ui::RectMake(0, 200, showWidth_, 65));
  caption->setText(qrcard::localized("好友扫描二维码，立即打开文件链接"));
  caption->setFont(ui::Font::systemFontOfSize(14));
  caption->setTextAlignment(ui::TextAlignment::Center);
  QRcodeView_->addSubview(caption);
  convertView_->addSubview(QRcodeView_);
}

ui::ImagePtr PXDQRcodeShareViewController::createNonInterpolatedUIImageFormCIImage_withSize(const QRCodeImage& code,
                                                                                             double size) {
  // An empty code, or a size that leaves less than one pixel, gives null. The first check also
  // protects the division below.
  if (code.width <= 0) return nullptr;
  const double scale = size / code.width;
  const int side = static_cast<int>(code.width * scale);
  if (side <= 0) return nullptr;
  // Module edges on whole pixels, so no module is blended with its
  // neighbour however the scale falls.
  auto edge = [scale](int module) { return std::floor(module * scale); };
  // The whole square is painted white first, so the loop has to fill just the dark modules.
  ui::GraphicsContext context({double(side), double(side)}, true, 1);
  context.setFillColor(ui::Color::whiteColor());
  context.fillRect(ui::RectMake(0, 0, side, side));
  context.setFillColor(ui::Color::blackColor());
  // Each rectangle ends where the next begins, so there are no gaps or overlaps. With 25 modules
  // on 170 pixels the scale is 6.8: module 0 covers pixels 0 to 6 and module 1 covers 6 to 13, one
  // 6 wide and the other 7.
  for (int y = 0; y < code.width; ++y)
    for (int x = 0; x < code.width; ++x)
      if (code.isDark(x, y))
        context.fillRect(ui::RectMake(edge(x), edge(y), edge(x + 1) - edge(x), edge(y + 1) - edge(y)));
  return context.makeImage();
}

void PXDQRcodeShareViewController::setLineView() {
  lineView_ = ui::View::create(ui::RectMake(0, qrcard::kQRPartHeight, showWidth_, 1));
  lineView_->setBackgroundColor(qrcard::kSeparatorGrey);
  convertView_->addSubview(lineView_);
}

void PXDQRcodeShareViewController::setDocCellView() {
  docInformationView_ = ui::View::create(ui::RectMake(0, qrcard::kQRPartHeight + 1, showWidth_, 75));
  docInformationView_->setBackgroundColor(ui::Color::whiteColor());
  docImageView_ = ui::ImageView::create(ui::RectMake(16, 18, 38, 38));
  docInformationView_->addSubview(docImageView_);

  // Without a relation or its detail the card is still built, with an empty document name passed
  // on and a size of 0.
  auto detail = QRdocRelation_ ? QRdocRelation_->docDetail() : nullptr;
  auto name = ui::Label::create(ui::RectMake(64, 18, 186, 28));
  name->setText(nametexts::shown(nametexts::Place::ShareText, detail ? detail->docName().value_or("") : ""));
  name->setFont(ui::Font::systemFontOfSize(14));
  name->setNumberOfLines(1);
  name->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
  docInformationView_->addSubview(name);

  const std::optional<std::int64_t> size = detail ? detail->dataSize() : std::nullopt;
  // A size of -1 marks a folder, which gets the folder icon and no size label. A missing size is
  // not treated as a folder: it takes the other branch and is shown as 0.
  if (size && *size == -1) {
    docImageView_->setImage(PXDData::sharedInstance()->iconForType("folder"));
  } else {
    getThumbnail();
    auto sizeLabel = ui::Label::create(ui::RectMake(64, 40, 60, 20));
    sizeLabel->setText(pxdscreen::transferSizeText(size.value_or(0)));
    sizeLabel->setFont(ui::Font::systemFontOfSize(14));
    sizeLabel->setTextColor(pxdscreen::rgb(127, 127, 127));
    docInformationView_->addSubview(sizeLabel);
  }
  convertView_->addSubview(docInformationView_);
}

void PXDQRcodeShareViewController::getThumbnail() {
  auto thumbnail = QRdocRelation_ ? QRdocRelation_->docThumbnail() : nullptr;
  std::optional<std::string> type;
  // The type comes from the thumbnail record's name, not from the document detail. Without a
  // record the type stays unset and matches none of the cases below.
  if (thumbnail) type = PXDData::getFileTypeFromName(thumbnail->docName().value_or(""));
  std::string method;
  if (type == "img_normal")
    method = "thumbnail";
  else if (type == "video_online" || type == "video_normal")
    method = "playthumbnail";
  // Files that are neither pictures nor videos get an icon by extension, lowercased so that "PDF"
  // and "pdf" give the same one. Past this return the thumbnail is known to exist, since a method
  // is chosen only from its name.
  if (method.empty()) {
    auto detail = QRdocRelation_ ? QRdocRelation_->docDetail() : nullptr;
    const std::string extension =
        ns::lowercaseString(extensionName(detail ? detail->docName().value_or("") : "").value_or(""));
    docImageView_->setImage(PXDData::sharedInstance()->iconForType(extension));
    return;
  }
  getThumbnailWithDocid_AndMethod(thumbnail->docID().value_or(""), method);
}

void PXDQRcodeShareViewController::getThumbnailWithDocid_AndMethod(const std::string& docid,
                                                                   const std::string& method) {
  // The download can outlast the screen. A weak pointer lets the screen go when the user leaves,
  // and the late answer is then dropped.
  std::weak_ptr<PXDQRcodeShareViewController> weak = sharedAs<PXDQRcodeShareViewController>();
  PXDPreviewDownloadRequest::initWithGNS_withLoadDocThumbnail(docid, nullptr)
      ->getThumbnailForShareMessageWithMethod_completionHandler(method, [weak](const ns::Data& data) {
        // Views may be touched only on the main queue, so the answer moves there, and the screen
        // is looked up once the block runs there.
        ns::DispatchQueue::main()->async([weak, data] {
          auto self = weak.lock();
          if (!self || !self->docImageView_) return;
          auto picture = ui::Image::imageWithData(data, 1);
          if (!picture) return;
          // The image view is square, so the middle of the picture is cut out first to keep a wide
          // or tall one from being squashed. Data that does not decode leaves the view as it was.
          if (auto square = PXDData::cut_ImageFromImage_inRect(picture, qrcard::centredSquare(picture->size())))
            self->docImageView_->setImage(square);
        });
      });
}

void PXDQRcodeShareViewController::setSaveButton() {
  const ui::Rect card = convertView_->frame();
  saveButton_ = ui::Button::buttonWithType(ui::ButtonType::System);
  saveButton_->setFrame(ui::RectMake(card.minX(), card.maxY() + 40, showWidth_, 40));
  saveButton_->setTitle_forState(qrcard::localized("保存图片"), ui::ControlState::Normal);
  saveButton_->titleLabel()->setFont(ui::Font::systemFontOfSize(16));
  saveButton_->setBackgroundColor(ui::Color::whiteColor());
  saveButton_->layer().cornerRadius = 5;
  saveButton_->setClipsToBounds(true);
  saveButton_->setTintColor(PXDMainColor());
  saveButton_->addTarget_action_forControlEvents(sharedAs<PXDQRcodeShareViewController>(),
                                                 &PXDQRcodeShareViewController::clickSaveBtn,
                                                 ui::ControlEvents::TouchUpInside, "clickSaveBtn");
  // Nothing to save while there is no code.
  saveButton_->setEnabled(!link_.empty());
  // Added to the screen's view and not to the card, so the button does not appear in the saved
  // picture.
  view()->addSubview(saveButton_);
}

void PXDQRcodeShareViewController::clickSaveBtn() {
  // Repeats the condition that disables the button, so a direct call without a link saves nothing
  // either.
  if (link_.empty()) return;
  saveImage_ = convertCreateImageWithUIView(convertView_);
  saveQRcodeToAlbum();
}

ui::ImagePtr PXDQRcodeShareViewController::convertCreateImageWithUIView(const std::shared_ptr<ui::View>& view) {
  // Renders at the screen's scale so the saved card is as sharp as the one shown; a null view
  // gives a null picture.
  return view ? ui::renderView(*view, ui::Screen::mainScreen().scale(), true) : nullptr;
}

void PXDQRcodeShareViewController::saveQRcodeToAlbum() {
  // The callback holds the screen weakly but the picture strongly, so the result can still be
  // reported after the user has gone back.
  std::weak_ptr<PXDQRcodeShareViewController> weak = sharedAs<PXDQRcodeShareViewController>();
  ui::ImagePtr image = saveImage_;
  ph::ImageWriteToSavedPhotosAlbum(image, [weak, image](ns::ErrorPtr error) {
    // The toast is the user's answer even when the screen has gone.
    if (auto self = weak.lock())
      self->image_didFinishSavingWithError_contextInfo(image, error);
    else
      qrcard::tellSaveOutcome(image, error);
  });
}

void PXDQRcodeShareViewController::image_didFinishSavingWithError_contextInfo(const ui::ImagePtr& image,
                                                                              const ns::ErrorPtr& error) {
  qrcard::tellSaveOutcome(image, error);
}

namespace qrcard {

void tellSaveOutcome(const ui::ImagePtr& image, const ns::ErrorPtr& error) {
  ns::Log("image = " + std::string(image ? "<image>" : "(null)") +
          ", error = " + (error ? error->localizedDescription() : std::string("(null)")) + ", contextInfo = (null)");
  // Reduced to a flag before the delay, so the waiting block keeps neither the picture nor the
  // error alive.
  const bool failed = error != nullptr;
  // The toast is put up 0.4 seconds later on the main queue, whichever queue the photo library
  // answers on.
  ns::DispatchQueue::main()->after(0.4, [failed] {
    if (failed)
      PXDData::sharedInstance()->createMyDefineViewWithTitle_image("保存失败", "哭脸");
    else
      PXDData::sharedInstance()->createMyDefineViewWithTitle_image("保存成功", "笑脸");
  });
}

}  // namespace qrcard
