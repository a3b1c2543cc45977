#include "common/transfer/AssetsPickerRules.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/DeviceSettings.h"

namespace assetspicker {

PickerText selectionTitle(const std::vector<AssetKind>& selected) {
  bool photos = false, videos = false, others = false;
  for (AssetKind kind : selected) {
    switch (kind) {
      case AssetKind::Photo: photos = true; break;
      case AssetKind::Video: videos = true; break;
      case AssetKind::Other: others = true; break;
    }
    if (others || (photos && videos)) break;
  }
  const std::size_t n = selected.size();
  std::string key = "选中%d个文件";
  if (!others && !(photos && videos)) {
    if (photos) key = n > 1 ? "选中%d张图片" : "选中%d图片";
    if (videos) key = n > 1 ? "选中%d个视频文件" : "选中%d视频文件";
  }
  return {key, {std::to_string(n)}};
}

PickerText uploadButtonTitle(std::size_t selectedCount) {
  if (selectedCount == 0) return {"上传", {}};
  return {"上传(%ld)", {std::to_string(selectedCount)}};
}

PickerText footerText(std::int64_t photos, std::int64_t videos) {
  if (videos == 0) return {"%d张图片", {std::to_string(photos)}};
  if (photos == 0) return {"%d个视频文件", {std::to_string(videos)}};
  return {"%d张图片, %d个视频文件", {std::to_string(photos), std::to_string(videos)}};
}

PickerText albumCountText(std::uint64_t count) { return {"%d张图片", {std::to_string(count)}}; }

ItemLabelParts itemLabelParts(bool isVideo, double pixelWidth, double pixelHeight, const ns::Date& date) {
  return {isVideo ? "视频" : "照片", pixelWidth > pixelHeight ? "横屏" : "竖屏", itemDateText(date)};
}

std::string itemDateText(const ns::Date& date) {
  ns::DateFormatter day;
  day.setDateFormat("yyyyMMdd");
  const std::string when = day.stringFromDate(date);
  const ns::Date now = ns::Date::date();
  const auto& languages = ns::DeviceSettings::current().languages;
  const bool chinese = !languages.empty() && languages.front().rfind("zh", 0) == 0;
  std::string prefix;
  if (when == day.stringFromDate(now)) {
    prefix = chinese ? "今天" : "Today";
  } else if (when == day.stringFromDate(ns::Date::dateWithTimeIntervalSince1970(now.timeIntervalSince1970() - 86400))) {
    prefix = chinese ? "昨天" : "Yesterday";
  }
  ns::DateFormatter f;
  if (!prefix.empty()) {
    f.setDateFormat(chinese ? "HH:mm" : "h:mm a");
    return prefix + (chinese ? " " : " at ") + f.stringFromDate(date);
  }
  f.setDateFormat(chinese ? "yyyy年M月d日 HH:mm" : "MMM d, yyyy 'at' h:mm a");
  return f.stringFromDate(date);
}

}  // namespace assetspicker
