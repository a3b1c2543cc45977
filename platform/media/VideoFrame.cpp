#include "platform/media/VideoFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/foundation/File.h"
#include "platform/media/CodecLibraries.h"
#include "platform/media/FramePicture.h"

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

}  // namespace

namespace detail {

ui::ImagePtr pictureOfFrame(const AVFrame& frame, bool keepAlpha, bool displayAspect) {
  const int w = frame.width, h = frame.height;
  if (w <= 0 || h <= 0 || std::int64_t(w) * h > kMaxPixels) return nullptr;
  int outW = w;
  const AVRational sar = frame.sample_aspect_ratio;
  if (displayAspect && sar.num > 0 && sar.den > 0 && sar.num != sar.den) {
    const double wide = static_cast<double>(w) * sar.num / sar.den;
    if (wide >= 1 && wide * h <= static_cast<double>(kMaxPixels)) outW = static_cast<int>(std::lround(wide));
  }
  std::unique_ptr<SwsContext, ScaleCloser> scaler(codecLibraries().sws_getContext(
      w, h, static_cast<AVPixelFormat>(frame.format), outW, h, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr));
  if (!scaler) return nullptr;
  std::vector<std::uint8_t> px(static_cast<std::size_t>(outW) * h * 4);
  std::uint8_t* dst[4] = {px.data(), nullptr, nullptr, nullptr};
  int dstStride[4] = {outW * 4, 0, 0, 0};
  if (codecLibraries().sws_scale(scaler.get(), frame.data, frame.linesize, 0, h, dst, dstStride) != h) return nullptr;
  if (keepAlpha) {
    for (std::size_t i = 0; i + 3 < px.size(); i += 4)
      for (std::size_t c = 0; c < 3; ++c) px[i + c] = static_cast<std::uint8_t>(px[i + c] * px[i + 3] / 255);
  } else {
    // Video has no transparency; whatever the converter left in alpha, opaque it is.
    for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;
  }
  return std::make_shared<ui::Image>(outW, h, 1, std::move(px));
}

}  // namespace detail

namespace {

ui::ImagePtr toImage(const AVFrame& frame, bool keepAlpha = false) { return detail::pictureOfFrame(frame, keepAlpha); }

}  // namespace

ui::ImagePtr firstFrameOfVideoAtPath(const std::string& path) {
  if (path.empty()) return nullptr;
  const CodecHold hold;
  const CodecLibraries& av = *hold;
  if (!av.error.empty()) return nullptr;
  // Opened by the name of the file held, never through a link or a pipe in its place.
  const ns::HeldFile held(path);
  AVFormatContext* rawFormat = nullptr;
  if (!held.ok() || av.avformat_open_input(&rawFormat, held.name().c_str(), nullptr, nullptr) != 0) return nullptr;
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

double durationOfMediaAtPath(const std::string& path) {
  if (path.empty()) return -1;
  const CodecHold hold;
  const CodecLibraries& av = *hold;
  if (!av.error.empty()) return -1;
  // Opened by the name of the file held, never through a link or a pipe in its place.
  const ns::HeldFile held(path);
  AVFormatContext* rawFormat = nullptr;
  if (!held.ok() || av.avformat_open_input(&rawFormat, held.name().c_str(), nullptr, nullptr) != 0) return -1;
  std::unique_ptr<AVFormatContext, FormatCloser> format(rawFormat);
  if (av.avformat_find_stream_info(format.get(), nullptr) < 0) return -1;
  bool media = false;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVMediaType kind = format->streams[i]->codecpar->codec_type;
    media = media || kind == AVMEDIA_TYPE_AUDIO || kind == AVMEDIA_TYPE_VIDEO;
  }
  if (!media) return -1;
  if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
    return static_cast<double>(format->duration) / AV_TIME_BASE;
  // Without the container's length, the longest stream's.
  double longest = -1;
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVStream* s = format->streams[i];
    if (s->duration != AV_NOPTS_VALUE && s->duration > 0 && s->time_base.den)
      longest = std::max(longest, static_cast<double>(s->duration) * s->time_base.num / s->time_base.den);
  }
  return longest;
}

double AnimatedFrames::duration() const {
  double total = 0;
  for (double d : durations) total += d;
  return total;
}

AnimatedFrames animatedFramesAtPath(const std::string& path, std::size_t limit) {
  AnimatedFrames out;
  if (path.empty()) return out;
  const CodecHold hold;
  const CodecLibraries& av = *hold;
  if (!av.error.empty()) return out;
  // Opened by the name of the file held, never through a link or a pipe in its place.
  const ns::HeldFile held(path);
  AVFormatContext* rawFormat = nullptr;
  if (!held.ok() || av.avformat_open_input(&rawFormat, held.name().c_str(), nullptr, nullptr) != 0) return out;
  std::unique_ptr<AVFormatContext, FormatCloser> format(rawFormat);
  if (av.avformat_find_stream_info(format.get(), nullptr) < 0) return out;
  const AVCodec* codec = nullptr;
  int stream = av.av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (stream < 0 || !codec) return out;
  std::unique_ptr<AVCodecContext, CodecCloser> decoder(av.avcodec_alloc_context3(codec));
  if (!decoder) return out;
  if (av.avcodec_parameters_to_context(decoder.get(), format->streams[stream]->codecpar) < 0) return out;
  if (av.avcodec_open2(decoder.get(), codec, nullptr) < 0) return out;
  std::unique_ptr<AVPacket, PacketCloser> packet(av.av_packet_alloc());
  std::unique_ptr<AVFrame, FrameCloser> frame(av.av_frame_alloc());
  if (!packet || !frame) return out;
  const AVRational base = format->streams[stream]->time_base;
  std::vector<std::int64_t> starts, lengths;
  auto drain = [&] {
    while (out.frames.size() < limit && av.avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
      if (auto image = toImage(*frame, true)) {
        out.frames.push_back(image);
        starts.push_back(frame->best_effort_timestamp);
#if LIBAVUTIL_VERSION_INT >= AV_VERSION_INT(57, 30, 100)
        lengths.push_back(frame->duration);
#else
        lengths.push_back(frame->pkt_duration);
#endif
      }
    }
  };
  while (out.frames.size() < limit && av.av_read_frame(format.get(), packet.get()) >= 0) {
    bool ours = packet->stream_index == stream;
    if (ours) av.avcodec_send_packet(decoder.get(), packet.get());
    av.av_packet_unref(packet.get());
    if (ours) drain();
  }
  if (out.frames.size() < limit) {
    av.avcodec_send_packet(decoder.get(), nullptr);
    drain();
  }
  // A frame shows as long as the file says; without that until the next
  // one starts, the last as long as the one before it (a tenth of a second
  // when it is alone or times are missing).
  const double unit = base.den ? static_cast<double>(base.num) / base.den : 0;
  for (std::size_t i = 0; i < out.frames.size(); ++i) {
    double d = lengths[i] > 0 ? static_cast<double>(lengths[i]) * unit : 0;
    if (d <= 0 && i + 1 < starts.size() && starts[i] != AV_NOPTS_VALUE && starts[i + 1] != AV_NOPTS_VALUE)
      d = static_cast<double>(starts[i + 1] - starts[i]) * unit;
    if (d <= 0 && i > 0) d = out.durations[i - 1];
    out.durations.push_back(d > 0 ? d : 0.1);
  }
  return out;
}

}  // namespace media
