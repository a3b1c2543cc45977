#include "PXDController/PXD_ShareModule/PXD_ExternalLinkModule/PXDShareViewController.h"

std::shared_ptr<PXDShareViewController> PXDShareViewController::initWithDocRelation_linkInfo_sendImage_linkTemplateDic(
    std::shared_ptr<DocRelation> docRelation, ns::Value linkInfo, ui::ImagePtr sendImage, ns::Value linkTemplateDic) {
  auto screen = std::make_shared<PXDShareViewController>();
  screen->docRelation_ = std::move(docRelation);
  screen->linkInfo_ = std::move(linkInfo);
  screen->sendImage_ = std::move(sendImage);
  screen->linkTemplateDic_ = std::move(linkTemplateDic);
  return screen;
}
