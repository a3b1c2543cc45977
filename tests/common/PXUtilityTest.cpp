// PXUtility: the settings file and the HTTPS rule, the URL and request
// builders of the getconfig probe, the reading of its answer, the version
// comparison, the OEM colour rule, the navigation-bar button and the
// one-colour image.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "common/helpers/PXUtility.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/store/DataStoreCore.h"
#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/File.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/Render.h"
#include "tests/common/PackageFixture.h"
#include "tests/support/FreshStores.h"
#include "tests/support/Bytes.h"
#include "tests/support/PictureInk.h"

namespace {

// The "v1" given here is the first path part of the probe addresses expected below, so changing it
// means changing those too.
constexpr const char* kConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>APPName</key><string>Corvane</string>
<key>openapi_version</key><string>v1</string>
</dict></plist>)";

std::string dataFilePath() { return ns::Sandbox::documentsDirectory() + "/Data.txt"; }

// Stores the dictionary as a property list at the path the settings are read from. A failed write
// ends this helper only, not the test that called it.
void writeSettings(const ns::Dictionary& settings) {
  ASSERT_TRUE(ns::writeToFile_atomically(ns::Value(settings), dataFilePath()));
}


// Each test starts with "config.plist" in the package. The stores_ member is built before SetUp
// and destroyed after TearDown, so it covers the whole of a test, including its clean-up.
class PXUtilityTest : public PackageFixture {
 protected:
  void SetUp() override {
    PackageFixture::SetUp();
    writePackageFile("config.plist", kConfig);
  }
  // The colour goes into the XML as it is, so it must not contain "<" or "&". A test that needs a
  // main colour calls this before it makes a button.
  void writeOEMColour(const std::string& colour) {
    writePackageFile("CorvaneOEMConfig.plist",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>KAppMainColor</key>"
                     "<string>" + colour + "</string></dict></plist>");
  }

 private:
  corvane::test::FreshStores stores_;
};

// ---------------------------------------------------------------- settings file and HTTPS rule

TEST_F(PXUtilityTest, TheSettingsFileAndTheHttpsRule) {
  // Without a file the ports are 9999 and 9124 and HTTPS is on. The pair 9998 and 9123 turns it
  // off, but one of the two alone does not: 9998 with 9124 stays on. A "UseHttps" in the file
  // overrides the ports either way. When the selected store is the Kestro edition, its "IsHttps"
  // decides instead, and a missing key means off. In the last row "IsHttps" is true but the new
  // store is not selected, so the plain pair still gives off.
  struct Case {
    const char* name;
    std::optional<ns::Dictionary> file;  // nothing: no file
    bool kestroNew = false;              // the new store is the Kestro edition
    std::optional<bool> kestroIsHttps;   // its customer entry's "IsHttps"
    bool login, isNew;
    std::uint64_t korp, vlsp;
    bool https;
  } cases[] = {
      {"no file", std::nullopt, false, {}, false, false, 9999, 9124, true},
      {"plain pair", ns::Dictionary{{"korp", 9998}, {"vlspformat", 9123}}, false, {}, false, false, 9998, 9123, false},
      {"plain pair, UseHttps 1", ns::Dictionary{{"korp", 9998}, {"vlspformat", 9123}, {"UseHttps", 1}}, false, {},
       false, false, 9998, 9123, true},
      {"one port plain", ns::Dictionary{{"korp", 9998}, {"vlspformat", 9124}}, false, {}, false, false, 9998, 9124,
       true},
      {"UseHttps NO wins", ns::Dictionary{{"korp", 443}, {"UseHttps", false}, {"bIsLogin", true}}, false, {}, true,
       false, 443, 9124, false},
      {"flags", ns::Dictionary{{"bIsLogin", true}, {"isNewBigVersion", true}}, false, {}, true, true, 9999, 9124, true},
      // The rule asks the store the flag selects.
      {"Kestro, new store selected", ns::Dictionary{{"isNewBigVersion", true}}, true, false, false, true, 9999, 9124,
       false},
      {"Kestro without IsHttps", ns::Dictionary{{"isNewBigVersion", true}, {"korp", 9998}, {"vlspformat", 9124}}, true,
       std::nullopt, false, true, 9998, 9124, false},
      {"Kestro store not selected", ns::Dictionary{{"korp", 9998}, {"vlspformat", 9123}}, true, true, false, false,
       9998, 9123, false},
  };
  auto utility = PXUtility::sharedInstance();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The former case's file must go first, or "no file" style rows would read old settings. All
    // rows share one PXUtility object, so initDataFromFile also has to put back defaults for
    // absent keys: the login flag set by "flags" must be off again in the next row.
    std::filesystem::remove(dataFilePath());
    if (c.file) writeSettings(*c.file);
    DataStoreCore& store = DataStoreCore::newGeneration();
    store.setIsKestro(c.kestroNew);
    // Three states are told apart: no entry for an ordinary store, an empty entry for a Kestro
    // store without "IsHttps", and an entry with the key. The store is filled before the settings
    // are read, so that the rule finds this case's edition.
    std::optional<ns::Dictionary> entry;
    if (c.kestroIsHttps) entry = ns::Dictionary{{"IsHttps", *c.kestroIsHttps}};
    else if (c.kestroNew) entry = ns::Dictionary{};
    store.setCertifyCustomerMessageDic(entry);

    utility->initDataFromFile();
    EXPECT_EQ(utility->sFlagIsLogin(), c.login);
    EXPECT_EQ(utility->isNewBigVersion(), c.isNew);
    EXPECT_EQ(utility->sPortKORP(), c.korp);
    EXPECT_EQ(utility->sPortVLSPFORMAT(), c.vlsp);
    EXPECT_EQ(utility->sUseHttps(), c.https);
  }
}

