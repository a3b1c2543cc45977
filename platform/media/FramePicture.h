// Inside the media stand-in: a decoded frame as a picture.
#pragma once

#include "platform/media/CodecLibraries.h"
#include "platform/uikit/Image.h"

namespace media::detail {

// Premultiplied RGBA at scale 1. Video is opaque; `keepAlpha` keeps an
// animated picture's transparency. With `displayAspect` the width follows
// the frame's sample aspect ratio, so non-square pixels show as they are
// meant to. Null for a frame too large or that cannot be converted.
ui::ImagePtr pictureOfFrame(const AVFrame& frame, bool keepAlpha = false, bool displayAspect = false);

}  // namespace media::detail
