// Media the local server plays: one file for the progressive play addresses
// (served with byte ranges) and the same media cut into segments for the
// HLS address (a playlist and its segments). tests/support/media/TestMedia.h
// makes real ones with FFmpeg's encoders.
#pragma once

#include <string>
#include <vector>

namespace corvane::test {

struct PlaySegment {
  double seconds = 0;
  std::string bytes;  // MPEG-TS
};

struct PlayMedia {
  std::string file;  // the whole media
  std::string contentType = "video/mp4";
  std::vector<PlaySegment> segments;
  double duration = 0;  // seconds
  int videoFrames = 0;  // frames of video in it
};

}  // namespace corvane::test