// The unreadable file is written before the shared object is asked for, and initDataFromFile is
// not called here, so the defaults must hold without an explicit reload.
TEST_F(PXUtilityTest, AFileThatIsNotADictionaryReadsAsNoFile) {
  ASSERT_TRUE(ns::File::writeAtomically(dataFilePath(), "not a property list"));
  auto utility = PXUtility::sharedInstance();
  EXPECT_FALSE(utility->sFlagIsLogin());
  EXPECT_FALSE(utility->isNewBigVersion());
  EXPECT_EQ(utility->sPortKORP(), 9999u);
  EXPECT_EQ(utility->sPortVLSPFORMAT(), 9124u);
  EXPECT_TRUE(utility->sUseHttps());
  EXPECT_EQ(PXUtility::sharedInstance(), utility);
  EXPECT_EQ(PXUtility::getUserDocumentsURL()->path(), ns::Sandbox::documentsDirectory());
}

// ---------------------------------------------------------------- URLs and requests

TEST_F(PXUtilityTest, TheProbeRequestIsByteExact) {
  auto utility = PXUtility::sharedInstance();
  // A port of -1 leaves out the colon and number altogether, so the scheme's own port applies.
  struct Case {
    const char* ip;
    std::int64_t port;
    bool https;
    const char* url;
  } cases[] = {
      {"A", 9999, true, "https://A:9999/v1/auth1?method=getconfig"},
      {"10.0.0.7", 9998, false, "http://10.0.0.7:9998/v1/auth1?method=getconfig"},
      {"A", -1, false, "http://A/v1/auth1?method=getconfig"},
  };
  for (const auto& c : cases) {
    ns::URLRequest request = utility->getMutableURLRequtestIp_port_useHttps(c.ip, c.port, c.https);
    EXPECT_EQ(request.URLString(), c.url);
    EXPECT_EQ(request.HTTPMethod(), "POST");
    EXPECT_EQ(request.timeoutInterval(), 15);
    EXPECT_TRUE(request.headerFields().empty());
    // The probe is a POST without a body; its one parameter travels in the address.
    EXPECT_FALSE(request.HTTPBody().has_value());
  }
}

