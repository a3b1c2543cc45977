// The keychain cache shared with the VPN kit: values round-trip, one item a
// key in the kit's group, readable after the first unlock; an item that is
// no archive reads as absent and is logged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/shell/vpn/VPNFixture.h"

namespace vpntest {
namespace {

class KeyChainCacheToolTest : public VPNFixture {
 protected:
  static std::vector<sec::KeychainItem> itemsFor(const std::string& key) {
    std::vector<sec::KeychainItem> items;
    sec::Keychain::defaultKeychain().copyAllMatching({key, key, std::nullopt}, &items);
    return items;
  }
};

TEST_F(KeyChainCacheToolTest, ValuesRoundTripAsOneItemInTheKitsGroup) {
  const std::vector<std::pair<std::string, ns::Value>> cases = {
      {"text", ns::Value("7.3.1")},
      {"empty text", ns::Value("")},
      {"integer", ns::Value(std::int64_t{42})},
      {"boolean", ns::Value(true)},
      {"data", ns::Value(ns::Data{0, 1, 2, 255})},
      {"dictionary", ns::Value(ns::Dictionary{{"gateway", "vpn.customer.test"}, {"port", std::int64_t{443}}})},
      {"array", ns::Value(ns::Array{ns::Value("a"), ns::Value(std::int64_t{2})})},
  };
  for (const auto& [key, value] : cases) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(TormellKeyChainCacheTool::tormell_loadCacheValueForKey(key).isNil());
    ASSERT_TRUE(TormellKeyChainCacheTool::tormell_cacheValue_forKey(value, key));
    EXPECT_EQ(TormellKeyChainCacheTool::tormell_loadCacheValueForKey(key), value);
    auto items = itemsFor(key);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].accessGroup, kTormellVPNKeychainAccessGroup);
    EXPECT_EQ(items[0].accessible, sec::Accessibility::AfterFirstUnlock);
  }
  // Other keys are left alone by a store.
  EXPECT_EQ(TormellKeyChainCacheTool::tormell_loadCacheValueForKey("text").stringValue(), "7.3.1");
}

TEST_F(KeyChainCacheToolTest, StoringAgainReplacesTheItemWhateverItsGroup) {
  // An item for the key left in the application's own group.
  sec::KeychainItem older = TormellKeyChainCacheTool::getKeychainQuery("gateway");
  older.data = ns::Data{'x'};
  ASSERT_EQ(sec::Keychain::defaultKeychain().add(older), sec::status::success);

  ASSERT_TRUE(TormellKeyChainCacheTool::tormell_cacheValue_forKey(ns::Value("first"), "gateway"));
  ASSERT_TRUE(TormellKeyChainCacheTool::tormell_cacheValue_forKey(ns::Value("second"), "gateway"));
  EXPECT_EQ(itemsFor("gateway").size(), 1u);
  EXPECT_EQ(TormellKeyChainCacheTool::tormell_loadCacheValueForKey("gateway").stringValue(), "second");

  EXPECT_TRUE(TormellKeyChainCacheTool::tormell_deleteCacheValueForKey("gateway"));
  EXPECT_TRUE(itemsFor("gateway").empty());
  EXPECT_TRUE(TormellKeyChainCacheTool::tormell_loadCacheValueForKey("gateway").isNil());
  EXPECT_FALSE(TormellKeyChainCacheTool::tormell_deleteCacheValueForKey("gateway"));
}

TEST_F(KeyChainCacheToolTest, WhatCannotBeStoredOrReadIsRefused) {
  EXPECT_FALSE(TormellKeyChainCacheTool::tormell_cacheValue_forKey(ns::Value(), "nil"));
  EXPECT_FALSE(TormellKeyChainCacheTool::tormell_cacheValue_forKey(ns::Value("v"), ""));
  EXPECT_TRUE(itemsFor("nil").empty());

  for (const ns::Data& bytes : {ns::Data{'n', 'o', 't'}, ns::Data{}}) {
    sec::KeychainItem item = TormellKeyChainCacheTool::getKeychainQuery("broken");
    item.data = bytes;
    sec::Keychain::defaultKeychain().remove({"broken", std::string("broken"), std::nullopt});
    ASSERT_EQ(sec::Keychain::defaultKeychain().add(item), sec::status::success);
    EXPECT_TRUE(TormellKeyChainCacheTool::tormell_loadCacheValueForKey("broken").isNil());
  }
  EXPECT_EQ(loggedStartingWith("Unarchive of broken failed: "), 2u);
}

TEST_F(KeyChainCacheToolTest, TheVersionIsCachedUnderTheBundleIdentifier) {
  ASSERT_TRUE(TormellKeyChainCacheTool::tormell_cacheVesion());
  EXPECT_EQ(TormellKeyChainCacheTool::tormell_loadCacheValueForKey(kBundleIdentifier).stringValue(), kShortVersion);
  EXPECT_EQ(itemsFor(kBundleIdentifier).size(), 1u);

  // A package without an identifier has nothing to cache under.
  writePackagePlist("Info", ns::Dictionary{{"CFBundleShortVersionString", kShortVersion}});
  ns::Bundle::setMainBundlePath(packageFile(""));
  EXPECT_FALSE(TormellKeyChainCacheTool::tormell_cacheVesion());
}

}  // namespace
}  // namespace vpntest
