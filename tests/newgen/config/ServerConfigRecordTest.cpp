// The configuration record's readers and the version tests, as the system's
// readers use them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/request/PXDServerConfigRecord.h"

namespace {

namespace record = PXDServerConfigRecord;
using Config = record::Config;

// Checks the functions that read the server's configuration dictionary and those that derive
// abilities from its version text. The readers are called on small dictionaries built in place,
// with no server or store involved, so each expectation depends only on the keys given. Absent,
// wrongly typed and empty values are tried beside good ones, because callers must be able to tell
// a missing setting from one that is switched off.
TEST(ServerConfigRecordTest, VersionTests) {
  struct Case {
    std::optional<std::string> version;
    bool newGeneration;
    bool newServer;          // at least 6.0.7
    bool newOpenProtocol;    // at least 5.0.13-20170518-5877
    bool httpsPlayAddress;   // at least 5.0.12-20170413-5571
  };
  // Neighbouring rows pin the limits from both sides: build 5571 of 5.0.12 already has the https
  // flag while 5570 has not, so the bound itself counts as reached. 6.0.6 is of the new generation
  // yet below 6.0.7, which keeps those two tests apart.
  const std::vector<Case> cases = {
      {"6.0.7", true, true, true, true},
      {"7.1", true, true, true, true},
      {"5.2.1", false, false, true, true},
      {"6.0.6-20190101-1", true, false, true, true},
      {"5.0.13-20170518-5877", false, false, true, true},
      {"5.0.12-20170413-5571", false, false, false, true},
      {"5.0.12-20170413-5570", false, false, false, false},
      // Only the first digit chooses the generation.
      {"10.0.1", false, true, true, true},
      {"", false, false, false, false},
      {std::nullopt, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version.value_or("(none)"));
    EXPECT_EQ(record::selectsNewGeneration(c.version), c.newGeneration);
    EXPECT_EQ(record::isNewServer(c.version), c.newServer);
    EXPECT_EQ(record::speaksNewOpenProtocol(c.version), c.newOpenProtocol);
    EXPECT_EQ(record::playsWithHttpsFlag(c.version), c.httpsPlayAddress);
  }
  // The digits of all parts run together: 5, 0, 13, 20170518 and 5877 give 5013201705185877, a
  // value that needs 64 bits.
  EXPECT_EQ(record::numericVersion("5.0.13-20170518-5877"), 501320170518587LL * 10 + 7);
  // 71 is less than the 607 that 6.0.7 gives by the same rule, yet the table above ranks 7.1 as
  // the newer. The joined number alone therefore cannot order versions that have different numbers
  // of digits.
  EXPECT_EQ(record::numericVersion("7.1"), 71);
}

TEST(ServerConfigRecordTest, ServerVersionIsATextOrNothing) {
  EXPECT_EQ(record::serverVersion(ns::Dictionary{{"server_version", "6.0.7"}}), std::string("6.0.7"));
  // A number is not turned into text: 607 counts as no version, just like null, a missing key or
  // no configuration.
  EXPECT_FALSE(record::serverVersion(ns::Dictionary{{"server_version", 607}}));
  EXPECT_FALSE(record::serverVersion(ns::Dictionary{{"server_version", ns::Value::null()}}));
  EXPECT_FALSE(record::serverVersion(ns::Dictionary{}));
  EXPECT_FALSE(record::serverVersion(std::nullopt));
}

TEST(ServerConfigRecordTest, ImageCodeOnSignIn) {
  auto config = [](ns::Value enabled, ns::Value count) {
    return Config(ns::Dictionary{{"vcode_login_config", ns::Dictionary{{"isenable", enabled}, {"passwderrcnt", count}}}});
  };
  EXPECT_EQ(record::imageCode(config(true, 0)), record::ImageCode::AtOnce);
  EXPECT_EQ(record::imageCode(config(true, 3)), record::ImageCode::AfterErrors);
  // The switch outranks the count: 0 errors would mean AtOnce, but with "isenable" false the
  // result is Off.
  EXPECT_EQ(record::imageCode(config(false, 0)), record::ImageCode::Off);
  EXPECT_EQ(record::imageCode(Config(ns::Dictionary{})), record::ImageCode::Off);
}

TEST(ServerConfigRecordTest, OutsidePartySignIn) {
  auto config = [](ns::Dictionary thirdauth) { return Config(ns::Dictionary{{"thirdauth", thirdauth}}); };
  // An id with an empty "config" offers no button.
  Config noButton = config({{"id", "plvrk"}, {"config", ns::Dictionary{}}});
  EXPECT_EQ(record::thirdAuthID(noButton), std::string("plvrk"));
  EXPECT_FALSE(record::offeredThirdLoginConfig(noButton));
  // "hideThirdLogin" false with an empty title: offered, default title.
  ns::Dictionary settings{{"hideThirdLogin", false}, {"loginButtonText", ""}, {"authServer", "https://a.example"}};
  Config offered = config({{"id", "x"}, {"config", settings}});
  EXPECT_EQ(record::offeredThirdLoginConfig(offered), settings);
  EXPECT_FALSE(record::thirdLoginButtonTitle(offered));
  settings.set("loginButtonText", "统一认证");
  // There is no "id" here and the button is still offered, so the offer depends on the "config"
  // part and not on the id.
  EXPECT_EQ(record::thirdLoginButtonTitle(config(ns::Dictionary{{"config", settings}})), std::string("统一认证"));
  settings.set("hideThirdLogin", true);
  EXPECT_FALSE(record::offeredThirdLoginConfig(config(ns::Dictionary{{"config", settings}})));
  // An empty id reads as no id, so callers need not test for empty text themselves.
  EXPECT_FALSE(record::thirdAuthID(config(ns::Dictionary{{"id", ""}})));
  EXPECT_FALSE(record::thirdAuth(Config(ns::Dictionary{})));
}

TEST(ServerConfigRecordTest, SwitchesAndWhatAMissingKeyMeans) {
  Config empty = ns::Dictionary{};
  // Where a reader returns an optional, EXPECT_FALSE passes on an empty one and fails on one that
  // holds false. The checks on the filled record below therefore compare with
  // std::optional<bool>(false) instead.
  EXPECT_FALSE(record::secretMode(empty));
  EXPECT_FALSE(record::docComment(empty));
  EXPECT_FALSE(record::showsForgottenPassword(empty));
  EXPECT_FALSE(record::spreadsheetApp(empty));
  EXPECT_FALSE(record::outlinkWatermark(empty));
  EXPECT_FALSE(record::objectStorageHttps(empty));
  EXPECT_FALSE(record::classificationLevels(empty));
  EXPECT_FALSE(record::strongPasswordLength(empty));
  const auto factors = record::dualFactorMethods(empty);
  EXPECT_FALSE(factors.sms || factors.email || factors.otp || factors.ukey);

  Config set = ns::Dictionary{
      {"enable_secret_mode", 2},
      {"enable_doc_comment", 0},
      {"vcode_server_status", ns::Dictionary{{"send_vcode_by_sms", 0}, {"send_vcode_by_email", 1}}},
      {"extapp", ns::Dictionary{{"enable_dirozorododu", 1}}},
      {"enable_outlink_watermark", true},
      {"https", true},
      {"csf_level_enum", ns::Dictionary{{"非密", 5}}},
      {"strong_pwd_length", 12},
      {"dualfactor_auth_server_status", ns::Dictionary{{"auth_by_sms", true}, {"auth_by_OTP", false}}},
  };
  // 2 is not read as a truth value, which would make it true; the record further down shows 1
  // giving true.
  EXPECT_EQ(record::secretMode(set), std::optional<bool>(false));
  EXPECT_EQ(record::docComment(set), std::optional<bool>(false));
  // One channel is enough: SMS is 0 and e-mail is 1, which gives true. With only SMS present and
  // 0, as in the last record, the result is a held false and not an empty value.
  EXPECT_EQ(record::showsForgottenPassword(set), std::optional<bool>(true));
  EXPECT_TRUE(record::spreadsheetApp(set));
  EXPECT_TRUE(record::outlinkWatermark(set));
  EXPECT_TRUE(record::objectStorageHttps(set));
  EXPECT_EQ(record::classificationLevels(set), (ns::Dictionary{{"非密", 5}}));
  EXPECT_EQ(record::strongPasswordLength(set), std::optional<std::int64_t>(12));
  const auto chosen = record::dualFactorMethods(set);
  EXPECT_EQ(chosen.sms, std::optional<bool>(true));
  EXPECT_EQ(chosen.otp, std::optional<bool>(false));
  // The surrounding dictionary exists but has no e-mail key, so this one factor stays empty while
  // its neighbours hold values.
  EXPECT_FALSE(chosen.email);

  Config on = ns::Dictionary{{"enable_secret_mode", 1},
                             {"enable_doc_comment", 1},
                             {"vcode_server_status", ns::Dictionary{{"send_vcode_by_sms", 0}}}};
  EXPECT_EQ(record::secretMode(on), std::optional<bool>(true));
  EXPECT_EQ(record::docComment(on), std::optional<bool>(true));
  EXPECT_EQ(record::showsForgottenPassword(on), std::optional<bool>(false));
}

}  // namespace
