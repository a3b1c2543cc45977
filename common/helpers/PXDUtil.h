// File, size and navigation-title helpers of both generations: PXDUtil (new)
// and its twin KMUtil (old) share one implementation and differ only in the
// free-space check, which the new generation alone has.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/View.h"

class UtilOperations {
 public:
  // A centred one-line title label for a custom navigation bar (controls and
  // line breaks shown as marks, middle truncation, dark grey, system font of
  // 18 points), sized to its text. The bar does not influence it.
  static std::shared_ptr<ui::Label> customLabel_inNavigationBar(const std::string& title,
                                                                const std::shared_ptr<ui::View>& navigationBar);
  // "0"; "<n> B" up to 1023 (negative counts too); the platform's 1024-based
  // byte-count text from 1024 on.
  static std::string readableSize(std::int64_t byteCount);
  // Deletes every item directly inside the folder; the folder stays. Errors
  // are passed over.
  static void clearFolder(const ns::URL& folder);
  // Rewrites a ".txt" file (any case) in UTF-16 with a byte-order mark when
  // it reads as UTF-8 or, failing that, as GB18030; any other file, or one
  // that reads as neither, stays as it is. The file is replaced atomically.
  static void txtDataProcess(const ns::URL& file);
  // The device's hardware identifier as the operating system reports it.
  static std::string deviceModel();
  // See Common::getDataWithBoundary_data_metaData.
  static std::optional<ns::Data> getDataWithBoundary_data_metaData(const std::string& boundary, const ns::Data& data,
                                                                   ns::Value* metaData);
};

class PXDUtil : public UtilOperations {
 public:
  // YES when the free space exceeds the byte count by more than 100 MiB;
  // otherwise the new store's notice "本地存储空间不足，请清理后重新下载" and NO.
  static bool isDiskEnough(std::int64_t byteCount);
};

class KMUtil : public UtilOperations {};
