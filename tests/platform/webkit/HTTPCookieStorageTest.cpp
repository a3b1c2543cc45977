// The shared cookie storage: one cookie per name, domain and path, and
// deleting one leaves the others.
#include <gtest/gtest.h>

#include <vector>

#include "platform/webkit/HTTPCookieStorage.h"

namespace {

class HTTPCookieStorageTest : public testing::Test {
 protected:
  void SetUp() override { empty(); }
  void TearDown() override { empty(); }
  static void empty() {
    auto& storage = wk::HTTPCookieStorage::sharedHTTPCookieStorage();
    for (const auto& cookie : storage.cookies()) storage.deleteCookie(cookie);
  }
};

TEST_F(HTTPCookieStorageTest, ACookieReplacesOnlyTheOneOfItsSlot) {
  auto& storage = wk::HTTPCookieStorage::sharedHTTPCookieStorage();
  storage.setCookie({"sid", "1", "idp.example", "/"});
  storage.setCookie({"sid", "2", "idp.example", "/"});
  storage.setCookie({"sid", "3", "other.example", "/"});
  storage.setCookie({"sid", "4", "idp.example", "/cas"});
  const std::vector<wk::HTTPCookie> expected = {
      {"sid", "2", "idp.example", "/"}, {"sid", "3", "other.example", "/"}, {"sid", "4", "idp.example", "/cas"}};
  EXPECT_EQ(storage.cookies(), expected);
}

TEST_F(HTTPCookieStorageTest, DeletingACookieKeepsTheOthers) {
  auto& storage = wk::HTTPCookieStorage::sharedHTTPCookieStorage();
  storage.setCookie({"a", "1", "idp.example", "/"});
  storage.setCookie({"b", "2", "idp.example", "/"});
  storage.deleteCookie({"a", "whatever value", "idp.example", "/"});
  const std::vector<wk::HTTPCookie> expected = {{"b", "2", "idp.example", "/"}};
  EXPECT_EQ(storage.cookies(), expected);
}

}  // namespace
