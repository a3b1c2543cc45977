// What the server settings screen lets a person type, when its OK button
// can be tapped, and which entries it refuses on submit (with which alert)
// before anything is sent.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/PropertyList.h"
#include "tests/support/TempDir.h"

#include "tests/PXDController/server/ServerSettingsFixture.h"

namespace {

constexpr const char* kHost = "域名只能包含英文、数字及-.字符，长度范围3~100个字符，请重新输入";
constexpr const char* kIPv4 = "IP地址格式形如XXX.XXX.XXX.XXX，每段必须是0~255之间的整数，请重新输入";
constexpr const char* kPort = "端口号必须是1~65535之间的整数，请重新输入";
// Stands for the test server's port of that service.
constexpr const char* kServerPort = "<server>";

std::string hostOfLength(std::size_t length) {
  const std::string tail = ".localhost";
  return std::string(length - tail.size(), 'a') + tail;
}

// ---- the rule alone, for addresses no test may send to
struct RuleCase {
  const char* name;
  std::string address, korp, vlsp;
  std::string message;  // "" accepted
};
void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

const std::vector<RuleCase>& ruleCases() {
  static const std::vector<RuleCase> all = {
      {"EmptyAddressIsAnIPv4Address", "", "9999", "9124", kIPv4},
      {"TwoLetters", "ab", "9999", "9124", kHost},
      {"ThreeLetters", "abc", "9999", "9124", ""},
      {"HundredCharacters", std::string(100, 'a'), "9999", "9124", ""},
      {"HundredAndOneCharacters", std::string(101, 'a'), "9999", "9124", kHost},
      {"DashMakesAHostName", "a-b", "9999", "9124", ""},
      {"DigitsWithDashAreAHostName", "1-2", "9999", "9124", ""},
      {"ThreeParts", "1.2.3", "9999", "9124", kIPv4},
      {"PartAbove255", "256.1.1.1", "9999", "9124", kIPv4},
      {"FiveParts", "1.2.3.4.5", "9999", "9124", kIPv4},
      {"FourParts", "1.2.3.4", "9999", "9124", ""},
      {"LeadingZeros", "192.168.001.010", "9999", "9124", ""},
      {"Underscore", "a_b.example", "9999", "9124", kHost},
      {"NonAsciiLetter", "ñandu.example", "9999", "9124", kHost},
      {"Space", "1.2.3.4 ", "9999", "9124", kHost},
      {"LowestPorts", "1.2.3.4", "1", "1", ""},
      {"HighestPorts", "1.2.3.4", "65535", "65535", ""},
      {"KorpAboveRange", "1.2.3.4", "65536", "9124", kPort},
      {"VlspAboveRange", "1.2.3.4", "9999", "65536", kPort},
      {"KorpZero", "1.2.3.4", "0", "9124", kPort},
      {"EmptyVlsp", "1.2.3.4", "9999", "", kPort},
      {"AddressIsCheckedBeforePorts", "ab", "", "", kHost},
  };
  return all;
}

class ValidationRule : public testing::TestWithParam<RuleCase> {};

TEST_P(ValidationRule, FirstFailingCheckNamesTheMessage) {
  const RuleCase& c = GetParam();
  EXPECT_EQ(PXDServerSettingsViewController::validationMessageForAddress_korp_vlspformat(c.address, c.korp, c.vlsp)
                .value_or(""),
            c.message);
}

INSTANTIATE_TEST_SUITE_P(Entries, ValidationRule, testing::ValuesIn(ruleCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- through the screen
struct SubmitCase {
  const char* name;
  std::string address, korp, vlsp;
  std::string message;  // "" accepted: the probe runs
  bool reachesServer;   // an accepted entry's ping arrives at the test server
};
void PrintTo(const SubmitCase& c, std::ostream* os) { *os << c.name; }

const std::vector<SubmitCase>& submitCases() {
  static const std::vector<SubmitCase> all = {
      {"EmptyAddress", "", kServerPort, kServerPort, kIPv4, false},
      {"TwoLetters", "ab", kServerPort, kServerPort, kHost, false},
      {"HostOf101", hostOfLength(101), kServerPort, kServerPort, kHost, false},
      {"ThreeParts", "1.2.3", kServerPort, kServerPort, kIPv4, false},
      {"PartAbove255", "256.1.1.1", kServerPort, kServerPort, kIPv4, false},
      {"PortAboveRange", "127.0.0.1", "65536", kServerPort, kPort, false},
      {"EmptyKorpPort", "127.0.0.1", "", kServerPort, kPort, false},
      {"EmptyVlspPort", "127.0.0.1", kServerPort, "", kPort, false},
      {"AddressBeforePorts", "1.2.3", "65536", "", kIPv4, false},
      {"IPv4", "127.0.0.1", kServerPort, kServerPort, "", true},
      {"LettersOnlyHostName", "localhost", kServerPort, kServerPort, "", true},
      {"HostNameWithDash", "a-b.localhost", kServerPort, kServerPort, "", false},
      {"DigitsAndDash", "1-2.localhost", kServerPort, kServerPort, "", false},
      {"HostOf100", hostOfLength(100), kServerPort, kServerPort, "", false},
      {"HighestPort", "127.0.0.1", "65535", kServerPort, "", false},
  };
  return all;
}

class SubmitValidation : public ServerSettingsFixture, public testing::WithParamInterface<SubmitCase> {
 protected:
  std::string port(const std::string& text, const corvane::test::TestServer& service) {
    return text == kServerPort ? std::to_string(service.port()) : text;
  }
};

TEST_P(SubmitValidation, RefusedEntriesAreToldAndNothingIsSent) {
  const SubmitCase& c = GetParam();
  // The configuration fails, so an accepted entry ends on this screen.
  korp().failWith("/auth1", "getconfig", 500);
  openScreen();
  fill(c.address, port(c.korp, korp()), port(c.vlsp, vlsp()));
  ASSERT_EQ(screen().ipAddress()->text(), c.address);
  korp().clearRequests();

  // With a field empty the button cannot be tapped, but the return key of
  // the last field still submits.
  if (screen().OkButton()->isEnabled())
    ui::Automation::tap(screen().OkButton());
  else
    ui::Automation::pressReturn(screen().vlspformat());
  ns::RunLoop::main().runUntil([&] { return screen().OkButton()->isEnabled(); });
  ui::Automation::finishAnimations();
  EXPECT_EQ(validationAlert(), c.message);
  if (!c.message.empty()) {
    EXPECT_EQ(ui::ListAutomation::alertButtonTitles(), std::vector<std::string>{"好"});
    EXPECT_TRUE(ui::Automation::findOrNull(ui::ViewQuery::text("提示")));
    EXPECT_EQ(korp().requestCount(), 0u);
    EXPECT_TRUE(notices().empty());
  } else if (c.reachesServer) {
    EXPECT_EQ(korp().requestsFor("/ping").size(), 1u);
  } else {
    // The probe ran and its check told the user the server was not reached.
    EXPECT_EQ(korp().requestCount(), 0u);
    EXPECT_EQ(notices(), std::vector<std::string>{"无法连接服务器"});
  }
  closeAlerts();
  expectPreviousServerInForce();
  EXPECT_TRUE(savedServers().empty());
}

INSTANTIATE_TEST_SUITE_P(Entries, SubmitValidation, testing::ValuesIn(submitCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- typing
struct TypingCase {
  const char* name;
  const char* field;  // "address", "korp", "vlsp"
  std::string typed;
  std::string shown;
};
void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }

const std::vector<TypingCase>& typingCases() {
  static const std::vector<TypingCase> all = {
      {"AddressKeepsLettersDigitsDashAndDot", "address", "Ab-9.x", "Ab-9.x"},
      {"AddressDropsOtherCharacters", "address", "a_b c:d/é", "abcd"},
      {"PortKeepsDigits", "korp", "8080", "8080"},
      {"PortDropsEverythingElse", "vlsp", "9a.1-2 4", "9124"},
      {"PortRefusesALeadingZero", "korp", "0080", "80"},
      {"ZeroAfterADigitStays", "vlsp", "100", "100"},
  };
  return all;
}

class Typing : public ServerSettingsFixture, public testing::WithParamInterface<TypingCase> {};

TEST_P(Typing, OnlyAllowedCharactersArrive) {
  const TypingCase& c = GetParam();
  openScreen();
  std::string field = c.field;
  auto target = field == "address" ? screen().ipAddress() : field == "korp" ? screen().korp() : screen().vlspformat();
  EXPECT_EQ(retype(target, c.typed), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Fields, Typing, testing::ValuesIn(typingCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the OK button
class OkButton : public ServerSettingsFixture {};

TEST_F(OkButton, FollowsWhetherEveryFieldHoldsText) {
  openScreen();
  // The stored server fills the fields.
  EXPECT_EQ(screen().ipAddress()->text(), kPreviousAddress);
  EXPECT_EQ(screen().korp()->text(), "9998");
  EXPECT_EQ(screen().vlspformat()->text(), "9123");
  EXPECT_TRUE(screen().OkButton()->isEnabled());

  // Deleting a whole field disables it; typing into it again enables it.
  ui::Automation::deleteBackward(screen().korp(), 4);
  EXPECT_FALSE(screen().OkButton()->isEnabled());
  ui::Automation::typeText(screen().korp(), "1");
  EXPECT_TRUE(screen().OkButton()->isEnabled());

  // Typing into one field while another is empty does not enable it.
  ui::Automation::deleteBackward(screen().vlspformat(), 4);
  EXPECT_FALSE(screen().OkButton()->isEnabled());
  ui::Automation::typeText(screen().korp(), "2");
  EXPECT_FALSE(screen().OkButton()->isEnabled());
  ui::Automation::typeText(screen().vlspformat(), "7");
  EXPECT_TRUE(screen().OkButton()->isEnabled());

  // The clear button disables it.
  ASSERT_TRUE(screen().ipAddress()->becomeFirstResponder());
  EXPECT_TRUE(screen().ipAddress()->clearText());
  EXPECT_FALSE(screen().OkButton()->isEnabled());
  EXPECT_EQ(screen().ipAddress()->text(), "");

  // A tap outside the fields keeps it disabled while a field is empty...
  ui::Automation::tap(screen().view());
  EXPECT_FALSE(screen().OkButton()->isEnabled());
  // ...and never enables it by itself.
  screen().ipAddress()->setText("127.0.0.1");
  ui::Automation::tap(screen().view());
  EXPECT_FALSE(screen().OkButton()->isEnabled());
}

// An edition whose OEM configuration names a default address.
class DefaultAddress : public ServerSettingsFixture {
 protected:
  void preparePackage() override {
    namespace fs = std::filesystem;
    fs::copy(CORVANE_RESOURCES_DIR, package_.path(), fs::copy_options::recursive);
    const std::string oemPath = package_.path() + "/CorvaneOEMConfig.plist";
    ns::Dictionary oem = ns::dictionaryWithContentsOfFile(oemPath).value_or(ns::Dictionary{});
    oem.set("DefaultIP", "default.localhost");
    ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(oem), oemPath));
    ns::Bundle::setMainBundlePath(package_.path());
  }
  corvane::test::TempDir package_;
};

TEST_F(DefaultAddress, ReplacesTheStoredAddressEachTimeTheScreenLoads) {
  ASSERT_EQ(store().OEMConfig().get("DefaultIP").stringValue(), "default.localhost");
  openScreen();
  EXPECT_EQ(screen().ipAddress()->text(), "default.localhost");
  // The person may still change it; the ports come from the store.
  EXPECT_EQ(retype(screen().ipAddress(), "127.0.0.1"), "127.0.0.1");
  EXPECT_EQ(screen().korp()->text(), "9998");
}

}  // namespace
