// Picture files the gallery suites write: a plain PNG of a given size in
// points (scale 1) and a 2 x 2 animated GIF of two frames.
#pragma once

#include <string>

#include "platform/uikit/Image.h"

namespace picturesofsize {

inline std::string pictureBytes(double width, double height) {
  auto image = ui::Image::imageWithColor(ui::Color::redColor(), {width, height}, 1);
  ns::Data png = image->PNGRepresentation();
  return std::string(png.begin(), png.end());
}

// Red then blue, shown 0.1 s and 0.3 s.
inline std::string twoFrameGIF() {
  const unsigned char bytes[] = {
      'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x80, 0, 0,          // screen, two-colour table
      0xFF, 0, 0, 0, 0, 0xFF,                                          // red, blue
      0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0,
      0x21, 0xF9, 4, 0, 10, 0, 0, 0,                                   // 10 hundredths
      0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, 2, 3, 0x04, 0x00, 0x05, 0,      // four pixels of colour 0
      0x21, 0xF9, 4, 0, 30, 0, 0, 0,                                   // 30 hundredths
      0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, 2, 3, 0x4C, 0x12, 0x05, 0,      // four pixels of colour 1
      0x3B};
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

}  // namespace picturesofsize
