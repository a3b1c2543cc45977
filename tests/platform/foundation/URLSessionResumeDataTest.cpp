// Resume data handed to a download task comes back from files another run,
// another program or a damaged disk left: what cannot be read as resume
// data is none at all. The task fails at its start, before any request goes
// out, and nothing ends the process.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/foundation/File.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URLSessionCore.h"
#include "tests/platform/foundation/URLLoadingTestSupport.h"
#include "tests/support/HostilePlists.h"
#include "tests/support/RefusedPort.h"

using namespace urltest;

namespace {

using corvane::test::binaryPlistOfTexts;
using corvane::test::RefusedPort;

std::string xmlOf(const ns::Dictionary& dict) {
  auto data = ns::PropertyList::dataWithPropertyList_format(ns::Value(dict), ns::PropertyListFormat::XML);
  return data ? std::string(data->begin(), data->end()) : std::string();
}

}  // namespace

TEST(URLSessionResumeDataTest, DamagedResumeDataIsNoneAndTheTaskFailsBeforeSending) {
  const RefusedPort refused;
  const std::string url = "http://127.0.0.1:" + std::to_string(refused.port()) + "/files/doc.bin";
  ns::detail::ResumeInfo info;
  info.url = url;
  info.tempFileName = "download-partial.tmp";
  info.bytesReceived = 4096;
  info.etag = "\"e1\"";
  // The partial file is there: only what the data says stops the resume.
  const std::string partial = ns::Sandbox::temporaryDirectory() + "/" + info.tempFileName;
  std::filesystem::create_directories(ns::Sandbox::temporaryDirectory());
  ASSERT_TRUE(ns::File::writeAtomically(partial, std::string(4096, 'x')));
  const auto version = ns::File::ownFileVersion(partial);
  ASSERT_TRUE(version);
  info.partial = ns::detail::PartialIdentity{version->device, version->inode, version->size, version->modifiedNanos};
  const ns::Data whole = ns::detail::encodeResumeData(info);
  ASSERT_TRUE(ns::detail::parseResumeData(whole)) << "the whole data reads";
  auto good = ns::PropertyList::propertyListWithData(std::span<const std::uint8_t>(whole.data(), whole.size()));
  ASSERT_TRUE(good && good->isDictionary());
  auto with = [&](const char* key, ns::Value v) {
    ns::Dictionary d = good->dictionary();
    d.set(key, std::move(v));
    return xmlOf(d);
  };

  struct Case {
    const char* what;
    std::string data;
  };
  const std::string text(whole.begin(), whole.end());
  const Case cases[] = {
      {"whole", text},
      {"a text holding U+0000 (binary)",
       binaryPlistOfTexts({{"NSURLSessionDownloadURL", url + std::string(1, '\0') + "/more"},
                         {"NSURLSessionResumeInfoTempFileName", "download-partial.tmp"},
                         {"ResumeEntityTag", "\"e1\""}})},
      {"a validator holding U+0000 (binary)",
       binaryPlistOfTexts({{"NSURLSessionDownloadURL", url},
                         {"NSURLSessionResumeInfoTempFileName", "download-partial.tmp"},
                         {"ResumeEntityTag", std::string("\"e1") + '\0' + "\""}})},
      {"a text holding U+0000 (XML reference)",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>NSURLSessionDownloadURL</key>"
       "<string>" + url + "&#0;</string><key>NSURLSessionResumeInfoTempFileName</key><string>download-partial.tmp</string>"
       "<key>ResumeEntityTag</key><string>e1</string></dict></plist>"},
      {"cut short", text.substr(0, text.size() / 2)},
      {"the address a number", with("NSURLSessionDownloadURL", ns::Value(7LL))},
      {"the partial file's name a list", with("NSURLSessionResumeInfoTempFileName", ns::Value(ns::Array{ns::Value("a")}))},
      {"the validator a number", with("ResumeEntityTag", ns::Value(1LL))},
      {"the byte count negative", with("NSURLSessionResumeBytesReceived", ns::Value(-5LL))},
      {"no dictionary", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>"},
  };
  auto session = ns::URLSession::sessionWithConfiguration(ns::URLSessionConfiguration::defaultSessionConfiguration());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ns::Data data = bytesOf(c.data);
    std::atomic<int> calls{0};
    std::optional<std::string> location;
    ns::ErrorPtr error;
    session
        ->downloadTaskWithResumeData_completionHandler(data,
                                                       [&](std::optional<std::string> l, ns::URLResponsePtr, ns::ErrorPtr e) {
                                                         location = l;
                                                         error = e;
                                                         ++calls;
                                                       })
        ->resume();
    waitUntil([&] { return calls.load() > 0; });
    EXPECT_EQ(calls.load(), 1);
    EXPECT_FALSE(location);
    ASSERT_TRUE(error);
    // Whole, the data leads to the server (which is not there); damaged,
    // no connection is tried.
    EXPECT_EQ(error->code(), c.what == std::string("whole") ? ns::NSURLErrorCannotConnectToHost
                                                             : ns::NSURLErrorCannotOpenFile);
  }
  std::filesystem::remove(partial);
}
