// The shared upload steps: the storage request an answer describes, the
// ETag of a part's answer, the parts table and its "partinfo", and the
// split of the completion answer.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/transfer/UploadSteps.h"
#include "platform/foundation/JSON.h"

namespace {

// Text that does not parse, or parses to something other than a dictionary, becomes an empty
// dictionary. A typo in a row's JSON therefore shows up as an answer that describes no request,
// not as a parse error.
ns::Dictionary uploadAnswerOf(const std::string& json) {
  auto parsed = ns::JSONSerialization::JSONObjectWithData_options_error(json);
  return parsed && parsed->isDictionary() ? parsed->dictionary() : ns::Dictionary{};
}

// One answer and the request expected from it. When formed is false the test checks nothing beyond
// the absence of a request, so the remaining fields of such a row are fillers.
struct StorageRequestCase {
  const char* name;
  std::string answer;
  std::uint64_t bodyLength;
  bool formed;
  // The rows pin three values: 0 for "POST", 2 for "PUT" and -1 for a method text that is not
  // recognised. "put" gives -1 because the match is case-sensitive, yet the request is still
  // formed.
  std::int64_t methodCode;
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  // Names that must be missing. The headers list proves presence alone, so an unwanted extra
  // header would pass unnoticed unless it is named here.
  std::vector<std::string> absentHeaders;
};

TEST(UploadStepsTest, StorageRequestOfAPartAnswer) {
  // In the first row both keys are present and the result is method 2 with the URL ending in /a,
  // so "authrequest" was not consulted. The Content-Length of "7" comes from the length argument,
  // as the answer carries none; the row with "Content-Length: 99" shows that the argument wins
  // over the answer as well.
  const std::vector<StorageRequestCase> cases = {
      {"authrequests wins over authrequest",
       R"({"authrequest":["POST","http://127.0.0.1/b"],"authrequests":{"x":["PUT","http://127.0.0.1/a","X-A: 1"]}})", 7,
       true, 2, "http://127.0.0.1/a", {{"X-A", "1"}, {"Content-Length", "7"}}, {}},
      {"only authrequest", R"({"authrequest":["POST","http://127.0.0.1/b","Content-Type: text/plain"]})", 0, true, 0,
       "http://127.0.0.1/b", {{"Content-Type", "text/plain"}, {"Content-Length", "0"}}, {}},
      {"a lower-case method keeps the default", R"({"authrequest":["put","http://127.0.0.1/c"]})", 3, true, -1,
       "http://127.0.0.1/c", {{"Content-Length", "3"}}, {}},
      {"a header with two separators is dropped",
       R"({"authrequest":["PUT","http://127.0.0.1/d","X-Two: a: b","X-One: c"]})", 1, true, 2, "http://127.0.0.1/d",
       {{"X-One", "c"}}, {"X-Two"}},
      {"the body's own Content-Length", R"({"authrequest":["PUT","http://127.0.0.1/e","Content-Length: 99"]})",
       4194304, true, 2, "http://127.0.0.1/e", {{"Content-Length", "4194304"}}, {}},
      {"a later header replaces an earlier one", R"({"authrequest":["PUT","http://127.0.0.1/f","X-A: 1","X-A: 2"]})",
       0, true, 2, "http://127.0.0.1/f", {{"X-A", "2"}}, {}},
      {"one element", R"({"authrequest":["PUT"]})", 0, false, 0, "", {}, {}},
      {"no description", R"({"docid":"x"})", 0, false, 0, "", {}, {}},
      {"authrequests without an array", R"({"authrequests":{"x":"PUT"}})", 0, false, 0, "", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto request = UploadSteps::partStorageRequest(uploadAnswerOf(c.answer), c.bodyLength);
    // A mismatch leaves the whole test, so later rows do not run. That keeps the code below from
    // reading an optional that holds nothing.
    ASSERT_EQ(request.has_value(), c.formed);
    if (!request) continue;
    EXPECT_EQ(request->methodCode, c.methodCode);
    EXPECT_EQ(request->url, c.url);
    for (const auto& [name, value] : c.headers) EXPECT_EQ(request->headFields.get(name).stringValue(), value) << name;
    for (const auto& name : c.absentHeaders) EXPECT_FALSE(request->headFields.contains(name)) << name;
  }
}

// The completion request ignores "authrequests" even when it comes first in the answer. Here the
// same answer would send a part to /a, but the completion goes to /done with method 0.
TEST(UploadStepsTest, CompletionTakesOnlyAuthrequest) {
  auto answer = uploadAnswerOf(
      R"({"authrequests":{"x":["PUT","http://127.0.0.1/a"]},"authrequest":["POST","http://127.0.0.1/done"]})");
  auto request = UploadSteps::completionStorageRequest(answer, 12);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->methodCode, 0);
  EXPECT_EQ(request->url, "http://127.0.0.1/done");
  EXPECT_EQ(request->headFields.get("Content-Length").stringValue(), "12");
  // There is no fallback: with "authrequests" alone no request is formed.
  EXPECT_FALSE(UploadSteps::completionStorageRequest(uploadAnswerOf(R"({"authrequests":{"x":["PUT","u"]}})"), 0));
}

TEST(UploadStepsTest, EtagInAnyCase) {
  // The header name is compared as a whole and without regard to case, so "X-ETag-Like" does not
  // count. Quotes in the value are kept as sent. When two spellings are present the row expects
  // "d4", the entry listed first, and not the value under the usual spelling.
  const std::vector<std::pair<ns::Dictionary, std::optional<std::string>>> cases = {
      {ns::Dictionary{{"ETag", ns::Value("\"a1\"")}}, "\"a1\""},
      {ns::Dictionary{{"etag", ns::Value("b2")}}, "b2"},
      {ns::Dictionary{{"Content-Type", ns::Value("x")}, {"ETAG", ns::Value("c3")}}, "c3"},
      {ns::Dictionary{{"eTaG", ns::Value("d4")}, {"ETag", ns::Value("later")}}, "d4"},
      {ns::Dictionary{{"Content-Type", ns::Value("x")}, {"X-ETag-Like", ns::Value("no")}}, std::nullopt},
  };
  for (const auto& [headers, expected] : cases) EXPECT_EQ(UploadSteps::etagOf(headers), expected);
}

// Two parts of 4194304 bytes and one of 2097152 make 10485760 bytes, which is ten mebibytes.
TEST(UploadStepsTest, PartinfoOfTenMebibytes) {
  ns::Dictionary table;
  // Parts may arrive in any order after a resume; "partinfo" numbers them.
  UploadSteps::recordPart(table, 3, "\"c\"", 2097152);
  UploadSteps::recordPart(table, 1, "\"a\"", 4194304);
  // A part whose answer had no ETag still takes its place in the table. It appears in "partinfo"
  // with an empty string and its size, so the numbering has no gap.
  UploadSteps::recordPart(table, 2, std::nullopt, 4194304);
  const std::string info = ns::JSONSerialization::stringWithJSONObject_options(
                               ns::Value(UploadSteps::partinfo(table)))
                               .value_or("");
  // Comparing the exact text fixes three things at once: ascending part numbers, the pair order of
  // ETag then size, and the escaping of the quotes that belong to the ETag.
  EXPECT_EQ(info, R"({"1":["\"a\"",4194304],"2":["",4194304],"3":["\"c\"",2097152]})");
}

