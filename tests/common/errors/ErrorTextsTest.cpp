// Every text the error classes and the checkers' tables can show is in the
// package's Traditional Chinese and English tables.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/errors/ErrorTables.h"
#include "common/store/DataStoreCore.h"
#include "platform/foundation/Bundle.h"
#include "tests/common/errors/TableTexts.h"

namespace {

TEST(ErrorTexts, EveryTextShownHasItsTranslations) {
  ns::Bundle::setMainBundlePath(std::string(CORVANE_SOURCE_DIR) + "/resources");
  std::set<std::string> texts = {"网络连接失败", "您的请求已超时", "无法连接服务器"};
  for (const auto& table : {ErrorTables::base(), ErrorTables::baseCheck(), ErrorTables::probe(), ErrorTables::upload(),
                             ErrorTables::account(), ErrorTables::signInFrame(), ErrorTables::signIn(true, false),
                             ErrorTables::signIn(false, false), ErrorTables::signIn(true, true),
                             std::make_shared<const ErrorTable>(ErrorTables::withPermissionAndLinkCodes(*ErrorTables::base()))}) {
    texts.merge(errorTableTexts(*table));
  }
  // What the sign-in's composed texts look up.
  texts.merge(std::set<std::string>{"验证失败，", "%@您登录的账户已被禁用，请联系管理员",
                                    "您输入错误次数超过限制，账号已被锁定，%@内无法登录，请稍后重试。",
                                    "%@您登录的账号已被锁定，锁定后的%@内无法登录，请稍后重试", "%@分钟", "一小时",
                                    "当前设备无法登录，请使用绑定的设备登录或联系管理员",
                                    "您受到IP网段限制，无法登录，\n请联系管理员"});
  for (const ErrorClassInfo& info : allErrorClasses()) texts.insert(info.reasonKey);
  EXPECT_GT(texts.size(), 40u);

  // Words that read the same in both Chinese scripts.
  const std::set<std::string> sameInTraditional = {"提示", "好", "否", "是"};
  DataStoreCore& store = DataStoreCore::newGeneration();
  // Punctuation only: the same in every language.
  texts.erase("......");
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    store.setLanguageType(3);
    std::string english = store.getLocalizableStringForKey_withTable(text);
    EXPECT_NE(english, text);
    store.setLanguageType(2);
    if (!sameInTraditional.count(text)) {
      EXPECT_NE(store.getLocalizableStringForKey_withTable(text), text);
    }
  }
  store.setLanguageType(std::nullopt);
  ns::Bundle::setMainBundlePath("");
}

}  // namespace
