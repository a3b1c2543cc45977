// The download's generation-free steps: the ticket body and its "savename",
// the ticket answer and its storage request, the cache file's limits and
// extension, and whether kept resume state may serve a new storage URL.
#include <gtest/gtest.h>

#include <string>

#include "common/helpers/NSString+KivelaLength.h"
#include "common/transfer/DownloadSteps.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/URLSessionCore.h"

namespace {

using namespace DownloadSteps;

std::string repeatedText(const std::string& unit, std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += unit;
  return s;
}

ns::Data jsonOf(const ns::Dictionary& object) {
  return *ns::JSONSerialization::dataWithJSONObject_options_error(ns::Value(object));
}

TEST(DownloadTicketTest, SaveNameOnlyForNamesLongerThanSixtyUnitsWidenedToWholeCharacters) {
  struct Case {
    std::string name;
    std::optional<std::string> saveName;
  };
  const std::string sixty = repeatedText("a", 56) + ".txt";
  const std::string sixtyOne = repeatedText("b", 57) + ".docx";
  // Unit 59 is the first half of a surrogate pair: the cut keeps the pair.
  const std::string pairAtCut = repeatedText("c", 58) + "\xF0\x9F\x98\x80" + repeatedText("d", 10);
  // An "e" with a combining accent across the cut stays whole.
  const std::string markAtCut = repeatedText("e", 58) + "e\xCC\x81" + repeatedText("f", 10);
  const Case cases[] = {
      {"", std::nullopt},
      {sixty, std::nullopt},
      {sixtyOne, repeatedText("b", 57) + ".d"},
      {pairAtCut, repeatedText("c", 58) + "\xF0\x9F\x98\x80"},
      {markAtCut, repeatedText("e", 58) + "e\xCC\x81"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(saveName(c.name), c.saveName);
    const ns::Dictionary body = ticketBody("gns://A/B", c.name, "127.0.0.1", true);
    EXPECT_EQ(body.contains("savename"), c.saveName.has_value());
    if (c.saveName) {
      EXPECT_EQ(body.get("savename").stringValue(), *c.saveName);
    }
  }
  EXPECT_EQ(ns::utf16Length(*saveName(sixtyOne)), kSaveNameUnits);
}

TEST(DownloadTicketTest, BodyNamesTheDocumentTheQueryAuthorisationAndTheServer) {
  const ns::Dictionary secure = ticketBody("gns://A/B", "a.txt", "files.example", true);
  EXPECT_EQ(secure.get("docid").stringValue(), "gns://A/B");
  EXPECT_EQ(secure.get("authtype").stringValue(), "QUERY_STRING");
  EXPECT_EQ(secure.get("reqhost").stringValue(), "files.example");
  EXPECT_EQ(secure.get("usehttps").integerValue(), 1);
  EXPECT_TRUE(secure.get("usehttps").isInteger());
  EXPECT_EQ(ticketBody("gns://A/B", "a.txt", "h", false).get("usehttps").integerValue(), 0);
}

TEST(DownloadTicketTest, StopCodesOfTheTwoStages) {
  struct Case {
    std::int64_t code;
    bool stopsTicket;
    bool stopsWatermark;
  };
  const Case cases[] = {{401001, true, true},  {401009, true, true},   {401010, true, true},
                        {401011, true, true},  {401031, true, true},   {401033, true, true},
                        {404027, true, false}, {403002, false, false}, {500001, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const ns::Data body = jsonOf({{"errcode", c.code}, {"errmsg", "x"}});
    EXPECT_EQ(stopCodeOf(body, ticketStopCodes()).has_value(), c.stopsTicket);
    EXPECT_EQ(stopCodeOf(body, watermarkStopCodes()).has_value(), c.stopsWatermark);
  }
  EXPECT_FALSE(stopCodeOf(std::nullopt, ticketStopCodes()));
  EXPECT_FALSE(stopCodeOf(ns::Data{'<', 'h'}, ticketStopCodes()));
}

TEST(DownloadTicketTest, AnswerNeedsAnObjectWithMethodAndURL) {
  const std::string url = "https://127.0.0.1:9029/b/o?AWSAccessKeyId=k&Expires=1900000000&Signature=s";
  const ns::Data good = jsonOf({{"authrequest", ns::Array{"GET", url, "x-amz-date: Tue", "Range: a: b", "Broken"}},
                                {"need_watermark", 1},
                                {"size", 1234567890123LL},
                                {"name", "r.docx"},
                                {"rev", "R2"}});
  auto answer = parseTicketAnswer(good);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->storage.methodCode, 1);
  EXPECT_EQ(answer->storage.url, url);
  // The header line with a second ": " and the one without are passed over.
  EXPECT_EQ(answer->storage.headFields.size(), 1u);
  EXPECT_EQ(answer->storage.headFields.get("x-amz-date").stringValue(), "Tue");
  EXPECT_EQ(answer->needWatermark, 1);
  EXPECT_EQ(answer->size, 1234567890123LL);
  EXPECT_EQ(answer->name, "r.docx");
  EXPECT_EQ(answer->rev, "R2");

  const std::optional<ns::Data> failedStages[] = {
      std::nullopt,
      ns::Data{},
      ns::Data{'[', ']'},
      ns::Data{'n', 'o', 't'},
      jsonOf({{"size", 3}}),
      jsonOf({{"authrequest", ns::Array{"GET"}}}),
      jsonOf({{"authrequest", "GET https://x"}}),
      jsonOf({{"authrequest", ns::Array{1, 2}}}),
  };
  for (const auto& body : failedStages) EXPECT_FALSE(parseTicketAnswer(body));
}

TEST(DownloadTicketTest, MethodCodesOfTheStorageRequest) {
  EXPECT_EQ(StorageRequests::methodCodeOf("PUT"), 2);
  EXPECT_EQ(StorageRequests::methodCodeOf("POST"), 0);
  EXPECT_EQ(StorageRequests::methodCodeOf("GET"), 1);
  EXPECT_EQ(StorageRequests::methodCodeOf("get"), -1);
  EXPECT_EQ(StorageRequests::methodCodeOf("HEAD"), -1);
}

TEST(DownloadTicketTest, WatermarkAnswerAgainstTheRecordsCacheType) {
  struct Case {
    std::optional<std::int64_t> needWatermark;
    std::int64_t cacheType;
    bool keeps;
    std::int64_t newCacheType;
  };
  const Case cases[] = {
      {std::nullopt, 0, true, 0}, {std::nullopt, 1, true, 0}, {0, 0, true, 0},
      {0, 1, false, 0},           {1, 0, false, 1},           {1, 1, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.needWatermark.value_or(-1) * 10 + c.cacheType);
    EXPECT_EQ(keepsCachedCopy(c.needWatermark, c.cacheType), c.keeps);
    EXPECT_EQ(cacheTypeFor(c.needWatermark), c.newCacheType);
  }
}

TEST(DownloadCacheFileTest, PathLimitCountsIdeographsThreeAndNameLimitCountsUnits) {
  const std::string root = "/h/";
  struct Case {
    std::string path;
    std::string name;
    std::optional<std::string> failure;
  };
  const std::string name255 = repeatedText("n", 251) + ".txt";
  const std::string name256 = repeatedText("n", 252) + ".txt";
  const Case cases[] = {
      {root + repeatedText("p", 1016 - root.size()), "a.txt", std::nullopt},
      {root + repeatedText("p", 1017 - root.size()), "a.txt", std::string(kPathTooLongText)},
      // 1014 = 338 ideographs of 3; with the root's 3 the path counts 1017.
      {root + repeatedText("\xE6\x96\x87", 337) + "ab", "a.txt", std::nullopt},
      {root + repeatedText("\xE6\x96\x87", 338), "a.txt", std::string(kPathTooLongText)},
      {root + "x", name255, std::nullopt},
      {root + "x", name256, std::string(kNameTooLongText)},
      // The path's limit is told first.
      {root + repeatedText("p", 1017 - root.size()), name256, std::string(kPathTooLongText)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.size());
    EXPECT_EQ(cacheLimitFailure(c.path, c.name), c.failure);
  }
  EXPECT_EQ(charactorNumber(root + repeatedText("\xE6\x96\x87", 337) + "ab"), 1016u);
}

TEST(DownloadCacheFileTest, ExtensionRules) {
  struct Case {
    std::string cachePath;
    std::int64_t cacheType;
    std::string name;
    std::optional<std::string> rewritten;
  };
  const Case cases[] = {
      {"A/downloadCache/r.docx", 1, "r.docx", "A/downloadCache/r.pdf"},
      {"A/downloadCache/r.PDF", 1, "r.docx", std::nullopt},
      {"A/downloadCache/r.pdf", 1, "r.pdf", std::nullopt},
      {"A/downloadCache/r", 1, "r", "A/downloadCache/r.pdf"},
      {"A/downloadCache/r.docx", 0, "r.docx", std::nullopt},
      {"A/downloadCache/r.pdf", 0, "r.docx", "A/downloadCache/r.docx"},
      // Only the path's extension is lowered: the name's is kept as written.
      {"A/downloadCache/Report.DOCX", 0, "Report.DOCX", "A/downloadCache/Report.DOCX"},
      {"A/downloadCache/Report.docx", 0, "Report.DOCX", "A/downloadCache/Report.DOCX"},
      {"A/downloadCache/notes.txt", 0, "notes", "A/downloadCache/notes"},
      {"A.b/downloadCache/notes", 0, "notes.md", "A.b/downloadCache/notes.md"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cachePath + " " + c.name);
    EXPECT_EQ(rewrittenCachePath(c.cachePath, c.cacheType, c.name), c.rewritten);
  }
}

class DownloadResumeDecisionTest : public testing::Test {
 protected:
  static constexpr std::int64_t kNow = 1800000000;

  static std::string storageURL(const std::string& expires, const std::string& signature = "s1") {
    return "https://127.0.0.1:9029/bucket/obj?AWSAccessKeyId=k&Expires=" + expires + "&Signature=" + signature;
  }
  static ns::Data platformResumeData(const std::string& url, const std::string& tempName = "CFNetworkDownload_1.tmp") {
    ns::detail::ResumeInfo info;
    info.url = url;
    info.tempFileName = tempName;
    info.bytesReceived = 4096;
    info.etag = "\"e1\"";
    return ns::detail::encodeResumeData(info);
  }
  static std::optional<std::string> anyPlace(const std::string& name) { return "/tmp/" + name; }
};

TEST_F(DownloadResumeDecisionTest, StoredURLServesWhileItsExpiryLiesTenSecondsAhead) {
  struct Case {
    std::string stored;
    std::string fresh;
    bool serves;
  };
  const std::string later = storageURL(std::to_string(kNow + 500), "s2");
  const Case cases[] = {
      {storageURL(std::to_string(kNow + 10)), later, true},
      {storageURL(std::to_string(kNow + 9)), later, false},
      {storageURL(std::to_string(kNow - 100)), later, false},
      {storageURL("soon"), later, false},
      // The same URL is not looked at, expired or not.
      {storageURL(std::to_string(kNow - 100)), storageURL(std::to_string(kNow - 100)), true},
      // Without an expiry the stored URL serves.
      {"https://127.0.0.1:9029/bucket/obj?a=1", later, true},
      // The expiry is read wherever it stands in the query.
      {"https://127.0.0.1:9029/o?Expires=" + std::to_string(kNow + 60) + "&Signature=x", later, true},
      // Every expiry part counts.
      {storageURL(std::to_string(kNow + 60)) + "&X-Expires=" + std::to_string(kNow + 1), later, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(storedURLServes(c.stored, c.fresh, kNow), c.serves);
    const auto data = usableResumeData(platformResumeData(c.stored), c.fresh, kNow, anyPlace);
    EXPECT_EQ(data.has_value(), c.serves);
  }
}

TEST_F(DownloadResumeDecisionTest, UsableDataKeepsThePlatformsStateAndDropsTheByteRange) {
  const std::string url = storageURL(std::to_string(kNow + 60));
  auto list = ns::PropertyList::propertyListWithData(
      std::span<const std::uint8_t>(platformResumeData(url).data(), platformResumeData(url).size()));
  ASSERT_TRUE(list && list->isDictionary());
  ns::Dictionary withRange = list->dictionary();
  withRange.set("NSURLSessionResumeByteRange", "bytes=0-");
  const ns::Data content = *ns::PropertyList::dataWithPropertyList_format(ns::Value(withRange), ns::PropertyListFormat::XML);

  std::string askedFor;
  auto data = usableResumeData(content, storageURL(std::to_string(kNow + 900), "s9"), kNow,
                               [&](const std::string& name) -> std::optional<std::string> {
                                 askedFor = name;
                                 return "/tmp/" + name;
                               });
  ASSERT_TRUE(data);
  EXPECT_EQ(askedFor, "CFNetworkDownload_1.tmp");
  auto info = ns::detail::parseResumeData(*data);
  ASSERT_TRUE(info);
  // The stored URL goes on, with its validator and byte count.
  EXPECT_EQ(info->url, url);
  EXPECT_EQ(info->bytesReceived, 4096);
  EXPECT_EQ(info->etag, "\"e1\"");
  auto back = ns::PropertyList::propertyListWithData(std::span<const std::uint8_t>(data->data(), data->size()));
  EXPECT_FALSE(back->dictionary().contains("NSURLSessionResumeByteRange"));
}

TEST_F(DownloadResumeDecisionTest, WithoutPartialFileOrPropertyListTheDownloadStartsFresh) {
  const std::string url = storageURL(std::to_string(kNow + 60));
  EXPECT_FALSE(usableResumeData(platformResumeData(url, ""), url, kNow, anyPlace));
  // Without the address it was made for there is nothing to go on from.
  EXPECT_FALSE(usableResumeData(platformResumeData(""), url, kNow, anyPlace));
  EXPECT_FALSE(usableResumeData(platformResumeData(url), url, kNow,
                                [](const std::string&) -> std::optional<std::string> { return std::nullopt; }));
  const std::string document = "%PDF-1.7 a finished document";
  EXPECT_FALSE(usableResumeData(ns::Data(document.begin(), document.end()), url, kNow, anyPlace));
  EXPECT_TRUE(usableResumeData(platformResumeData(url), url, kNow, anyPlace));
}

}  // namespace
