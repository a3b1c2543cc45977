// The first picture of a local video: each test writes its own small video
// with FFmpeg's encoders, whose first frame has one colour and whose later
// frames another, and reads it back.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
}

#include <cmath>
#include <fstream>
#include <string>

#include "platform/media/VideoFrame.h"
#include "tests/support/TempDir.h"

namespace {

struct Rgb {
  double r, g, b;  // 0...1
};

// Studio-range conversion, as the decoder's converter undoes it.
void fill(AVFrame& frame, Rgb c) {
  // For {0.9, 0.1, 0.1} this gives y = 90.3, cb = 97.8 and cr = 217.6, stored as 90, 98 and 218.
  // Black has a y of 16 and white one of 235.
  const double y = 16 + 65.481 * c.r + 128.553 * c.g + 24.966 * c.b;
  const double cb = 128 - 37.797 * c.r - 74.203 * c.g + 112.0 * c.b;
  const double cr = 128 + 112.0 * c.r - 93.786 * c.g - 18.214 * c.b;
  // Rows are found through linesize because a row in memory may be longer than the picture is
  // wide.
  for (int row = 0; row < frame.height; ++row)
    for (int col = 0; col < frame.width; ++col) frame.data[0][row * frame.linesize[0] + col] = std::uint8_t(std::lround(y));
  // In YUV420P one chroma sample covers two by two pixels, so both planes are half as wide and
  // half as high. The halving is exact only for even sizes, which all the clips here have.
  for (int row = 0; row < frame.height / 2; ++row) {
    for (int col = 0; col < frame.width / 2; ++col) {
      frame.data[1][row * frame.linesize[1] + col] = std::uint8_t(std::lround(cb));
      frame.data[2][row * frame.linesize[2] + col] = std::uint8_t(std::lround(cr));
    }
  }
}

// Writes `frames` frames of MPEG-4 video: the first in `first`, the rest in
// `rest`. The container follows the file's extension.
bool writeVideo(const std::string& path, int width, int height, Rgb first, Rgb rest, int frames) {
  AVFormatContext* out = nullptr;
  // Nothing else has been allocated yet, so this return needs no cleanup; every later failure runs
  // on to the frees at the end.
  if (avformat_alloc_output_context2(&out, nullptr, nullptr, path.c_str()) < 0 || !out) return false;
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  // Each step gives null when the one before it failed, so testing enc below also covers the codec
  // and the stream.
  AVStream* stream = codec ? avformat_new_stream(out, nullptr) : nullptr;
  AVCodecContext* enc = stream ? avcodec_alloc_context3(codec) : nullptr;
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  bool ok = enc && frame && packet;
  if (ok) {
    enc->width = width;
    enc->height = height;
    enc->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is a 25th of a second, so the frame index can serve directly as its pts.
    enc->time_base = AVRational{1, 25};
    enc->gop_size = 10;
    enc->bit_rate = 400000;
    // Some containers keep the codec's header once for the whole file. The flag must be set before
    // avcodec_open2, which then produces the header for the stream's parameters.
    if (out->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    ok = avcodec_open2(enc, codec, nullptr) >= 0 && avcodec_parameters_from_context(stream->codecpar, enc) >= 0;
  }
  if (ok) {
    // This is only a wish: avformat_write_header may choose another time base, which is why drain
    // rescales every packet.
    stream->time_base = enc->time_base;
    ok = avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(out, nullptr) >= 0;
  }
  // Takes packets until the encoder wants more input or is finished. A failed write clears ok,
  // which also ends the frame loop. The one packet can be reused because
  // av_interleaved_write_frame takes over its contents.
  auto drain = [&]() {
    while (avcodec_receive_packet(enc, packet) == 0) {
      av_packet_rescale_ts(packet, enc->time_base, stream->time_base);
      packet->stream_index = stream->index;
      if (av_interleaved_write_frame(out, packet) < 0) ok = false;
    }
  };
  if (ok) {
    frame->format = enc->pix_fmt;
    frame->width = width;
    frame->height = height;
    ok = av_frame_get_buffer(frame, 0) >= 0;
    for (int i = 0; ok && i < frames; ++i) {
      // The encoder may still hold the last picture's buffer; this gives the frame its own copy in
      // that case, so the new colour does not change a picture already sent.
      ok = av_frame_make_writable(frame) >= 0;
      fill(*frame, i == 0 ? first : rest);
      frame->pts = i;
      ok = ok && avcodec_send_frame(enc, frame) >= 0;
      drain();
    }
    // A null frame tells the encoder that no more will come, and the drain after it collects the
    // packets it held back. Both must come before the trailer.
    avcodec_send_frame(enc, nullptr);
    drain();
    // The trailer call stands first so that it runs even when a frame failed; the header is
    // already written by then.
    ok = av_write_trailer(out) >= 0 && ok;
  }
  // avformat_free_context does not close the output file, so it is closed here while the context
  // still exists.
  if (out && out->pb) avio_closep(&out->pb);
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&enc);
  avformat_free_context(out);
  return ok;
}

struct ClipCase {
  std::string file;
  int width, height;
  Rgb first, rest;
};

// GoogleTest finds this function by its name and uses it to show the clip when a test fails.
void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.file << " " << c.width << "x" << c.height; }