TEST_F(PXUtilityTest, UrlTextsKeepTheirPairsApart) {
  auto utility = PXUtility::sharedInstance();
  // Keys and values are both percent-encoded, by their UTF-8 bytes: "文" becomes %E6%96%87, a space
  // %20 and not a plus sign. Letters, digits and "-", "_", "." and "~" stay. Because "&" and "="
  // inside a value are encoded, "a b&tokenid=x" remains one value and cannot bring in a tokenid
  // parameter of its own. Numbers are written as their decimal text.
  struct Case {
    const char* name;
    ns::Dictionary params;
    const char* url;
  } cases[] = {
      {"no pairs: no question mark", {}, "https://h:1/p/q"},
      {"in the dictionary's order", ns::Dictionary{{"method", "list"}, {"docid", "gns://ABC-12_3.~x"}, {"n", 5}},
       "https://h:1/p/q?method=list&docid=gns%3A%2F%2FABC-12_3.~x&n=5"},
      {"a value cannot add a key", ns::Dictionary{{"name", "a b&tokenid=x"}, {"k=v", "文"}},
       "https://h:1/p/q?name=a%20b%26tokenid%3Dx&k%3Dv=%E6%96%87"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The request method is passed without a leading slash; the builder puts one between port and
    // path.
    EXPECT_EQ(utility->requestStringWithRequestMethod_port_params_ip_useHttps("p/q", 1, c.params, "h", true), c.url);
  }
}

TEST_F(PXUtilityTest, RequestsTakeTheMethodCodeHeadersAndBody) {
  auto utility = PXUtility::sharedInstance();
  // The code is not a yes or no: 0 means POST, 2 means PUT, and the other values tried, including
  // the unknown 3 and -1, fall back to GET. Passing 1 for "is POST" would therefore send a GET.
  struct Case {
    std::int64_t code;
    const char* method;
  } cases[] = {{0, "POST"}, {1, "GET"}, {2, "PUT"}, {3, "GET"}, {-1, "GET"}};
  for (const auto& c : cases) {
    ns::URLRequest request = utility->requestWithRequestString_isPOST_headFields_body(
        "http://h:2/x?a=1", c.code, ns::Dictionary{{"Content-Type", "application/json"}, {"X-N", 3}}, bytes("{}"));
    EXPECT_EQ(request.HTTPMethod(), c.method) << c.code;
    EXPECT_EQ(request.URLString(), "http://h:2/x?a=1");
    EXPECT_EQ(request.valueForHTTPHeaderField("Content-Type"), "application/json");
    // The number 3 given as a header value arrives as text.
    EXPECT_EQ(request.valueForHTTPHeaderField("X-N"), "3");
    EXPECT_EQ(request.HTTPBody(), bytes("{}"));
    EXPECT_EQ(request.timeoutInterval(), 15);
  }
  // A text that is no URL gives a request that cannot be sent anywhere.
  ns::URLRequest bad = utility->requestWithRequestString_isPOST_headFields_body("http://a b/", 0, std::nullopt,
                                                                                std::nullopt);
  // The space in the host makes the address invalid. The builder still returns a request, so a
  // caller notices the failure by the empty address and not by a missing object.
  EXPECT_EQ(bad.URLString(), "");
}

// ---------------------------------------------------------------- the version answer

TEST_F(PXUtilityTest, TheVersionAnswerChoosesTheGeneration) {
  // The generation follows from the first character: 6 and 7 are new, 5 is old, and "10.0.0"
  // counts as old because only its 1 is looked at. The number is the text's digits run together,
  // so "6.0.5-20190215-2625" becomes 605201902152625. It does not order versions: the 5.0.27 build
  // gives the larger 5027201808238114. An answer without a usable text sets the flag to old and
  // clears the stores' text, but leaves the number alone.
  struct Case {
    const char* name;
    std::optional<std::string> body;  // nothing: no data
    bool isNew;
    std::int64_t serverVersion;       // -1: left as it was
    std::optional<std::string> storesText;
  } cases[] = {
      {"6.0.5 build", R"({"server_version":"6.0.5-20190215-2625"})", true, 605201902152625, "6.0.5-20190215-2625"},
      {"5.0.27 build", R"({"server_version":"5.0.27-20180823-8114"})", false, 5027201808238114,
       "5.0.27-20180823-8114"},
      {"only the first digit counts", R"({"server_version":"10.0.0"})", false, 1000, "10.0.0"},
      {"7", R"({"server_version":"7"})", true, 7, "7"},
      {"empty text", R"({"server_version":""})", false, 0, ""},
      {"not JSON", "<html>", false, -1, std::nullopt},
      {"no key", R"({"https":true})", false, -1, std::nullopt},
      {"a number is no text", R"({"server_version":6})", false, -1, std::nullopt},
      {"an array", R"(["6.0"])", false, -1, std::nullopt},
  };
  auto utility = PXUtility::sharedInstance();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each flag starts as the opposite of the expected value, and the number and text start as
    // markers, so a place that setVersionFromData fails to write shows up as an error.
    utility->setIsNewBigVersion(!c.isNew);
    utility->setServerVersion(-1);
    DataStoreCore::newGeneration().setIsNewBigVersion(!c.isNew);
    DataStoreCore::oldGeneration().setIsNewBigVersion(!c.isNew);
    DataStoreCore::newGeneration().setServerVersion("before");
    PXUtility::setVersionFromData(bytes(*c.body));
    EXPECT_EQ(utility->isNewBigVersion(), c.isNew);
    EXPECT_EQ(utility->serverVersion(), c.serverVersion);
    // The utility and both stores hold their own copy of the flag, and all three must change
    // together; otherwise screens of the two generations would disagree about the server.
    EXPECT_EQ(DataStoreCore::newGeneration().isNewBigVersion(), c.isNew);
    EXPECT_EQ(DataStoreCore::oldGeneration().isNewBigVersion(), c.isNew);
    EXPECT_EQ(DataStoreCore::newGeneration().serverVersion(), c.storesText);
    EXPECT_EQ(DataStoreCore::oldGeneration().serverVersion(), c.storesText);
  }
  // No data at all: the flag goes to NO; the stores keep their text.
  utility->setIsNewBigVersion(true);
  DataStoreCore::newGeneration().setIsNewBigVersion(true);
  DataStoreCore::newGeneration().setServerVersion("before");
  PXUtility::setVersionFromData(std::nullopt);
  EXPECT_FALSE(utility->isNewBigVersion());
  EXPECT_FALSE(DataStoreCore::newGeneration().isNewBigVersion());
  // This differs from an unreadable answer such as "<html>", which clears the text: no data leaves
  // it standing.
  EXPECT_EQ(DataStoreCore::newGeneration().serverVersion(), "before");
}

