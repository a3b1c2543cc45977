// The password change on the wire: the server checks "sign" over the bytes it
// received and reads both passwords with its private key; the body, the
// query and the signing constant the package's configuration holds.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "newgen/requests/account/PXDChangeLoginPasswordRequest.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/URL.h"
#include "tests/newgen/password/PasswordFixture.h"

namespace {

using passwordtest::PasswordFixture;
using passwordtest::Shown;

// Missing data and empty data both come back as "", so a caller that must tell them apart has to
// check the optional itself.
std::string text(const std::optional<ns::Data>& data) { return data ? std::string(data->begin(), data->end()) : ""; }

// The query keys of a URL, in order.
std::vector<std::string> queryKeys(const std::string& url) {
  std::vector<std::string> keys;
  auto q = url.find('?');
  if (q == std::string::npos) return keys;
  std::string query = url.substr(q + 1);
  std::size_t start = 0;
  // The test is <= so that an empty last pair still counts: "a=1&" gives "a" and then "", and a
  // bare "?" gives one empty key. An unexpected trailing "&" therefore shows up in the comparison
  // of the keys.
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    std::string pair = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
    keys.push_back(pair.substr(0, pair.find('=')));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return keys;
}

// The value is returned as it stands in the URL, with no percent-decoding, and "" stands for a
// missing key as well as an empty value. The key goes into the pattern unescaped, so pass plain
// letters only. The leading [?&] keeps "sign" from matching the end of a longer key.
std::string queryValue(const std::string& url, const std::string& key) {
  std::smatch m;
  std::regex re("[?&]" + key + "=([^&]*)");
  return std::regex_search(url, m, re) ? m[1].str() : "";
}

class ChangePasswordRequestTest : public PasswordFixture {};

TEST_F(ChangePasswordRequestTest, TheServerChecksTheSignatureOverTheBytesItReceivedAndChangesThePassword) {
  const std::string oldPassword = passwordOf("alice");
  auto request = PXDChangeLoginPasswordRequest::initWithAccountMessage(message("alice", oldPassword, "N3w-Passw0rd"));
  // runChange waits on the main run loop until the outcome is there, so the server's password map
  // can be read straight afterwards.
  PXDRequestOutcome outcome = runChange(request);
  EXPECT_TRUE(outcome.isSuccess()) << text(outcome.data);
  EXPECT_EQ(passwordOf("alice"), "N3w-Passw0rd");

  auto received = korp().requestsFor("/auth1", "modifypassword");
  ASSERT_EQ(received.size(), 1u);
  const auto& in = received.front();
  EXPECT_EQ(in.httpMethod, "POST");
  // The digest is taken over the raw body the server received, not over a dictionary written out
  // again, because another member order or spacing would give another digest.
  EXPECT_EQ(in.queryValue("sign"), sec::md5Hex(in.body + passwordtest::kServerSignKey));
  EXPECT_FALSE(in.hasQuery("userid"));
  EXPECT_FALSE(in.hasQuery("tokenid"));
  EXPECT_EQ(in.json["vcodeinfo"], ns::Value(ns::Dictionary{}));
  EXPECT_EQ(shown().notices, std::vector<std::string>{});

  // The same change again: the old password is no longer right.
  auto again = PXDChangeLoginPasswordRequest::initWithAccountMessage(message("alice", oldPassword, "Other-1"));
  // The server has already replaced the stored password, so the same old password now fails its
  // comparison and takes the 401 branch, which leaves the map untouched.
  outcome = runChange(again);
  EXPECT_EQ(outcome.statusCode(), 401);
  EXPECT_EQ(passwordOf("alice"), "N3w-Passw0rd");
  // The alert carries the client's own text for this failure and not the server's "account or
  // password wrong".
  Shown s = shown();
  EXPECT_EQ(s.title, "提示");
  EXPECT_EQ(s.message, "账号或密码不正确");
  EXPECT_EQ(s.buttons, std::vector<std::string>{"好"});
}

TEST_F(ChangePasswordRequestTest, EachBuildEncryptsAndSignsAnewAndTheBodyIsWhatWasSigned) {
  // The size check guards the comparisons below: with a missing constant they would only compare
  // against the digest of the body alone.
  const std::string constant = PXDChangeLoginPasswordRequest::clientSignKey().value_or("");
  ASSERT_EQ(constant.size(), 9u);
  auto request = PXDChangeLoginPasswordRequest::initWithAccountMessage(
      ns::Dictionary{{"account", " Alice "}, {"oldpwd", "old-1"}, {"newpwd", "new-2"}});

  std::set<std::string> signs;
  std::set<std::string> bodies;
  // One request object is built twice without sending. The sets collect what differs between the
  // two builds, and each build is also checked on its own.
  for (int build = 0; build < 2; ++build) {
    auto built = request->sendRequestNativeSync();
    ASSERT_TRUE(built);
    EXPECT_EQ(built->HTTPMethod(), "POST");
    EXPECT_EQ(built->timeoutInterval(), 3);
    const std::string url = built->URLString();
    const std::string body = text(built->HTTPBody());
    const std::string sign = queryValue(url, "sign");
    EXPECT_TRUE(std::regex_match(sign, std::regex("[0-9a-f]{32}"))) << sign;
    EXPECT_EQ(sign, sec::md5Hex(body + constant));
    auto keys = queryKeys(url);
    // Compared as a set, so the order of the two keys is free, but a further key such as "tokenid"
    // fails.
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), (std::set<std::string>{"method", "sign"}));
    EXPECT_EQ(queryValue(url, "method"), "modifypassword");
    EXPECT_NE(url.find("/v1/auth1?"), std::string::npos) << url;

