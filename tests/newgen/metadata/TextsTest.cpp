// Every text the metadata checks can show has its Traditional Chinese and
// English translation in the package.
#include <gtest/gtest.h>

#include "common/store/DataStoreCore.h"
#include "newgen/requests/metadata/PXDDeleteCommentRequest.h"
#include "newgen/requests/metadata/PXDGetCommentRequest.h"
#include "newgen/requests/metadata/PXDGetMessageRequest.h"
#include "newgen/requests/metadata/PXDMetadataCheckTables.h"
#include "newgen/requests/metadata/PXDReadMessageRequest.h"
#include "newgen/requests/metadata/PXDSendCommentRequest.h"
#include "platform/foundation/Bundle.h"
#include "tests/common/errors/TableTexts.h"

namespace {

TEST(MetadataTexts, EveryTextTheChecksShowIsTranslated) {
  ns::Bundle::setMainBundlePath(CORVANE_RESOURCES_DIR);
  using T = PXDMetadataCheckTables;
  // The tag limit's composed text looks this up.
  std::set<std::string> texts = {"最多可添加%@个标签"};
  for (const auto& table : {T::commonCheck(), T::unlockChecker(), T::setWaterMarkChecker(), T::checkWaterMarkChecker(),
                            T::addDocumentTagsChecker(), T::fileLockerChecker(), PXDGetMessageRequest::errorTable(),
                            PXDReadMessageRequest::errorTable(), PXDSendCommentRequest::errorTable(),
                            PXDGetCommentRequest::errorTable(), PXDDeleteCommentRequest::errorTable()}) {
    texts.merge(errorTableTexts(*table));
  }
  EXPECT_GT(texts.size(), 50u);
  // Punctuation only, and words alike in both Chinese scripts.
  texts.erase("......");
  const std::set<std::string> sameInTraditional = {"提示", "好", "否", "是"};
  DataStoreCore& store = DataStoreCore::newGeneration();
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    store.setLanguageType(3);
    EXPECT_NE(store.getLocalizableStringForKey_withTable(text), text);
    store.setLanguageType(2);
    if (!sameInTraditional.count(text)) {
      EXPECT_NE(store.getLocalizableStringForKey_withTable(text), text);
    }
  }
  // The escaped characters of the tag-name text survive the package's table.
  store.setLanguageType(3);
  EXPECT_EQ(store.getLocalizableStringForKey_withTable("标签名不能包含#\\/:*?\"<>|特殊字符，请重新输入"),
            "Tag names cannot contain the special characters #\\/:*?\"<>|. Please enter another");
  store.setLanguageType(std::nullopt);
  ns::Bundle::setMainBundlePath("");
}

}  // namespace
