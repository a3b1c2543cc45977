// The old password change on the wire against the old local Corvane: the
// server checks "sign" over the bytes it received and reads both passwords
// with the tests' private key; the query, the body's order and one-line
// ciphers, and the signing constant the package's configuration holds.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "common/request/PasswordChangeSignature.h"
#include "platform/foundation/JSON.h"
#include "tests/oldgen/login/OldPasswordRequestsFixture.h"

namespace {

using oldpasswordtest::OldPasswordRequestsFixture;

// Sends password changes to the local server and also inspects built requests without sending
// them. The sign is the MD5 of the body's bytes followed by a constant from the package's
// configuration, so the body has to travel exactly as it was signed, down to its white space. The
// first and last tests send through runChange and read what the server received; the middle one
// builds the same request twice and recomputes the sign itself. The last one rewrites the
// configuration between builds and expects each build to follow the file as it then stands.
std::string text(const std::optional<ns::Data>& data) { return data ? std::string(data->begin(), data->end()) : ""; }

// The query's keys and values, in order.
std::vector<std::pair<std::string, std::string>> queryPairs(const std::string& url) {
  std::vector<std::pair<std::string, std::string>> pairs;
  auto q = url.find('?');
  if (q == std::string::npos) return pairs;
  std::string query = url.substr(q + 1);
  std::size_t start = 0;
  // The loop also runs with start equal to the size, so a trailing "&" yields one more, empty
  // pair. "a=1&" counts as two, which lets the size check notice a stray separator.
  while (start <= query.size()) {
    std::size_t end = query.find('&', start);
    std::string pair = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
    auto eq = pair.find('=');
    // Splits at the first "=", so a value may contain more of them; a part without one becomes a
    // key with an empty value.
    pairs.emplace_back(pair.substr(0, eq), eq == std::string::npos ? "" : pair.substr(eq + 1));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return pairs;
}

class OldPasswordChangeRequestTest : public OldPasswordRequestsFixture {};

TEST_F(OldPasswordChangeRequestTest, TheServerChecksTheSignOverTheBytesItReceivedAndChangesThePassword) {
  const std::string oldPassword = passwordOf("alice");
  auto request = KMChangeLoginPasswordRequest::initWithAccountMessage(message("alice", oldPassword, "N3w-Passw0rd"));
  RequestOutcome outcome = runChange(request);
  EXPECT_TRUE(outcome.isSuccess()) << text(outcome.data);
  EXPECT_EQ(passwordOf("alice"), "N3w-Passw0rd");

  auto received = korp().requestsFor("/auth1", "modifypassword");
  ASSERT_EQ(received.size(), 1u);
  const auto& in = received.front();
  EXPECT_EQ(in.httpMethod, "POST");
  // Computed over the body as received and with the server's own key, so it fails if the bytes
  // change on the way or the two sides hold different constants.
  EXPECT_EQ(in.queryValue("sign"), sec::md5Hex(in.body + oldpasswordtest::kServerSignKey));
  // The request names its account in the body; the query carries neither a user id nor a token.
  EXPECT_FALSE(in.hasQuery("userid"));
  EXPECT_FALSE(in.hasQuery("tokenid"));
  EXPECT_TRUE(in.json["vcodeinfo"].isNil());
  EXPECT_EQ(performer().recorded(), std::vector<std::string>{});

  // Again with the password that is no longer right: the server refuses it
  // and the fixed wrong-password text is shown.
  auto again = KMChangeLoginPasswordRequest::initWithAccountMessage(message("alice", oldPassword, "Other-1"));
  outcome = runChange(again);
  EXPECT_EQ(outcome.statusCode(), 401);
  EXPECT_EQ(passwordOf("alice"), "N3w-Passw0rd");
  EXPECT_EQ(performer().recorded(), std::vector<std::string>{"alert:提示|账号或密码不正确|好"});
  // A refused change must also leave the live list, not just a successful one.
  EXPECT_FALSE(inLiveList(again.get()));
}

TEST_F(OldPasswordChangeRequestTest, EachBuildEncryptsAndSignsAnewAndTheBodyIsWhatWasSigned) {
  const std::string constant = PasswordChangeSignature::clientSignKey().value_or("");
  ASSERT_EQ(constant.size(), 9u);
  // The spaces and the capital are there on purpose: the account is expected in the body exactly
  // as given, neither trimmed nor lowercased.
  auto request = KMChangeLoginPasswordRequest::initWithAccountMessage(message(" Alice ", "old-1", "new-2"));

  std::set<std::string> signs;
  std::set<std::string> bodies;
  // Two builds of one request, so that the sets below can show that neither the body nor the sign
  // is reused.
  for (int build = 0; build < 2; ++build) {
    auto built = request->sendRequestNativeSync();
    ASSERT_TRUE(built);
    EXPECT_EQ(built->HTTPMethod(), "POST");
    EXPECT_EQ(built->timeoutInterval(), 3);
    const std::string url = built->URLString();
    const std::string body = text(built->HTTPBody());
    EXPECT_NE(url.find(":" + std::to_string(korp().port()) + "/v1/auth1?"), std::string::npos) << url;
    auto pairs = queryPairs(url);
    std::map<std::string, std::string> query(pairs.begin(), pairs.end());
    // Counts the pairs and not the map, in which a repeated key would disappear.
    EXPECT_EQ(pairs.size(), 2u);
    EXPECT_EQ(query["method"], "modifypassword");
    const std::string sign = query["sign"];
    EXPECT_TRUE(std::regex_match(sign, std::regex("[0-9a-f]{32}"))) << sign;
    EXPECT_EQ(sign, sec::md5Hex(body + constant));

    // The body as the builder wrote it: sorted, pretty, the account in clear.
    auto json = ns::JSONSerialization::JSONObjectWithData_options_error(*built->HTTPBody());
    ASSERT_TRUE(json && json->isDictionary());
    // Comparing positions in the raw text checks the order of the keys, which the parsed object
    // would not show.
    EXPECT_LT(body.find("\"account\""), body.find("\"newpwd\""));
    EXPECT_LT(body.find("\"newpwd\""), body.find("\"oldpwd\""));
    EXPECT_NE(body.find('\n'), std::string::npos);
    EXPECT_EQ(json->dictionary().size(), 3u);
    EXPECT_EQ((*json)["account"].stringValue(), " Alice ");
    for (const char* key : {"oldpwd", "newpwd"}) {
      const std::string cipher = (*json)[key].stringValue();
      // 172 is the Base64 length of one 128-byte RSA block: 128 bytes make 43 groups of three, the
      // last one padded, and 43 times 4 is 172. The next check makes sure that the text is not
      // wrapped into lines.
      EXPECT_EQ(cipher.size(), 172u);
      EXPECT_EQ(cipher.find('\n'), std::string::npos);
    }
    EXPECT_EQ(oldpasswordtest::decryptPassword((*json)["oldpwd"].stringValue()), "old-1");
    EXPECT_EQ(oldpasswordtest::decryptPassword((*json)["newpwd"].stringValue()), "new-2");
    // The same members written compactly are no longer what was signed.
    auto compact = ns::JSONSerialization::dataWithJSONObject_options_error(*json, 0);
    ASSERT_TRUE(compact);
    EXPECT_NE(sign, sec::md5Hex(text(compact) + constant));
    signs.insert(sign);
    bodies.insert(body);
  }
  // Two different bodies from the same passwords mean that the ciphers differ from build to build;
  // the sign covers the body, so it differs as well.
  EXPECT_EQ(signs.size(), 2u);
  EXPECT_EQ(bodies.size(), 2u);

  // beforeSend hands the URL and the body, and registers nothing.
  auto pair = request->beforeSend();
  ASSERT_TRUE(pair);
  ASSERT_EQ(pair->size(), 2u);
  EXPECT_EQ((*pair)[1]["account"].stringValue(), " Alice ");
  EXPECT_FALSE(inLiveList(request.get()));
  EXPECT_EQ(korp().requestsFor("/auth1", "modifypassword").size(), 0u) << "building sends nothing";
  EXPECT_EQ(KMChangeLoginPasswordRequest::md5("abc"), "9098b617171e5464c43a69093fed6963");
}

TEST_F(OldPasswordChangeRequestTest, TheSigningConstantIsThePackagesSettingAndWithoutItNothingIsBuilt) {
  // The client now signs with another constant while the server keeps its own. The old password is
  // right, so the 403 below comes from the sign, unlike the 401 for a wrong password.
  writePackageFile("config.plist",
                   "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                   "<key>openapi_version</key><string>v1</string>"
                   "<key>clientSignKey</key><string>Xx0000000</string>"
                   "</dict></plist>");
  const std::string oldPassword = passwordOf("alice");
  auto request = KMChangeLoginPasswordRequest::initWithAccountMessage(message("alice", oldPassword, "N3w-1"));
  RequestOutcome outcome = runChange(request);
  EXPECT_EQ(outcome.statusCode(), 403);
  EXPECT_EQ(passwordOf("alice"), oldPassword);
  auto received = korp().requestsFor("/auth1", "modifypassword");
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].queryValue("sign"), sec::md5Hex(received[0].body + "Xx0000000"));

  // The version entry stays and just the signing constant is gone, so the refusal to build can be
  // put down to the missing constant.
  writePackageFile("config.plist",
                   "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                   "<key>openapi_version</key><string>v1</string></dict></plist>");
  EXPECT_FALSE(request->sendRequestNativeSync());
  // A password past one RSA block cannot be encrypted either.
  auto tooLong = KMChangeLoginPasswordRequest::initWithAccountMessage(message("alice", "a", std::string(117, 'x')));
  EXPECT_FALSE(tooLong->sendRequestNativeSync());
  // Still the one request from runChange: both refusals happen while building, before anything is
  // sent.
  EXPECT_EQ(korp().requestsFor("/auth1", "modifypassword").size(), 1u);
}

}  // namespace
