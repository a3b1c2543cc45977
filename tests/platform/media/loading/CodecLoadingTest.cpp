// The codec libraries are opened when a picture is first decoded, not when
// the program starts. This program links the media library but not FFmpeg
// itself (the decoding tests beside it encode their clips with FFmpeg).
#include <gtest/gtest.h>
#include <link.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/QuickExit.h"
#include "platform/media/CodecLibraries.h"
#include "platform/media/VideoFrame.h"
#include "tests/support/TempDir.h"

namespace {

// The shared objects of this process whose file names hold `part`.
std::vector<std::string> loadedObjects(const std::string& part) {
  struct Search {
    std::string part;
    std::vector<std::string> found;
  } search{part, {}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        const std::string name = info->dlpi_name ? info->dlpi_name : "";
        if (name.find(s->part) != std::string::npos) s->found.push_back(name);
        return 0;
      },
      &search);
  return search.found;
}

TEST(CodecLoading, TheLibrariesAreOpenedAtTheFirstDecodeOnly) {
  // They stay after the decode for this test's look at them.
  media::setCodecIdleUnloadDelay(std::chrono::hours(1));
  EXPECT_EQ(loadedObjects("libavcodec"), std::vector<std::string>{});
  EXPECT_EQ(loadedObjects("libavformat"), std::vector<std::string>{});
  // Nothing to decode, nothing loaded.
  EXPECT_FALSE(media::firstFrameOfVideoAtPath(""));
  EXPECT_EQ(loadedObjects("libavformat"), std::vector<std::string>{});

  corvane::test::TempDir dir;
  std::ofstream(dir.file("notes.txt")) << "not a video at all\n";
  EXPECT_FALSE(media::firstFrameOfVideoAtPath(dir.file("notes.txt")));
  EXPECT_TRUE(media::codecLibraries().error.empty()) << media::codecLibraries().error;
  for (const char* library : {"libavutil", "libswscale", "libavcodec", "libavformat"})
    EXPECT_EQ(loadedObjects(library).size(), 1u) << library;
}

// Once nothing holds them for the idle delay the libraries go; the next
// decode brings them back. A hold that comes within the delay keeps them.
TEST(CodecLoading, TheLibrariesGoWhenNothingUsesThemAndComeBackWhenNeeded) {
#if defined(CORVANE_LEAK_CHECKS)
  GTEST_SKIP() << "a leak-checked build keeps the libraries loaded, so that the leaks it reports can be named";
#endif
  media::setCodecIdleUnloadDelay(std::chrono::hours(1));
  corvane::test::TempDir dir;
  std::ofstream(dir.file("notes.txt")) << "not a video at all\n";
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_FALSE(media::firstFrameOfVideoAtPath(dir.file("notes.txt")));
    {
      const media::CodecHold hold;
      EXPECT_TRUE(hold->error.empty()) << hold->error;
      EXPECT_NE(hold->avformat_open_input, nullptr);
      const media::CodecHold copy = hold;
      EXPECT_EQ(loadedObjects("libavcodec").size(), 1u);
    }
    EXPECT_TRUE(media::codecLibrariesLoaded()) << "within the delay they stay";
    media::setCodecIdleUnloadDelay(std::chrono::milliseconds(0));
    ASSERT_TRUE(media::waitUntilCodecLibrariesUnloaded(std::chrono::seconds(30)));
    EXPECT_EQ(loadedObjects("libavcodec"), std::vector<std::string>{});
    EXPECT_EQ(loadedObjects("libavformat"), std::vector<std::string>{});
    EXPECT_EQ(media::codecLibraries().avformat_open_input, nullptr);
    media::setCodecIdleUnloadDelay(std::chrono::hours(1));
  }
}

// The delay runs on the process's clock: a script on the virtual clock sees
// the libraries go once that much of its time has passed since the last
// hold, however long the machine took meanwhile, and not before.
TEST(CodecLoading, TheIdleDelayRunsOnTheProcessClock) {
#if defined(CORVANE_LEAK_CHECKS)
  GTEST_SKIP() << "a leak-checked build keeps the libraries loaded, so that the leaks it reports can be named";
#endif
  ASSERT_TRUE(ns::Clock::isVirtual());
  media::setCodecIdleUnloadDelay(std::chrono::milliseconds(250));
  { const media::CodecHold hold; }
  ns::Clock::advance(0.2);
  EXPECT_TRUE(media::codecLibrariesLoaded()) << "within the delay they stay";
  // A hold within the delay starts it again.
  { const media::CodecHold hold; }
  ns::Clock::advance(0.2);
  EXPECT_TRUE(media::codecLibrariesLoaded()) << "the delay counts from the last hold";
  ns::Clock::advance(0.06);
  EXPECT_FALSE(media::codecLibrariesLoaded());
  EXPECT_EQ(loadedObjects("libavcodec"), std::vector<std::string>{});
  EXPECT_EQ(media::codecLibraries().avformat_open_input, nullptr);
  media::setCodecIdleUnloadDelay(std::chrono::hours(1));
}

TEST(CodecLoading, AMissingLibraryOrFunctionIsNamed) {
  // What these loads open is closed again: the next test finds the libraries
  // as the holds left them.
  struct ClosedAfter {
    std::vector<void*> handles;
    ~ClosedAfter() { media::CodecLibraries::unload(handles); }
  } opened;
  auto names = media::CodecLibraries::sonames();
  ASSERT_EQ(names.size(), 4u);
  auto withoutFormat = names;
  withoutFormat.back() = "libavformat.so.0-none";
  const auto missingLibrary = media::CodecLibraries::load(withoutFormat, &opened.handles);
  EXPECT_NE(missingLibrary.error.find("libavformat.so.0-none"), std::string::npos) << missingLibrary.error;
  EXPECT_EQ(missingLibrary.avformat_open_input, nullptr);
  EXPECT_EQ(missingLibrary.av_frame_alloc, nullptr);

  // The demuxer's functions are not in the other three.
  const auto missingFunction = media::CodecLibraries::load({names.begin(), names.end() - 1}, &opened.handles);
  EXPECT_NE(missingFunction.error.find("av_find_best_stream"), std::string::npos) << missingFunction.error;
  EXPECT_EQ(missingFunction.av_frame_alloc, nullptr);

  const auto all = media::CodecLibraries::load(names, &opened.handles);
  EXPECT_EQ(all.error, "");
  EXPECT_NE(all.avformat_open_input, nullptr);
  EXPECT_NE(all.sws_scale, nullptr);
}

}  // namespace
