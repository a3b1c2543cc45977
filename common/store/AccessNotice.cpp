/*
 * Tests the mask one bit at a time and appends the localised words in a fixed order, keeping no
 * state between calls.
 */
#include "common/store/AccessNotice.h"

std::string AccessNotice::binaryDigits(std::int64_t decimal) {
  if (decimal <= 0) return "0";
  std::string digits;
  // Each remainder goes in front of the earlier ones: 6 builds 0, then 10, then 110.
  for (std::int64_t value = decimal; value > 0; value /= 2)
    digits.insert(digits.begin(), static_cast<char>('0' + value % 2));
  return digits;
}

std::string AccessNotice::text(const DataStoreCore& store, const ns::Value& mask, bool isFile,
                               StoreGeneration generation) {
  const std::int64_t bits = mask.integerValue();
  if (bits < 0) return {};
  std::string text;
  auto add = [&](const char* key, bool joined) {
    if (joined && !text.empty()) text += "/";
    text += store.getLocalizableStringForKey_withTable(key);
  };
  if (bits & 1) add("预览", true);
  if (bits & 2) {
    if (generation == StoreGeneration::Old) {
      // Joining here would double the slash after the preview word.
      add("/下载", false);
    } else {
      add("下载", true);
    }
  }
  if ((bits & 4) && !isFile) add("上传", true);
  return text;
}