// Twelve parts are the point here, since numeric and text order differ from 10 on. Sorted as text
// the names would run 1, 10, 11, 12, 2 and so on, which puts "7" at index 9 and "9" at the end,
// where the checks expect "10" and "12".
TEST(UploadStepsTest, PartinfoCountsNumbersNotTexts) {
  ns::Dictionary table;
  // Parts go in from 12 down to 1, so the ascending order cannot come from the order of recording.
  // The unsigned counter stops when it reaches 0 and never wraps.
  for (std::uint64_t n = 12; n >= 1; --n) UploadSteps::recordPart(table, n, "e" + std::to_string(n), 1);
  std::vector<std::string> order;
  for (const auto& [name, value] : UploadSteps::partinfo(table)) order.push_back(name);
  ASSERT_EQ(order.size(), 12u);
  EXPECT_EQ(order.front(), "1");
  EXPECT_EQ(order[9], "10");
  EXPECT_EQ(order.back(), "12");
  auto back = UploadSteps::tableFromText(UploadSteps::tableText(table));
  ASSERT_TRUE(back);
  // Element 0 of a part's entry is its ETag, so part 10 must come back with "e10".
  EXPECT_EQ(back->get("10").array().at(0).stringValue(), "e10");
  EXPECT_FALSE(UploadSteps::tableFromText("not json"));
}

