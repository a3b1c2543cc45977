// An external link's address as a QR code on a card with the document (its
// icon or thumbnail, name and size), which the save button puts into the
// photo album. Without an address the code stays empty and nothing can be
// saved.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/views/PXDNavigationBar.h"
#include "platform/foundation/Error.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/ViewController.h"

class DocRelation;

class PXDQRcodeShareViewController : public ui::ViewController {
 public:
  // The modules of a QR code, row by row (true: dark), `width` on a side.
  struct QRCodeImage {
    int width = 0;
    std::vector<bool> modules;
    bool isDark(int x, int y) const { return modules[static_cast<std::size_t>(y) * width + x]; }
  };
  // The code of the text's UTF-8 bytes (byte mode, level M); nothing for an
  // empty text or one too long for a code.
  static std::optional<QRCodeImage> QRCodeOfText(const std::string& text);

  static constexpr double kQRSize = 170;

  static std::shared_ptr<PXDQRcodeShareViewController> initWithDocRelation_linkString(
      std::shared_ptr<DocRelation> relation, std::string link);

  std::shared_ptr<DocRelation> QRdocRelation() const { return QRdocRelation_; }
  const std::string& link() const { return link_; }
  double showWidth() const { return showWidth_; }
  double showHeight() const { return showHeight_; }
  std::shared_ptr<ui::View> convertView() const { return convertView_; }
  std::shared_ptr<ui::View> QRcodeView() const { return QRcodeView_; }
  std::shared_ptr<ui::View> lineView() const { return lineView_; }
  std::shared_ptr<ui::View> docInformationView() const { return docInformationView_; }
  std::shared_ptr<ui::ImageView> docImageView() const { return docImageView_; }
  std::shared_ptr<ui::ImageView> QRImageView() const { return QRImageView_; }
  std::shared_ptr<ui::Button> saveButton() const { return saveButton_; }
  ui::ImagePtr saveImage() const { return saveImage_; }
  std::shared_ptr<PXDNavigationBar> navigationBar() const { return navigationBar_; }

  void viewDidLoad() override;
  void backOriginalController(const std::shared_ptr<ui::Button>& sender);
  void setQRcodeView();
  void setLineView();
  void setDocCellView();
  void setSaveButton();
  // The code with every module sharp: `size` points on a side at most,
  // whole pixels per module edge, grey without alpha, scale 1.
  static ui::ImagePtr createNonInterpolatedUIImageFormCIImage_withSize(const QRCodeImage& code, double size);
  void getThumbnail();
  void getThumbnailWithDocid_AndMethod(const std::string& docid, const std::string& method);
  void clickSaveBtn();
  ui::ImagePtr convertCreateImageWithUIView(const std::shared_ptr<ui::View>& view);
  void saveQRcodeToAlbum();
  void image_didFinishSavingWithError_contextInfo(const ui::ImagePtr& image, const ns::ErrorPtr& error);

 private:
  std::shared_ptr<DocRelation> QRdocRelation_;
  std::string link_;
  double showWidth_ = 0;
  double showHeight_ = 0;
  std::shared_ptr<ui::View> convertView_;
  std::shared_ptr<ui::View> QRcodeView_;
  std::shared_ptr<ui::View> lineView_;
  std::shared_ptr<ui::View> docInformationView_;
  std::shared_ptr<ui::ImageView> docImageView_;
  std::shared_ptr<ui::ImageView> QRImageView_;
  std::shared_ptr<ui::Button> saveButton_;
  ui::ImagePtr saveImage_;
  std::shared_ptr<PXDNavigationBar> navigationBar_;
};