TEST_F(PXUtilityTest, VersionComparison) {
  // Parts are compared as numbers, so 6.0.10 is above 6.0.9, and only as far as both texts have
  // parts. Equal counts as bigger, so "6.0" and "6.0.7" give true in both directions, and a true
  // result means "not older" instead of "newer". A build suffix does not lift 6.0.5 over 6.0.7. A
  // missing text on either side gives false.
  struct Case {
    std::optional<std::string> first, second;
    bool bigger;
  } cases[] = {
      {"6.0.7", "6.0.7", true},     {"6.0.10", "6.0.9", true},   {"5.0.27", "6.0.5", false},
      {"6.0", "6.0.7", true},       {"6.0.7", "6.0", true},      {"6.1", "6.0.9", true},
      {"6.0.5-20190215", "6.0.7", false}, {"7-0", "6.9", true},  {"6.0.x", "6.0.1", false},
      {std::nullopt, "6.0", false}, {"6.0", std::nullopt, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PXUtility::compareVersionIsBiggerFirstNumBer_SecondNumber(c.first, c.second), c.bigger)
        << c.first.value_or("nil") << " vs " << c.second.value_or("nil");
  }
}

// ---------------------------------------------------------------- colours

TEST_F(PXUtilityTest, TheOEMColourRule) {
  // The number of parts between dashes picks the reading. Four parts are decimal red, green, blue
  // and a whole-number alpha, so "0.5" there reads as 0 and the colour is fully transparent. Two
  // parts are a hexadecimal colour and a fractional alpha: DD3333 gives 221, 51, 51. One part is a
  // hexadecimal colour with alpha 1, with an optional "0x" in either case. "12-34" has two parts,
  // but its first is under six characters.
  struct Case {
    const char* text;
    std::optional<ui::Color> colour;
  } cases[] = {
      {"221-51-51-1", ui::Color(221 / 255.0, 51 / 255.0, 51 / 255.0, 1)},
      {"0-122-255-1", ui::Color(0, 122 / 255.0, 1, 1)},
      {"255-0-0-0.5", ui::Color(1, 0, 0, 0)},  // the alpha is a whole number
      {"DD3333-0.5", ui::Color(221 / 255.0, 51 / 255.0, 51 / 255.0, 0.5)},
      {"1E90FF", ui::Color(30 / 255.0, 144 / 255.0, 1, 1)},
      {"0x1E90FF", ui::Color(30 / 255.0, 144 / 255.0, 1, 1)},
      {" 0X1e90ff", ui::Color(30 / 255.0, 144 / 255.0, 1, 1)},
      {"1E90FFzz", ui::Color(30 / 255.0, 144 / 255.0, 1, 1)},  // reading stops at the first non-digit
      {"DD333", std::nullopt},   // under 6 characters
      {"12-34", std::nullopt},
      {"", std::nullopt},
      {"GG3333", std::nullopt},  // nothing reads as hexadecimal
      {"#1E90FF", std::nullopt},
      {"1-2-3", std::nullopt},   // three parts
      {"1-2-3-4-5", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PXColorFromText(c.text), c.colour) << '"' << c.text << '"';
  }
}