    auto json = ns::JSONSerialization::JSONObjectWithData_options_error(*built->HTTPBody());
    ASSERT_TRUE(json && json->isDictionary());
    std::vector<std::string> members;
    for (const auto& [key, value] : json->dictionary()) members.push_back(key);
    // This message has no "vcodeinfo", and the body gains none: only members that were given are
    // written.
    EXPECT_EQ(members, (std::vector<std::string>{"account", "newpwd", "oldpwd"}));
    // The spaces and the capital letter survive, so the account is sent as typed.
    EXPECT_EQ((*json)["account"].stringValue(), " Alice ");
    for (const char* key : {"oldpwd", "newpwd"}) {
      const std::string cipher = (*json)[key].stringValue();
      // 172 characters of Base64 are 128 bytes: 42 full groups of three take 168 characters, and
      // the two bytes left over take four more, the last of them "=". A line break inside the text
      // would also change the length.
      EXPECT_EQ(cipher.size(), 172u);
      EXPECT_EQ(cipher.find('\n'), std::string::npos);
      EXPECT_EQ(cipher.back(), '=');
    }
    // The cipher text differs from build to build, so its content can only be checked by
    // decrypting it with the private key.
    EXPECT_EQ(passwordtest::decryptPassword((*json)["oldpwd"].stringValue()), "old-1");
    EXPECT_EQ(passwordtest::decryptPassword((*json)["newpwd"].stringValue()), "new-2");
    signs.insert(sign);
    bodies.insert(body);
  }
  // Two different bodies need two different signatures; a cached body or sign would leave a single
  // entry in its set.
  EXPECT_EQ(signs.size(), 2u);
  EXPECT_EQ(bodies.size(), 2u);

  // beforeSend hands the URL and the body dictionary.
  auto pair = request->beforeSend();
  ASSERT_TRUE(pair);
  ASSERT_EQ(pair->size(), 2u);
  EXPECT_TRUE((*pair)[1].isDictionary());
  EXPECT_EQ((*pair)[1]["account"].stringValue(), " Alice ");
}

