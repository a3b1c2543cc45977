// Empty, or spaces (U+0020) only: the search fields search nothing for such
// a text.
#pragma once

#include <algorithm>
#include <string>

inline bool isMadeOfSpace(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}