TEST_F(PXUtilityTest, ThePanelsNamesAreThePackagesPictureAndColourRules) {
  // The screen's own scale first: on a 2x screen "@2x" before "@3x" and "@1x".
  for (auto [name, scale] : {std::pair{"箭头@1x", 1}, {"箭头@2x", 2}, {"箭头@3x", 3}}) {
    // The three files differ in scale alone, so the scale of the picture found tells which file
    // was chosen.
    auto image = ui::Image::imageWithColor(ui::Color::whiteColor(), {4, 4}, scale);
    writePackageFile(std::string(name) + ".png", image->PNGRepresentation());
  }
  // The current settings are copied and only the screen scale is changed, which keeps the other
  // device values as the fixture left them.
  ns::DeviceSettings s = ns::DeviceSettings::current();
  s.screenScale = 2;
  ns::DeviceSettings::set(s);
  auto arrow = imageForScreenScale("箭头");
  ASSERT_TRUE(arrow);
  EXPECT_EQ(arrow->scale(), 2);
  // A name without a file for any scale gives no picture, so callers must check before using it.
  EXPECT_FALSE(imageForScreenScale("没有的图"));

  // A missing text gives no colour, the same answer as an unreadable one, so a caller needs just
  // one fallback.
  EXPECT_EQ(colorFromOEMText(std::nullopt), std::nullopt);
  EXPECT_EQ(colorFromOEMText(std::string("0x336699")), PXColorFromText("0x336699"));
  EXPECT_EQ(colorFromOEMText(std::string("12-34-56-1")), ui::Color(12 / 255.0, 34 / 255.0, 56 / 255.0, 1));
  EXPECT_EQ(colorFromOEMText(std::string("10-20-30")), std::nullopt);

  // The me tab's theme texts: four parts keep their alpha undivided.
  EXPECT_EQ(colorFromOEMString(std::string("255-0-0-1")), ui::Color(1, 0, 0, 1));
  EXPECT_EQ(colorFromOEMString(std::string("FF0000-0.5")), ui::Color(1, 0, 0, 0.5));
  EXPECT_EQ(colorFromOEMString(std::string("FF0000")), ui::Color(1, 0, 0, 1));
  // Three-digit shorthand is not widened to FF0000 as a style sheet would do; it is too short and
  // gives no colour.
  EXPECT_EQ(colorFromOEMString(std::string("F00")), std::nullopt);
}