// A table's text reads back as that table, and any other text as what it
// says, whichever table was written last.
TEST(UploadStepsTest, ATableTextReadsBackAsWhatItSays) {
  // Builds parts 1 to n with tags such as "a1", "a2" and "a3". Different tag letters give tables
  // that share part numbers and sizes but no ETag.
  auto tableOf = [](std::uint64_t parts, const std::string& tag) {
    ns::Dictionary table;
    for (std::uint64_t n = 1; n <= parts; ++n) UploadSteps::recordPart(table, n, tag + std::to_string(n), 4194304);
    return table;
  };
  const ns::Dictionary first = tableOf(3, "a");
  const ns::Dictionary second = tableOf(4, "b");
  const std::string firstText = UploadSteps::tableText(first);
  const std::string secondText = UploadSteps::tableText(second);
  ASSERT_NE(firstText, secondText);
  std::string edited = secondText;
  // "b4" occurs in the text because the second table has four parts tagged "b". The replacement
  // has the same length, so the edited text differs from the last written one in content but not
  // in size.
  edited.replace(edited.find("b4"), 2, "c4");
  // The expected table is built by recording part 4 again, which replaces its earlier entry. It
  // does not come from reading the edited text, so the two sides stay independent.
  ns::Dictionary editedTable = second;
  UploadSteps::recordPart(editedTable, 4, "c4", 4194304);
  struct ReadCase {
    const char* name;
    std::string text;
    // No table means that the text must be refused. Cutting the last character removes the closing
    // brace, which leaves invalid JSON.
    std::optional<ns::Dictionary> table;
  };
  const std::vector<ReadCase> cases = {
      {"the last text written", secondText, second},
      {"an earlier text", firstText, first},
      {"the last text with one part changed", edited, editedTable},
      {"the last text cut short", secondText.substr(0, secondText.size() - 1), std::nullopt},
      {"an empty table", "{}", ns::Dictionary{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Written again before each read: the last text is the second table's.
    ASSERT_EQ(UploadSteps::tableText(second), secondText);
    const auto read = UploadSteps::tableFromText(c.text);
    ASSERT_EQ(read.has_value(), c.table.has_value());
    if (read) {
      EXPECT_TRUE(*read == *c.table);
    }
  }
}

TEST(UploadStepsTest, CompletionAnswerSplit) {
  const std::string json = R"({"authrequest":["POST","http://127.0.0.1/done","Content-Type: application/xml"]})";
  struct SplitCase {
    const char* name;
    std::string answer;
    bool splits;
    std::string body;
  };
  // An answer is a boundary line, the body lines, the boundary again, the JSON line and a closing
  // line. The line break before the second boundary is not part of the body, and "x--b1y" stays in
  // the body because the boundary must fill a whole line.
  const std::vector<SplitCase> cases = {
      {"line feeds", "--b1\n<Parts>\n<Part>1</Part>\n</Parts>\n--b1\n" + json + "\n--b1--", true,
       "<Parts>\n<Part>1</Part>\n</Parts>"},
      {"carriage returns", "--b1\r\n<P/>\r\n--b1\r\n" + json + "\r\n--b1--\r\n", true, "<P/>"},
      {"the boundary inside a body line", "--b1\nx--b1y\n--b1\n" + json + "\n--b1--", true, "x--b1y"},
      {"no second boundary", "--b1\n<P/>\n" + json + "\n--b1--", false, ""},
      {"no JSON before the last line", "--b1\n<P/>\n--b1\nnot json\n--b1--", false, ""},
      {"empty", "", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto split = UploadSteps::splitCompletionAnswer(ns::Data(c.answer.begin(), c.answer.end()));
    ASSERT_EQ(split.has_value(), c.splits);
    if (!split) continue;
    EXPECT_EQ(std::string(split->body.begin(), split->body.end()), c.body);
    // Element 0 of the description is the method and element 1 the URL.
    EXPECT_EQ(split->object.get("authrequest").array().at(1).stringValue(), "http://127.0.0.1/done");
  }
}

// The JSON is the line before the last one: an answer that ends with the
// JSON line's own line break has an empty last line after it.
TEST(UploadStepsTest, ACompletionAnswerMayEndWithItsJSONLine) {
  const std::string json = R"({"authrequest":["POST","http://127.0.0.1/done","Content-Type: application/xml"]})";
  struct SplitCase {
    const char* name;
    std::string answer;
  };
  // The first answer splits at its line feeds into "--b1", "<Parts/>", "--b1", the JSON and an
  // empty piece, so the JSON is next to last. In the third the break after "--b1--" adds one more
  // empty piece, which must not push the JSON out of its place.
  const std::vector<SplitCase> cases = {
      {"line feeds", "--b1\n<Parts/>\n--b1\n" + json + "\n"},
      {"carriage returns", "--b1\r\n<Parts/>\r\n--b1\r\n" + json + "\r\n"},
      {"a closing line with its line break", "--b1\n<Parts/>\n--b1\n" + json + "\n--b1--\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto split = UploadSteps::splitCompletionAnswer(ns::Data(c.answer.begin(), c.answer.end()));
    ASSERT_TRUE(split);
    EXPECT_EQ(std::string(split->body.begin(), split->body.end()), "<Parts/>");
    EXPECT_EQ(split->object.get("authrequest").array().at(1).stringValue(), "http://127.0.0.1/done");
  }
}

TEST(UploadStepsTest, StepBodiesAndEditedRev) {
  EXPECT_TRUE(UploadSteps::sendsEditedRev(UploadSteps::kInitMultiUpload));
  EXPECT_TRUE(UploadSteps::sendsEditedRev(UploadSteps::kEndUpload));
  // Of the steps listed here, the first and the last carry the edited rev and the ones between do
  // not.
  for (auto step : {UploadSteps::kPartMinSize, UploadSteps::kUploadPart, UploadSteps::kCompleteUpload})
    EXPECT_FALSE(UploadSteps::sendsEditedRev(step)) << step;
  auto part = UploadSteps::uploadPartBody("d", "r", "u", 10, "127.0.0.1", true);
  EXPECT_EQ(part.get("parts").stringValue(), "10");
  EXPECT_EQ(part.get("usehttps").integerValue(), 1);
  auto init = UploadSteps::initMultiUploadBody("", 5, "a.txt", 1578385800000000, "h");
  // The caller does not pass "ondup"; the body builder sets it to 2 itself.
  EXPECT_EQ(init.get("ondup").integerValue(), 2);
  // This value needs more than 32 bits, so it must stay a 64-bit integer on its way into the body
  // and back.
  EXPECT_EQ(init.get("client_mtime").integerValue(), 1578385800000000);
  for (long status : {200L, 201L}) EXPECT_TRUE(UploadSteps::isSuccessStatus(status));
  // Success is 200 or 201 and not the whole 2xx range: 204 counts as a failure, and so does 0.
  for (long status : {0L, 204L, 403L, 500L}) EXPECT_FALSE(UploadSteps::isSuccessStatus(status));
}

}  // namespace
