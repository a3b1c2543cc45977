// The store's small shared helpers: versions, the server version of an
// answer, the internal-link prefix, the customer edition's address rewrite,
// tolerant JSON, the recycle bin's sort way, the throttle on the virtual
// clock, file sizes and the application's information.
#include <gtest/gtest.h>

#include <fstream>

#include "newgen/store/PXDData.h"
#include "tests/newgen/data/StoreFixture.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TempDir.h"

namespace {

class Helpers : public StoreTest {};

TEST_F(Helpers, AVersionIsAtLeastTheOtherUpToTheShorterOnesLastPart) {
  struct Case {
    const char* first;
    const char* second;
    bool expected;
  };
  // Parts are compared as numbers, and hyphens separate parts just as dots do. 6.0 against 6.0.7
  // stops after two equal parts and counts as at least as new. 6.0.10 beats 6.0.7 because 10 is
  // above 7, although as text it would sort before it. The last two rows differ only in the final
  // build part, 5571 against 5570.
  for (Case c : {Case{"6.0.7", "6.0.7", true}, Case{"6.0", "6.0.7", true}, Case{"6.0.7.1", "6.0.7", true},
                 Case{"6.0.6", "6.0.7", false}, Case{"6.1", "6.0.7", true}, Case{"6.0.10-20200101-1000", "6.0.7", true},
                 Case{"5.0.12-20170413-5571", "5.0.12-20170413-5571", true},
                 Case{"5.0.12-20170413-5570", "5.0.12-20170413-5571", false}}) {
    SCOPED_TRACE(std::string(c.first) + " vs " + c.second);
    EXPECT_EQ(PXDData::compareVersionIsBiggerFirstNumBer_SecondNumber(std::string(c.first), std::string(c.second)),
              c.expected);
  }
  EXPECT_EQ(PXDData::formattServerVersion(ns::Dictionary{{"server_version", "6.0.7"}}), "6.0.7");
  EXPECT_FALSE(PXDData::formattServerVersion(ns::Dictionary{{"https", true}}));
  // No answer at all is treated like an answer without the version key.
  EXPECT_FALSE(PXDData::formattServerVersion(std::nullopt));
}

TEST_F(Helpers, TheInternalLinkPrefixComesFromTheServerThenTheBuild) {
  store_->setServerConfigDic(ns::Dictionary{{"internal_link_prefix", "https://x/link/"}});
  EXPECT_EQ(PXDData::makeInternalLinkPrefix(), "https://x/link/");
  // The package's OEM configuration has no prefix.
  store_->setServerConfigDic(ns::Dictionary{{"server_version", "6.0.7"}});
  EXPECT_EQ(PXDData::makeInternalLinkPrefix(), "");
  store_->setServerConfigDic(std::nullopt);
  EXPECT_EQ(PXDData::makeInternalLinkPrefix(), "");
}

TEST_F(Helpers, TheCustomerEditionPutsItsAddressAndMarkInPlaceOfTheHost) {
  store_->setCertifyCustomerMessageDic(ns::Dictionary{{"ip", "10.1.2.3"}, {"CertifyMark", "cm-"}});
  EXPECT_EQ(PXDData::modifyKestroUrl("https://host.example.test:9999/api/x?a=1"), "https://10.1.2.3:cm-9999/api/x?a=1");
  EXPECT_EQ(PXDData::modifyKestroUrl("http://host.example.test:9124/"), "http://10.1.2.3:cm-9124/");
  // An address without an explicit port gives no result, not the unchanged address, so callers
  // must handle the empty optional.
  EXPECT_FALSE(PXDData::modifyKestroUrl("https://host.example.test/api/x"));
  EXPECT_FALSE(PXDData::modifyKestroUrl(""));
}

TEST_F(Helpers, JSONFromTextOrBytesAndNothingForWhatDoesNotParse) {
  auto fromText = PXDData::jsonFormatFromJsonData(ns::Value(std::string("{\"a\":[1,2]}")));
  ASSERT_TRUE(fromText && fromText->isDictionary());
  EXPECT_EQ(fromText->dictionary().get("a").array().size(), 2u);
  const std::string raw = "[\"文\"]";
  // The same parser takes raw UTF-8 bytes, and the multi-byte character has to come through whole.
  auto fromBytes = PXDData::jsonFormatFromJsonData(ns::Value(ns::Data(raw.begin(), raw.end())));
  ASSERT_TRUE(fromBytes && fromBytes->isArray());
  EXPECT_EQ(fromBytes->array().at(0).stringValue(), "文");
  EXPECT_FALSE(PXDData::jsonFormatFromJsonData(ns::Value(std::string("{not json"))));
  EXPECT_FALSE(PXDData::jsonFormatFromJsonData(ns::Value()));
}

TEST_F(Helpers, TheRecycleSortWayIsKeptAsZeroOrOne) {
  auto defaults = ns::UserDefaults::standardUserDefaults();
  // With nothing saved yet the answer is time, so this line has to run before the first save
  // below.
  EXPECT_EQ(PXDData::getRecycleSortWayFromNative(), "time");
  struct Case {
    const char* saved;
    const char* stored;
    const char* read;
  };
  // Only name is stored as 1. Any other text is stored as 0, so size is not rejected but reads
  // back as time.
  for (Case c : {Case{"name", "1", "name"}, Case{"time", "0", "time"}, Case{"size", "0", "time"}, Case{"", "0", "time"}}) {
    SCOPED_TRACE(c.saved);
    PXDData::saveRecycleSortWayToNative(c.saved);
    EXPECT_EQ(defaults->objectForKey("recycleSortMethod").stringValue(), c.stored);
    EXPECT_EQ(PXDData::getRecycleSortWayFromNative(), c.read);
  }
}

// Advancing the clock only makes delayed work due; draining the main run loop then runs it. Both
// steps are needed before events can be checked.
void wait(double seconds) {
  ns::Clock::advance(seconds);
  ns::RunLoop::main().drain();
}

TEST_F(Helpers, TheThrottleLetsTheLastCallOfABurstFinish) {
  std::vector<std::string> events;
  // The callbacks hold events by reference and run later, so each test waits for the last of them
  // before the vector goes out of scope.
  auto call = [&](int n) {
    PXDData::performDurationTime_useFirst_Completion_callBack(
        1, false, [&events, n] { events.push_back("done " + std::to_string(n)); },
        [&events, n] { events.push_back("gave way " + std::to_string(n)); });
  };
  call(1);
  wait(0.3);
  call(2);
  wait(0.3);
  call(3);
  // The calls come at 0, 0.3 and 0.6 seconds with a window of 1. At 1.5 the first two have given
  // way, but the third is not due until 1.6, which the next wait reaches.
  wait(0.9);
  EXPECT_EQ(events, (std::vector<std::string>{"gave way 1", "gave way 2"}));
  wait(0.1);
  EXPECT_EQ(events, (std::vector<std::string>{"gave way 1", "gave way 2", "done 3"}));
}

TEST_F(Helpers, OfCallsInTheSameInstantOnlyTheLastFinishes) {
  std::vector<std::string> events;
  // All three calls see the same clock time, so comparing times alone could not tell which came
  // last; the order of the calls has to decide.
  for (int n = 1; n <= 3; ++n)
    PXDData::performDurationTime_useFirst_Completion_callBack(
        1, false, [&events, n] { events.push_back("done " + std::to_string(n)); },
        [&events, n] { events.push_back("gave way " + std::to_string(n)); });
  wait(1);
  EXPECT_EQ(events, (std::vector<std::string>{"gave way 1", "gave way 2", "done 3"}));
}

TEST_F(Helpers, TheThrottleLetsTheFirstCallOfABurstFinish) {
  std::vector<std::string> events;
  auto call = [&](int n) {
    PXDData::performDurationTime_useFirst_Completion_callBack(
        1, true, [&events, n] { events.push_back("done " + std::to_string(n)); },
        [&events, n] { events.push_back("gave way " + std::to_string(n)); });
  };
  // Right after a launch: both stamps are 0 and the clock has hardly moved.
  PXDData::sharedInstance()->setFirstHandleTime(0);
  PXDData::sharedInstance()->setLatestHandleTime(0);
  call(1);
  wait(0.5);
  // With useFirst set, a call inside the window gives way at once, while the accepted one still
  // finishes only when its second is over. That is why "gave way 2" comes before "done 1".
  call(2);
  EXPECT_EQ(events, (std::vector<std::string>{"gave way 2"}));
  wait(0.5);
  EXPECT_EQ(events, (std::vector<std::string>{"gave way 2", "done 1"}));
  // A call after the window is accepted again.
  call(3);
  // The third call is made at exactly 1 second, so the end of the window already counts as outside
  // it. It finishes at 2 seconds.
  wait(1);
  EXPECT_EQ(events, (std::vector<std::string>{"gave way 2", "done 1", "done 3"}));
}

TEST_F(Helpers, FileSizesAndApplicationInformation) {
  corvane::test::TempDir dir;
  // The temporary stream is closed at the end of this statement, so the five bytes are in the file
  // before its size is read.
  std::ofstream(dir.file("five.bin")) << "12345";
  EXPECT_EQ(PXDData::getFileSize(dir.file("five.bin")), 5);
  // A folder and a missing path both give 0, so a size of 0 does not show that a file exists.
  EXPECT_EQ(PXDData::getFileSize(dir.path()), 0);
  EXPECT_EQ(PXDData::getFileSize(dir.file("missing")), 0);
  EXPECT_EQ(PXDData::getAppInfoWithKey("CFBundleIdentifier").stringValue(), "com.corvane.client");
  EXPECT_TRUE(PXDData::getAppInfoWithKey("NoSuchKey").isNil());
}

}  // namespace
