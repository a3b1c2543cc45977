// The gallery's strip, and the screens a list opens for an entry's page
// preview, properties, links, comments, tags and watermark.
#include "common/router/ModuleRouter.h"

// A command to the gallery, sent with performCommand, so nothing comes back; the methods below use
// performForObject and return a screen for the caller to show.
void ModuleRouter::Action_RemoveCollectionView_PXDPreviewViewController(const ns::Value& params) {
  performCommand("ImagePreviewModule", "RemoveCollectionView_PXDPreviewViewController", params);
}

// The target is spelled "ExternalLinkPreviewMoudle" here and in
// Action_CloseCurrentPreview_PXDExternalLinkPreviewViewController; the two strings must stay the
// same to reach one target.
std::shared_ptr<ui::ViewController> ModuleRouter::Action_PXDExternalLinkPreviewViewController(const ns::Value& params) {
  return performForObject<ui::ViewController>("ExternalLinkPreviewMoudle", "PXDExternalLinkPreviewViewController",
                                              params);
}

// The result is typed as the base ui::ViewController, so callers need no header of the concrete
// screen.
std::shared_ptr<ui::ViewController> ModuleRouter::Action_PXDPropertyViewController(const ns::Value& params) {
  return performForObject<ui::ViewController>("PropertyModule", "PXDPropertyViewController", params);
}

// Internal and external links have separate targets, "InternalLinkModule" here and
// "ExternalLinkModule" below, although both return a share screen.
std::shared_ptr<ui::ViewController> ModuleRouter::Action_PXDShareInternalLinkController(const ns::Value& params) {
  return performForObject<ui::ViewController>("InternalLinkModule", "PXDShareInternalLinkController", params);
}

std::shared_ptr<ui::ViewController> ModuleRouter::Action_PXDShareViewController(const ns::Value& params) {
  return performForObject<ui::ViewController>("ExternalLinkModule", "PXDShareViewController", params);
}

std::shared_ptr<ui::ViewController> ModuleRouter::Action_PXDCommentViewController(const ns::Value& params) {
  return performForObject<ui::ViewController>("CommentModule", "PXDCommentViewController", params);
}

// The params are passed on as given; nothing here checks which keys the screen needs.
std::shared_ptr<ui::ViewController> ModuleRouter::Action_PXDAddDocumentTagsViewController(const ns::Value& params) {
  return performForObject<ui::ViewController>("TagsModule", "PXDAddDocumentTagsViewController", params);
}

std::shared_ptr<ui::ViewController> ModuleRouter::Action_PXDSetWaterMarkViewController(const ns::Value& params) {
  return performForObject<ui::ViewController>("WaterMarkModule", "PXDSetWaterMarkViewController", params);
}
