// Property-list files made byte by byte, for the readers that must take
// whatever another program or a damaged disk left: a binary list is its
// objects in order, then the offset table and the trailer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace corvane::test {

using PlistObject = std::vector<std::uint8_t>;

// A "bplist00" file of the objects (each its marker and contents, object
// references of refSize bytes as the objects spell them), whose top object
// is `top`.
inline std::string binaryPlist(const std::vector<PlistObject>& objects, std::uint64_t top = 0,
                               std::uint8_t refSize = 1) {
  std::string out = "bplist00";
  std::vector<std::size_t> offsets;
  for (const auto& object : objects) {
    offsets.push_back(out.size());
    out.append(object.begin(), object.end());
  }
  const std::size_t table = out.size();
  const std::size_t offsetSize = table < 0x100 ? 1 : table < 0x10000 ? 2 : 4;
  for (std::size_t offset : offsets)
    for (std::size_t i = offsetSize; i-- > 0;) out += static_cast<char>((offset >> (8 * i)) & 0xFF);
  std::string trailer(32, '\0');
  trailer[6] = static_cast<char>(offsetSize);
  trailer[7] = static_cast<char>(refSize);
  for (int i = 0; i < 8; ++i) {
    trailer[8 + i] = static_cast<char>((static_cast<std::uint64_t>(objects.size()) >> (56 - 8 * i)) & 0xFF);
    trailer[16 + i] = static_cast<char>((top >> (56 - 8 * i)) & 0xFF);
    trailer[24 + i] = static_cast<char>((static_cast<std::uint64_t>(table) >> (56 - 8 * i)) & 0xFF);
  }
  return out + trailer;
}

// A dictionary of ASCII texts (each under 256 characters), in the order
// given, each written as UTF-16: a text may hold U+0000, which no writer of
// ours writes and on which the property-list library ends the process.
inline std::string binaryPlistOfTexts(const std::vector<std::pair<std::string, std::string>>& texts) {
  auto utf16 = [](const std::string& text) {
    PlistObject out{0x6F, 0x10, static_cast<std::uint8_t>(text.size())};
    for (char c : text) {
      out.push_back(0);
      out.push_back(static_cast<std::uint8_t>(c));
    }
    return out;
  };
  const auto n = static_cast<std::uint8_t>(texts.size());
  std::vector<PlistObject> objects{{static_cast<std::uint8_t>(0xD0 | n)}};
  for (std::uint8_t i = 0; i < 2 * n; ++i) objects[0].push_back(static_cast<std::uint8_t>(1 + i));
  for (const auto& entry : texts) objects.push_back(utf16(entry.first));
  for (const auto& entry : texts) objects.push_back(utf16(entry.second));
  return binaryPlist(objects);
}

// A dictionary whose one key, a UTF-16 text, holds U+0000: the property-list
// library ends the process that reads it.
inline std::string binaryPlistWithNulInKey() {
  return binaryPlist({{0xD1, 1, 2}, {0x62, 0, 'a', 0, 0}, {0x10, 1}});
}

// Arrays of two references to the next one, `levels` deep: a file of a few
// hundred bytes that stands for 2^levels values.
inline std::string binaryPlistSharingWithoutBound(std::size_t levels) {
  std::vector<PlistObject> objects;
  for (std::size_t i = 0; i < levels; ++i) {
    const auto next = static_cast<std::uint8_t>(i + 1);
    objects.push_back({0xA2, next, next});
  }
  objects.push_back({0x10, 1});
  return binaryPlist(objects);
}

// `levels` arrays, each inside the one before, as XML.
inline std::string xmlPlistNested(std::size_t levels) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
  for (std::size_t i = 0; i < levels; ++i) out += "<array>";
  for (std::size_t i = 0; i < levels; ++i) out += "</array>";
  return out + "</plist>\n";
}

}  // namespace corvane::test
