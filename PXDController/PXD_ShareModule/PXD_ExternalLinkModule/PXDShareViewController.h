// The external-link screen of an entry in its least form: made with the
// entry, the link's settings, the picture to share and the administrator's
// link limits, as the lists open it through the router. Its settings and
// actions join it later.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/uikit/Image.h"
#include "platform/uikit/ViewController.h"

class DocRelation;

class PXDShareViewController : public ui::ViewController {
 public:
  static std::shared_ptr<PXDShareViewController> initWithDocRelation_linkInfo_sendImage_linkTemplateDic(
      std::shared_ptr<DocRelation> docRelation, ns::Value linkInfo, ui::ImagePtr sendImage, ns::Value linkTemplateDic);
  std::string className() const override { return "PXDShareViewController"; }
  std::shared_ptr<DocRelation> docRelation() const { return docRelation_; }
  const ns::Value& linkInfo() const { return linkInfo_; }
  ui::ImagePtr sendImage() const { return sendImage_; }
  const ns::Value& linkTemplateDic() const { return linkTemplateDic_; }

 private:
  std::shared_ptr<DocRelation> docRelation_;
  ns::Value linkInfo_;
  ui::ImagePtr sendImage_;
  ns::Value linkTemplateDic_;
};