TEST_F(ChangePasswordRequestTest, TheSigningConstantIsTheSettingOfThePackagesConfiguration) {
  // Another value in the package: the server no longer accepts the signature.
  writePackageFile("config.plist",
                   "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                   "<key>openapi_version</key><string>v1</string>"
                   "<key>clientSignKey</key><string>Xx0000000</string>"
                   "</dict></plist>");
  const std::string oldPassword = passwordOf("alice");
  auto request = PXDChangeLoginPasswordRequest::initWithAccountMessage(message("alice", oldPassword, "N3w-1"));
  PXDRequestOutcome outcome = runChange(request);
  // The signature is checked before the passwords are decrypted or looked up, so the refusal is a
  // 403 and the stored password stays as it was.
  EXPECT_EQ(outcome.statusCode(), 403);
  EXPECT_EQ(passwordOf("alice"), oldPassword);
  auto in = korp().lastRequest();
  ASSERT_TRUE(in);
  EXPECT_EQ(in->queryValue("sign"), sec::md5Hex(in->body + "Xx0000000"));

  // Without the setting nothing is built, so nothing is sent.
  writePackageFile("config.plist",
                   "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                   "<key>openapi_version</key><string>v1</string></dict></plist>");
  korp().clearRequests();
  // This is the same object that built a request a moment ago, so the setting is looked up at each
  // build and not kept from its creation.
  EXPECT_FALSE(request->sendRequestNativeSync());
  EXPECT_EQ(korp().requestCount(), 0u);
}

TEST_F(ChangePasswordRequestTest, AMessageThatCannotBeEncryptedOrIsIncompleteBuildsNothing) {
  std::vector<std::string> log;
  // The sink holds a reference to the local log, so it has to be taken out again before this test
  // returns.
  ns::setLogSink([&log](const std::string& line) { log.push_back(line); });
  struct Case {
    const char* name;
    ns::Dictionary message;
  } cases[] = {
      {"new password too long", ns::Dictionary{{"account", "alice"}, {"oldpwd", "a"}, {"newpwd", std::string(117, 'x')}}},
      {"no new password", ns::Dictionary{{"account", "alice"}, {"oldpwd", "a"}}},
      {"no account", ns::Dictionary{{"oldpwd", "a"}, {"newpwd", "b"}}},
  };
  // The certificate is still in the package here, so each refusal comes from the message alone. A
  // password of 117 bytes already counts as too long.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(PXDChangeLoginPasswordRequest::initWithAccountMessage(c.message)->sendRequestNativeSync());
  }
  // The package without its certificate.
  std::filesystem::remove(std::filesystem::path(packagePath()) / "public_key.der");
  // The message is complete and short, which leaves the missing certificate as the only reason to
  // build nothing.
  EXPECT_FALSE(PXDChangeLoginPasswordRequest::initWithAccountMessage(message("alice", "a", "b"))->sendRequestNativeSync());
  ns::setLogSink(nullptr);
  // A refused password must not reach the log in plain text, not even as part of a longer line.
  for (const std::string& line : log) EXPECT_EQ(line.find(std::string(117, 'x')), std::string::npos);
}

TEST_F(ChangePasswordRequestTest, TheDigestTexts) {
  // RFC 1321's test values.
  EXPECT_EQ(PXDChangeLoginPasswordRequest::md5(""), "d47674ac2c7e54972b55dccb0338e717");
  EXPECT_EQ(PXDChangeLoginPasswordRequest::md5("abc"), "9098b617171e5464c43a69093fed6963");
  EXPECT_EQ(PXDChangeLoginPasswordRequest::md5String("abc"), "9098b617171e5464c43a69093fed6963");
  // Up to the first NUL.
  EXPECT_EQ(PXDChangeLoginPasswordRequest::md5(std::string("abc\0def", 7)), "9098b617171e5464c43a69093fed6963");
  // 90 01 50 ...: every byte after the first XORed with 0x90.
  const std::string nb = PXDChangeLoginPasswordRequest::md5StringNB("abc");
  const std::string plain = PXDChangeLoginPasswordRequest::md5("abc");
  ASSERT_EQ(nb.size(), 32u);
  EXPECT_EQ(nb.substr(0, 2), "90");
  // Byte i sits at hex digits 2i and 2i+1. For "abc" the second byte 01 becomes 91 and the third,
  // 50, becomes c0. The loop starts at 1 because the first byte stays 90; XORed like the others it
  // would read 00.
  for (std::size_t i = 1; i < 16; ++i) {
    unsigned a = std::stoul(plain.substr(2 * i, 2), nullptr, 16);
    unsigned b = std::stoul(nb.substr(2 * i, 2), nullptr, 16);
    EXPECT_EQ(b, a ^ 0x90u) << i;
  }
}

}  // namespace