// ---------------------------------------------------------------- the navigation-bar button

struct Tapped {
  // Counts the taps that reach the target, so a test can tell an action that never fired from one
  // attached twice.
  int count = 0;
  void clicked() { ++count; }
};

TEST_F(PXUtilityTest, NavigationButtonsTakeTheirInsetsSideAndSize) {
  writeOEMColour("0-122-255-1");
  // On the left the index changes nothing. On the right index 1 alone differs: with the insets in
  // the order top, left, bottom, right, its picture ends 2 points from the edge where indexes 0
  // and 2 leave 7. The picture's area in the 40 by 40 button is 21 or 22 points wide (40 - 17 - 2
  // = 21, 40 - 11 - 7 = 22).
  struct Case {
    bool isLeft;
    std::int64_t index;
    ui::EdgeInsets insets;
    ui::ControlContentHorizontalAlignment alignment;
  } cases[] = {
      {true, 0, ui::EdgeInsetsMake(9, 0, 10, 19), ui::ControlContentHorizontalAlignment::Left},
      {true, 1, ui::EdgeInsetsMake(9, 0, 10, 19), ui::ControlContentHorizontalAlignment::Left},
      {false, 0, ui::EdgeInsetsMake(9, 11, 10, 7), ui::ControlContentHorizontalAlignment::Right},
      {false, 1, ui::EdgeInsetsMake(9, 17, 10, 2), ui::ControlContentHorizontalAlignment::Right},
      {false, 2, ui::EdgeInsetsMake(9, 11, 10, 7), ui::ControlContentHorizontalAlignment::Right},
  };
  auto target = std::make_shared<Tapped>();
  // Black differs from the main colour, so the two facts checked below are separate: the stored
  // pixels stay black, and the colour comes in only when the template is drawn.
  auto image = ui::Image::imageWithColor(ui::Color::blackColor(), {22, 22});
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.isLeft ? "left " : "right ") + std::to_string(c.index));
    auto button = PXUtility::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
        std::nullopt, image, c.isLeft, target, &Tapped::clicked, c.index);
    EXPECT_EQ(button->imageEdgeInsets(), c.insets);
    EXPECT_EQ(button->contentHorizontalAlignment(), c.alignment);
    EXPECT_EQ(button->frame(), ui::RectMake(0, 0, 40, 40));  // no title: it keeps its size
    // Both states carry the template, so pressing the button does not bring back the picture's own
    // colour.
    for (ui::ControlState state : {ui::ControlState::Normal, ui::ControlState::Highlighted}) {
      auto shown = button->imageForState(state);
      ASSERT_TRUE(shown);
      EXPECT_EQ(shown->pixels(), image->pixels()) << "the package picture";
      EXPECT_EQ(shown->renderingMode(), ui::ImageRenderingMode::AlwaysTemplate) << "drawn in the tint";
    }
    EXPECT_EQ(button->imageView()->tintColor(), ui::Color(0, 122 / 255.0, 1, 1));
    EXPECT_TRUE(button->isExclusiveTouch());
  }
  auto titled = PXUtility::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::string("完成编辑并保存"), nullptr, false, target, &Tapped::clicked, 0);
  EXPECT_GT(titled->frame().width(), 40);  // sized to its title
  EXPECT_EQ(titled->titleForState(ui::ControlState::Normal), "完成编辑并保存");
  EXPECT_EQ(titled->titleLabel()->font()->pointSize(), 16);
  EXPECT_EQ(titled->titleLabel()->lineBreakMode(), ui::LineBreakMode::ByTruncatingMiddle);
  // The edition's main colour from the OEM configuration.
  EXPECT_EQ(titled->titleColorForState(ui::ControlState::Normal), ui::Color(0, 122 / 255.0, 1, 1));
  EXPECT_EQ(titled->tintColor(), ui::Color(0, 122 / 255.0, 1, 1));
  EXPECT_EQ(titled->titleColorForState(ui::ControlState::Disabled), ui::Color::colorWithWhite_alpha(0.8, 1));
  // The same target serves every button made here, but only the titled one is tapped, so a count
  // of 1 shows that its action runs once and that building buttons triggers nothing.
  titled->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_EQ(target->count, 1);
}

