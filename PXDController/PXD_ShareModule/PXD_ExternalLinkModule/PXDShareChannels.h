// What the external link's share channels send: the address, the title and
// the image the share screen composed, the share texts' labels, the link's
// settings and the document.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/uikit/Image.h"

class DocRelation;

struct PXDShareChannelState {
  std::string urlLink;
  std::string sharedTitle;
  ui::ImagePtr image;
  std::string validDateChinese;
  std::string visitPasswordChinese;
  ns::Dictionary linkSettings;
  std::shared_ptr<DocRelation> relation;
};
