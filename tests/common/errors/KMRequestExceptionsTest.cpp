// The error classes: their exception names and init reasons, the status
// class's code, and where each looks its reason up.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/errors/KMRequestExceptions.h"
#include "common/errors/TextPlaceholders.h"
#include "common/store/DataStoreCore.h"
#include "platform/foundation/DeviceSettings.h"
#include "tests/common/PackageFixture.h"

namespace {

// Both stores' language and the device settings are process-wide, so a test that sets them would
// leak into the next one. The fixture puts them back after each test, and its base class lets a
// test write translation files into the package.
class KMRequestExceptionsTest : public PackageFixture {
 protected:
  // The base teardown comes last, after the languages and device settings are back to their
  // defaults. A language left at 3 could make a later test read English where it expects the
  // Chinese source text.
  void TearDown() override {
    DataStoreCore::oldGeneration().setLanguageType(std::nullopt);
    DataStoreCore::newGeneration().setLanguageType(std::nullopt);
    ns::DeviceSettings::set(ns::DeviceSettings{});
    PackageFixture::TearDown();
  }
};

// Each row goes from the class's string name to its enum value, then checks three sources
// separately: the built object, the class info table and the init reason lookup.
TEST_F(KMRequestExceptionsTest, EveryClassHasItsOwnNameAndReason) {
  // The irregular names and the reasons that are not "提示".
  struct Case {
    const char* className;
    const char* exceptionName;
    const char* reason;
  } cases[] = {
      {"KMConnectionFailedException", "yvConnectionFailedException", "无法连接网络"},
      {"KMRequestProductionException", "yvLoginProductionException", "未知错误"},
      {"KMRequestLoginInfoException", "yvRequestLoginInfoException", "用户名或密码不正确"},
      {"KMRequestDeviceInfoException", "KMRequestDeviceInfoException", "提示"},
      {"KMRequestMethodInvalidException", "KMRequestMethodInvalidException", "请求方法不支持"},
      {"KMRequestServerFormatErrorException", "KMRequestServerFormatError", "提示"},
      {"KMRequestOtherException", "KMRequestOtherException", "其它异常"},
      {"KMReadFileStructCacheFailedException", "yvReadFileStructCacheFailedException", "读取文件错误或文件不存在"},
      {"KMConnectionTimedOutException", "yvConnectionTimedOutException", "请求超时，请检查网络并重试。"},
      {"KMRequestSystemException", "yvLoginSystemException", "未知错误"},
      {"KMRequestServiceException", "yvLoginServiceException", "未知错误"},
      {"KMRequestAccessTokenInvalidException", "KMRequestAccessTokenInvalidException", "Access Token 无效，或已过期"},
      {"KMRequestHasUploded", "KMRequestHasUploded", "提示"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.className);
    // The result is dereferenced below, so an unknown name must stop here. ASSERT leaves the whole
    // test, and the remaining rows are then not checked.
    auto cls = errorClassNamed(c.className);
    ASSERT_TRUE(cls);
    // Name and reason are passed empty because only the object's class name is read from it. The
    // expected exception name and reason come from the lookups that follow.
    auto e = makeErrorException(*cls, "", "");
    EXPECT_EQ(e->className(), c.className);
    // With std::string on one side the characters are compared; two plain char pointers would be
    // compared by address.
    EXPECT_EQ(errorClassInfo(*cls).exceptionName, std::string(c.exceptionName));
    EXPECT_EQ(initReasonForErrorClass(*cls), c.reason);
  }
  // Default construction is the other way to get such an error: it must fill in name and reason by
  // itself and leave the user info empty.
  KMRequestLoginInfoException byInit;
  EXPECT_EQ(byInit.name(), "yvRequestLoginInfoException");
  EXPECT_EQ(byInit.reason(), "用户名或密码不正确");
  EXPECT_TRUE(byInit.userInfo().empty());

  // 82 classes in use and 8 never raised, each told apart from the others.
  std::set<std::string> names;
  // The set drops repeated names, so it reaches the list's own size only if no two classes share
  // one. Adding or removing a class means changing both counts below.
  for (const ErrorClassInfo& info : allErrorClasses()) names.insert(info.className);
  EXPECT_EQ(allErrorClasses().size(), 90u);
  EXPECT_EQ(names.size(), 90u);
}

// The error is caught through its base type by const reference. Catching by value would slice it
// down to ns::Exception, and the dynamic_cast below could no longer succeed.
TEST_F(KMRequestExceptionsTest, ACaughtErrorStillKnowsItsClass) {
  try {
    // FAIL on the next line is reached only if this call returns instead of throwing.
    raiseErrorException(ErrorClass::KMRequestIPDisabled, "提示", "您受到IP网段限制", ns::Dictionary{{"errorCode", 401031}});
    FAIL();
  } catch (const ns::Exception& e) {
    EXPECT_EQ(errorClassOf(e), ErrorClass::KMRequestIPDisabled);
    EXPECT_NE(dynamic_cast<const KMRequestIPDisabled*>(&e), nullptr);
    // The raising site's reason, not the class's init reason.
    EXPECT_EQ(e.reason(), "您受到IP网段限制");
    EXPECT_EQ(e.userInfo().get("errorCode").integerValue(), 401031);
  }
  // A plain ns::Exception belongs to none of the error classes, so the lookup must come back empty
  // rather than pick a default class.
  EXPECT_FALSE(errorClassOf(ns::Exception("NSRangeException", "out of range")));
}

// The code goes into the reason once, at construction. Setting 404 afterwards changes errorCode()
// but leaves the reason saying 502.
TEST_F(KMRequestExceptionsTest, TheStatusClassCarriesItsCode) {
  auto e = KMConnectionStatusCodeException::initWithErrorCode(502);
  EXPECT_EQ(e.errorCode(), 502);
  EXPECT_EQ(e.name(), "yvConnectionStatusCodeException");
  EXPECT_EQ(e.reason(), "返回状态码错误 : 502");
  e.setErrorCode(404);
  EXPECT_EQ(e.errorCode(), 404);
  EXPECT_EQ(e.reason(), "返回状态码错误 : 502");
  EXPECT_EQ(errorClassOf(e), ErrorClass::KMConnectionStatusCodeException);

  // A translation's own placeholder takes the code.
  writePackageFile("en.lproj/Localizable.strings", "\"返回状态码错误 : %ld\" = \"Bad status (%ld)\";\n");
  // Type 3 selects the English table written just above. The lookup key is the source text with
  // its %ld still in place, and the code is filled in after translation, so -1 gives "Bad status
  // (-1)".
  DataStoreCore::oldGeneration().setLanguageType(3);
  EXPECT_EQ(KMConnectionStatusCodeException::initWithErrorCode(-1).reason(), "Bad status (-1)");
}

// The two stores are deliberately given different languages, so the result shows which source a
// class reads: "Notice" comes from the old store's English, while the three bundle classes still
// give "提示".
TEST_F(KMRequestExceptionsTest, ReasonsFollowTheOldStoresLanguageExceptTheThreeBundleClasses) {
  // There is no entry for "其它异常" here, and the last expectation relies on that gap.
  writePackageFile("en.lproj/Localizable.strings",
                   "\"提示\" = \"Notice\";\n\"用户名或密码不正确\" = \"Wrong user name or password\";\n");
  writePackageFile("zh-Hans.lproj/Localizable.strings", "\"提示\" = \"提示\";\n");
  // The current settings are copied and only the languages replaced, so the other device values
  // stay as they were.
  ns::DeviceSettings device = ns::DeviceSettings::current();
  device.languages = {"zh-Hans-CN"};
  ns::DeviceSettings::set(device);
  DataStoreCore::oldGeneration().setLanguageType(3);
  DataStoreCore::newGeneration().setLanguageType(1);

  EXPECT_EQ(KMRequestLoginInfoException().reason(), "Wrong user name or password");
  EXPECT_EQ(KMRequestFileNotExistException().reason(), "Notice");
  EXPECT_EQ(KMRequestNotInstallSearchException().reason(), "提示");
  EXPECT_EQ(KMRequestTagsNumberReacheUpperLimitException().reason(), "提示");
  EXPECT_EQ(KMRequestVersionCoverageVersionNumberConflictException().reason(), "提示");
  // A missing translation gives the source text.
  EXPECT_EQ(KMRequestOtherException().reason(), "其它异常");
}

// Placeholder filling works on its arguments alone, so this test needs neither the fixture nor a
// package. Numbered placeholders count from 1: "%2$@" takes the second argument, and "%0$@"
// matches none and stays.
TEST(TextPlaceholders, OnlyTheTextsOwnPlaceholdersAreFilled) {
  struct Case {
    const char* text;
    std::vector<std::string> arguments;
    const char* filled;
  } cases[] = {
      {"返回状态码错误 : %ld", {"502"}, "返回状态码错误 : 502"},
      {"%@ 与 %@", {"a", "b"}, "a 与 b"},
      {"%2$@ 在 %1$@ 之前", {"a", "b"}, "b 在 a 之前"},
      {"%d%%", {"50"}, "50%"},
      // What is no placeholder of ours stays as written.
      {"%#@ %s %n %x", {"a", "b"}, "%#@ %s %n %x"},
      {"结尾 %", {"a"}, "结尾 %"},
      // A placeholder without an argument stays; extra arguments are dropped.
      {"%@ %@", {"a"}, "a %@"},
      {"%0$@", {"a"}, "%0$@"},
      {"无", {"a"}, "无"},
      // An argument is never read as a format itself.
      {"%@", {"%@%d"}, "%@%d"},
  };
  for (const Case& c : cases) EXPECT_EQ(fillTextPlaceholders(c.text, c.arguments), c.filled) << c.text;
}

}  // namespace