// A red back arrow on a button of the main colour 0000FF comes out blue,
// like the "确定" beside it: the picture is only a shape.
TEST_F(PXUtilityTest, TheButtonsPictureIsDrawnInTheMainColour) {
  writeOEMColour("0000FF");
  const ui::Color blue(0, 0, 1, 1);
  auto redArrow = ui::Image::imageWithColor(ui::Color(1, 0, 0, 1), {22, 22});
  struct Case {
    const char* name;
    std::optional<std::string> title;
    ui::ImagePtr image;
    // A lower limit, not an exact count: the insets shrink the 22 by 22 picture, and the ink of a
    // title depends on the shapes of its characters.
    int atLeast;  // pixels in the main colour
  } cases[] = {{"back arrow", std::nullopt, redArrow, 15 * 15}, {"确定", std::string("确定"), nullptr, 20}};
  auto target = std::make_shared<Tapped>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto button = PXUtility::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
        c.title, c.image, true, target, &Tapped::clicked, 0);
    // Layout has to run before the drawing, so that the picture and title have their places when
    // the button is rendered. Scale 1 makes one pixel per point, which the limits above rely on.
    button->layoutIfNeeded();
    auto picture = ui::renderView(*button, 1);
    ASSERT_TRUE(picture);
    const pictureink::Ink ink = pictureink::inkOf(*picture, blue);
    EXPECT_GE(ink.matching, c.atLeast);
    // The arrow starts out red, so a button that drew it unchanged would leave ink of another
    // colour here.
    EXPECT_EQ(ink.other, 0) << "nothing drawn in the picture's own colour";
  }
}

TEST_F(PXUtilityTest, AnUnreadableOEMColourGivesTheDefaultRed) {
  // Five characters are one too few for a colour, so the main colour cannot be read and the button
  // must supply its own.
  writeOEMColour("DD333");
  // The target is an empty pointer here; a button can be built without one.
  auto button = PXUtility::creatButtonOnNavigationTitle_Image_isLeft_target_action_index(
      std::string("OK"), nullptr, true, std::shared_ptr<Tapped>(), &Tapped::clicked, 0);
  ui::Color red = button->titleColorForState(ui::ControlState::Normal).value();
  // 221 / 255 and 51 / 255, the channels of DD3333.
  EXPECT_DOUBLE_EQ(red.red(), 0.8666666666666667);
  EXPECT_DOUBLE_EQ(red.green(), 0.2);
  EXPECT_DOUBLE_EQ(red.blue(), 0.2);
  EXPECT_EQ(red.alpha(), 1);
}

TEST_F(PXUtilityTest, OneColourImage) {
  ui::Color blue(0, 122 / 255.0, 1, 1);
  auto image = PXUtility::GetImageWithColor_andHeight(blue, 44);
  EXPECT_EQ(image->size(), (ui::Size{1, 44}));
  // Row 43 is the far end of the height asked for, so the colour must fill the picture and not
  // just its first row. The tolerance leaves room for rounding of 122 / 255 in the stored pixel.
  ui::Color pixel = image->colorAtPixel(0, 43);
  EXPECT_NEAR(pixel.blue(), 1, 0.01);
  EXPECT_NEAR(pixel.green(), 122 / 255.0, 0.01);
}

}  // namespace
