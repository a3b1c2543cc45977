// Still pictures out of local video files.
#pragma once

#include <string>

#include "platform/uikit/Image.h"

namespace media {

// The first picture of the file's first video stream as an opaque image at
// scale 1 and the stream's pixel size; null when the file is missing, holds no
// video stream or no frame of it decodes, and when the codec libraries
// cannot be loaded (logged once).
ui::ImagePtr firstFrameOfVideoAtPath(const std::string& path);

}  // namespace media
