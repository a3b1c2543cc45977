// The pictures the external link's messenger sends of both generations
// attach: a thumbnail small enough for the messengers' limits.
#pragma once

#include "platform/uikit/Image.h"

namespace ExternalLinkShareImages {

// 100 points wide in the image's proportions, scale 1; nothing for no image
// or one without width.
ui::ImagePtr thumbnail(const ui::ImagePtr& image);

}  // namespace ExternalLinkShareImages
