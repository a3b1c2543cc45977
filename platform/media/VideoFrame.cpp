#include "platform/media/VideoFrame.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/media/CodecLibraries.h"

namespace media {

namespace {

struct FormatCloser {
  void operator()(AVFormatContext* c) const { codecLibraries().avformat_close_input(&c); }
};
struct CodecCloser {
  void operator()(AVCodecContext* c) const { codecLibraries().avcodec_free_context(&c); }
};
struct FrameCloser {
  void operator()(AVFrame* f) const { codecLibraries().av_frame_free(&f); }
};
struct PacketCloser {
  void operator()(AVPacket* p) const { codecLibraries().av_packet_free(&p); }
};
struct ScaleCloser {
  void operator()(SwsContext* s) const { codecLibraries().sws_freeContext(s); }
};

// Frames larger than this are refused rather than exhausting memory.
constexpr std::int64_t kMaxPixels = 64ll * 1024 * 1024;

ui::ImagePtr toImage(const AVFrame& frame) {
  int w = frame.width, h = frame.height;
  if (w <= 0 || h <= 0 || std::int64_t(w) * h > kMaxPixels) return nullptr;
  std::unique_ptr<SwsContext, ScaleCloser> scaler(
      codecLibraries().sws_getContext(w, h, static_cast<AVPixelFormat>(frame.format), w, h, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr,
                     nullptr, nullptr));
  if (!scaler) return nullptr;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  std::uint8_t* dst[4] = {px.data(), nullptr, nullptr, nullptr};
  int dstStride[4] = {w * 4, 0, 0, 0};
  if (codecLibraries().sws_scale(scaler.get(), frame.data, frame.linesize, 0, h, dst, dstStride) != h) return nullptr;
  // Video has no transparency; whatever the converter left in alpha, opaque it is.
  for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  return std::make_shared<ui::Image>(w, h, 1, std::move(px));
}

}  // namespace

ui::ImagePtr firstFrameOfVideoAtPath(const std::string& path) {
  if (path.empty()) return nullptr;
  const CodecLibraries& av = codecLibraries();
  if (!av.error.empty()) return nullptr;
  AVFormatContext* rawFormat = nullptr;
  if (av.avformat_open_input(&rawFormat, path.c_str(), nullptr, nullptr) != 0) return nullptr;
  std::unique_ptr<AVFormatContext, FormatCloser> format(rawFormat);
  if (av.avformat_find_stream_info(format.get(), nullptr) < 0) return nullptr;

  const AVCodec* codec = nullptr;
  int stream = av.av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (stream < 0 || !codec) return nullptr;
  std::unique_ptr<AVCodecContext, CodecCloser> decoder(av.avcodec_alloc_context3(codec));
  if (!decoder) return nullptr;
  if (av.avcodec_parameters_to_context(decoder.get(), format->streams[stream]->codecpar) < 0) return nullptr;
  if (av.avcodec_open2(decoder.get(), codec, nullptr) < 0) return nullptr;

  std::unique_ptr<AVPacket, PacketCloser> packet(av.av_packet_alloc());
  std::unique_ptr<AVFrame, FrameCloser> frame(av.av_frame_alloc());
  if (!packet || !frame) return nullptr;

  auto receive = [&]() -> int { return av.avcodec_receive_frame(decoder.get(), frame.get()); };
  while (av.av_read_frame(format.get(), packet.get()) >= 0) {
    bool ours = packet->stream_index == stream;
    int sent = ours ? av.avcodec_send_packet(decoder.get(), packet.get()) : 0;
    av.av_packet_unref(packet.get());
    if (!ours || (sent < 0 && sent != AVERROR(EAGAIN))) continue;
    if (receive() == 0) return toImage(*frame);
  }
  // Decoders that hold frames back give them up once told the input ended.
  av.avcodec_send_packet(decoder.get(), nullptr);
  if (receive() == 0) return toImage(*frame);
  return nullptr;
}

}  // namespace media