class FirstFrame : public testing::TestWithParam<ClipCase> {};

TEST_P(FirstFrame, HasTheVideosSizeAndTheFirstFramesColour) {
  const ClipCase& c = GetParam();
  corvane::test::TempDir dir;
  const std::string path = dir.file(c.file);
  ASSERT_TRUE(writeVideo(path, c.width, c.height, c.first, c.rest, 6));

  ui::ImagePtr image = media::firstFrameOfVideoAtPath(path);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelWidth(), c.width);
  EXPECT_EQ(image->pixelHeight(), c.height);
  EXPECT_EQ(image->scale(), 1);
  EXPECT_FALSE(image->hasAlpha());
  // Lossy coding moves a flat colour a little, never towards the later frames'.
  for (auto [x, y] : {std::pair{c.width / 2, c.height / 2}, std::pair{2, 2}, std::pair{c.width - 3, c.height - 3}}) {
    // The middle and two opposite corners are checked, so a picture with shifted or skewed rows
    // would show. In red.mp4 a later frame would miss the red value by 0.8, ten times the
    // tolerance.
    ui::Color px = image->colorAtPixel(x, y);
    EXPECT_NEAR(px.red(), c.first.r, 0.08) << x << "," << y;
    EXPECT_NEAR(px.green(), c.first.g, 0.08) << x << "," << y;
    EXPECT_NEAR(px.blue(), c.first.b, 0.08) << x << "," << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Clips, FirstFrame,
                         testing::Values(ClipCase{"red.mp4", 64, 48, {0.9, 0.1, 0.1}, {0.1, 0.1, 0.9}},
                                         ClipCase{"green.mkv", 96, 64, {0.1, 0.8, 0.2}, {0.9, 0.1, 0.1}},
                                         ClipCase{"grey.avi", 32, 32, {0.5, 0.5, 0.5}, {1, 1, 1}}));

TEST(FirstFrameFailures, NothingWithoutAReadableVideo) {
  corvane::test::TempDir dir;
  // The unnamed stream closes at the end of the statement, so the text is on disk before it is
  // read.
  std::ofstream(dir.file("notes.txt")) << "not a video at all\n";
  std::ofstream(dir.file("empty.mp4"));
  // The start of a real video, cut before its first frame.
  ASSERT_TRUE(writeVideo(dir.file("whole.mp4"), 64, 48, {1, 0, 0}, {0, 0, 1}, 3));
  {
    std::ifstream whole(dir.file("whole.mp4"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    std::ofstream(dir.file("cut.mp4"), std::ios::binary) << bytes.substr(0, 40);
  }
  // The empty name is passed on as an empty path and is not joined to the directory.
  for (const std::string name : {"missing.mp4", "notes.txt", "empty.mp4", "cut.mp4", ""}) {
    EXPECT_FALSE(media::firstFrameOfVideoAtPath(name.empty() ? "" : dir.file(name))) << name;
  }
}

}  // namespace
