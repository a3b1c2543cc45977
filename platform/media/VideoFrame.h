// Still pictures out of local video files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/uikit/Image.h"

namespace media {

// The first picture of the file's first video stream as an opaque image at
// scale 1 and the stream's pixel size; null when the file is missing, holds no
// video stream or no frame of it decodes, and when the codec libraries
// cannot be loaded (logged once).
ui::ImagePtr firstFrameOfVideoAtPath(const std::string& path);

// The length of the file's sound or video in seconds; negative when the
// file cannot be read as media or does not say.
double durationOfMediaAtPath(const std::string& path);

// An animated picture (a GIF): every frame as decoded (the earlier frames'
// disposal applied), each with how long it shows, in seconds.
struct AnimatedFrames {
  std::vector<ui::ImagePtr> frames;
  std::vector<double> durations;
  double duration() const;
};
// The frames of the file's picture stream (at most `limit`), keeping
// transparency; empty when the file is missing or no frame decodes.
AnimatedFrames animatedFramesAtPath(const std::string& path, std::size_t limit = SIZE_MAX);

}  // namespace media
