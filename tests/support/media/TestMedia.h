// Real media for tests, made at run time with FFmpeg's encoders: a video
// (MPEG-4 Part 2 pictures, or VP8 in WebM of a grainy colour that changes every second, at
// about 100 kbit/s, optionally with AAC sound) of the length asked, as an
// MP4 file and as MPEG-TS segments of an HLS playlist, each segment
// starting with a key frame. Made once per kind in a process.
#pragma once

#include <string>

#include "tests/support/PlayMedia.h"

namespace corvane::test {

struct TestMediaSpec {
  double seconds = 10;
  bool video = true;
  bool audio = false;
  int width = 64;
  int height = 48;
  int fps = 10;
  double segmentSeconds = 4;
  // VP8 pictures in a WebM file, as browsers play them (no sound, no
  // segments).
  bool webm = false;
  friend bool operator<(const TestMediaSpec& a, const TestMediaSpec& b);
};

const PlayMedia& testMedia(const TestMediaSpec& spec = {});

// A file that starts as the media does (its first bytes, the container's
// header) and then holds only noise: no player can open it.
std::string corruptedMedia(const PlayMedia& media);

}  // namespace corvane::test
