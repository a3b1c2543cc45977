/*
 * Encodes short videos and tones with FFmpeg and packs them into strings in memory, so that a test
 * gets bytes a player can really decode. testMedia looks a spec up in a map under a lock and calls
 * make when it has nothing for it yet. There the encoders fill Encoded objects, and mux writes
 * their packets through MemoryOut into one file. For MPEG-TS mux also notes byte offsets, at which
 * make cuts the stream into segments. A step wrapped in check throws when it fails, so no
 * half-made media reaches the map.
 */
#include "tests/support/media/TestMedia.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <tuple>
#include <vector>

namespace corvane::test {

// Orders specs field by field, as testMedia's map needs for its key. A new field has to join both
// lists at the same place, or two specs that differ in it alone would share one cached file.
bool operator<(const TestMediaSpec& a, const TestMediaSpec& b) {
  return std::tie(a.seconds, a.video, a.audio, a.width, a.height, a.fps, a.segmentSeconds, a.webm) <
         std::tie(b.seconds, b.video, b.audio, b.width, b.height, b.fps, b.segmentSeconds, b.webm);
}

namespace {

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test media: ") + what);
}

// A seekable output in memory (MP4 writes its index at the end and goes back).
struct MemoryOut {
  std::string data;
  std::int64_t pos = 0;
  // Writes over what lies at pos and grows the string past its end when needed: with 100 bytes
  // held, 10 written at 40 replace bytes 40 to 49, while 10 written at 95 make it 105 long.
  static int write(void* opaque, std::uint8_t* buf, int size) {
    auto* m = static_cast<MemoryOut*>(opaque);
    if (m->pos + size > static_cast<std::int64_t>(m->data.size())) m->data.resize(static_cast<std::size_t>(m->pos + size));
    std::memcpy(m->data.data() + m->pos, buf, static_cast<std::size_t>(size));
    m->pos += size;
    return size;
  }
  static std::int64_t seek(void* opaque, std::int64_t offset, int whence) {
    auto* m = static_cast<MemoryOut*>(opaque);
    // This whence asks for the length and must leave pos where it is.
    if (whence & AVSEEK_SIZE) return static_cast<std::int64_t>(m->data.size());
    // The force flag can be joined to whence, and the comparisons below need the plain value.
    whence &= ~AVSEEK_FORCE;
    if (whence == SEEK_SET) m->pos = offset;
    else if (whence == SEEK_CUR) m->pos += offset;
    else if (whence == SEEK_END) m->pos = static_cast<std::int64_t>(m->data.size()) + offset;
    return m->pos;
  }
};

// Owns one encoded stream: its packets, the codec parameters and the time base its time stamps
// count in. It is handed on by reference or pointer, since a copy would free the same packets
// twice.
struct Encoded {
  AVCodecParameters* params = nullptr;
  AVRational timeBase{};
  std::vector<AVPacket*> packets;
  ~Encoded() {
    for (AVPacket*& p : packets) av_packet_free(&p);
    avcodec_parameters_free(&params);
  }
};

// Takes the packets that are ready, until the encoder wants more input or, once flushed, has
// reached its end. Each turn allocates a new packet because out keeps the one received.
void drain(AVCodecContext* enc, Encoded& out) {
  for (;;) {
    AVPacket* p = av_packet_alloc();
    if (avcodec_receive_packet(enc, p) != 0) {
      av_packet_free(&p);
      return;
    }
    out.packets.push_back(p);
  }
}

// The null frame says that no more input comes, so drain also gets the packets held back until
// now. This runs after the last frame and before the context is freed, as the parameters are
// copied from it.
void finishEncoder(AVCodecContext* enc, Encoded& out) {
  avcodec_send_frame(enc, nullptr);
  drain(enc, out);
  out.params = avcodec_parameters_alloc();
  avcodec_parameters_from_context(out.params, enc);
  out.timeBase = enc->time_base;
}

// Pictures whose colour changes with each second; a key frame starts every
// segment.
void encodeVideo(const TestMediaSpec& spec, Encoded& out, bool globalHeader) {
  const AVCodec* codec = avcodec_find_encoder(spec.webm ? AV_CODEC_ID_VP8 : AV_CODEC_ID_MPEG4);
  check(codec, spec.webm ? "no VP8 encoder" : "no MPEG-4 encoder");
  AVCodecContext* enc = avcodec_alloc_context3(codec);
  enc->width = spec.width;
  enc->height = spec.height;
  enc->pix_fmt = AV_PIX_FMT_YUV420P;
  // One tick is one picture, so a picture's index serves as its time stamp.
  enc->time_base = AVRational{1, spec.fps};
  enc->framerate = AVRational{spec.fps, 1};
  // Pictures in a segment: 4 seconds at 10 a second make 40. It is never below 1, since the loop
  // below takes a remainder by it.
  enc->gop_size = std::max(1, static_cast<int>(std::lround(spec.segmentSeconds * spec.fps)));
  // Without B-frames the packets leave in the order they are shown, so inTimeOrder can sort by pts
  // and still keep the decoding order.
  enc->max_b_frames = 0;
  enc->bit_rate = 100000;
  // MP4 carries the stream's header apart; MPEG-TS in every key frame.
  if (globalHeader) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  check(avcodec_open2(enc, codec, nullptr) >= 0, "the video encoder does not open");
  AVFrame* frame = av_frame_alloc();
  frame->format = enc->pix_fmt;
  frame->width = spec.width;
  frame->height = spec.height;
  check(av_frame_get_buffer(frame, 0) >= 0, "no picture buffer");
  const int frames = static_cast<int>(std::lround(spec.seconds * spec.fps));
  for (int i = 0; i < frames; ++i) {
    // The encoder may still refer to the last picture's buffer; this gives the frame one it may
    // change.
    check(av_frame_make_writable(frame) >= 0, "picture not writable");
    const int second = i / spec.fps;
    // A colour of the second under a grain of its own in every picture, so
    // that each costs bytes as a filmed one does.
    std::uint32_t grain = 2463534242u + static_cast<std::uint32_t>(i) * 7919u;
    for (int y = 0; y < spec.height; ++y)
      for (int x = 0; x < spec.width; ++x) {
        grain ^= grain << 13;
        grain ^= grain >> 17;
        grain ^= grain << 5;
        // The sum is 40 + 179 + 15 = 234 at most, so the byte never wraps. In second 3 the base is
        // 40 + 111 = 151. Rows lie linesize apart, which may be more than the width.
        frame->data[0][y * frame->linesize[0] + x] = static_cast<std::uint8_t>(40 + (second * 37) % 180 + (grain & 15));
      }
    // In YUV420P both colour planes have half the width and half the height.
    for (int y = 0; y < spec.height / 2; ++y) {
      std::memset(frame->data[1] + y * frame->linesize[1], (second * 53) % 256, static_cast<std::size_t>(spec.width / 2));
      std::memset(frame->data[2] + y * frame->linesize[2], 255 - (second * 29) % 256, static_cast<std::size_t>(spec.width / 2));
    }
    frame->pts = i;
    // Asks for a key frame at pictures 0, 40, 80 and so on, where segments start, and leaves the
    // type of the others to the encoder.
    frame->pict_type = i % enc->gop_size == 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    check(avcodec_send_frame(enc, frame) >= 0, "a picture does not encode");
    drain(enc, out);
  }
  finishEncoder(enc, out);
  av_frame_free(&frame);
  avcodec_free_context(&enc);
}

// A quiet tone in AAC.
void encodeAudio(const TestMediaSpec& spec, Encoded& out) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
  check(codec, "no AAC encoder");
  AVCodecContext* enc = avcodec_alloc_context3(codec);
  enc->sample_fmt = AV_SAMPLE_FMT_FLTP;
  enc->sample_rate = 22050;
  enc->bit_rate = 32000;
  av_channel_layout_default(&enc->ch_layout, 1);
  enc->time_base = AVRational{1, enc->sample_rate};
  enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  check(avcodec_open2(enc, codec, nullptr) >= 0, "the sound encoder does not open");
  AVFrame* frame = av_frame_alloc();
  frame->format = enc->sample_fmt;
  // The encoder sets its frame size when it opens, so this cannot move above avcodec_open2.
  frame->nb_samples = enc->frame_size;
  frame->sample_rate = enc->sample_rate;
  av_channel_layout_copy(&frame->ch_layout, &enc->ch_layout);
  check(av_frame_get_buffer(frame, 0) >= 0, "no sound buffer");
  const std::int64_t total = static_cast<std::int64_t>(spec.seconds * enc->sample_rate);
  // Goes by whole frames, so the last may run past total: at 1024 samples a frame, 10 seconds
  // (220500 samples) take 216 frames, 221184 samples.
  for (std::int64_t at = 0; at < total; at += enc->frame_size) {
    check(av_frame_make_writable(frame) >= 0, "sound not writable");
    auto* samples = reinterpret_cast<float*>(frame->data[0]);
    // The phase follows the sample's number in the whole tone, so frames join without a click.
    for (int i = 0; i < enc->frame_size; ++i) samples[i] = 0.1f * std::sin(2 * M_PI * 440.0 * double(at + i) / enc->sample_rate);
    frame->pts = at;
    check(avcodec_send_frame(enc, frame) >= 0, "sound does not encode");
    drain(enc, out);
  }
  finishEncoder(enc, out);
  av_frame_free(&frame);
  avcodec_free_context(&enc);
}

// The packets of every stream in time order, each with its stream.
struct Timed {
  double at;
  std::size_t stream;
  // Borrowed from its Encoded, which has to outlive the list.
  AVPacket* packet;
};
// Times are turned into seconds because the streams count in different units: sound at 88064/22050
// (3.994 s) goes before picture 40/10 (4 s).
std::vector<Timed> inTimeOrder(const std::vector<Encoded*>& streams) {
  std::vector<Timed> items;
  for (std::size_t s = 0; s < streams.size(); ++s)
    for (AVPacket* p : streams[s]->packets) items.push_back({p->pts * av_q2d(streams[s]->timeBase), s, p});
  // Stable, so at equal times the stream listed first, the pictures in make, stays first.
  std::stable_sort(items.begin(), items.end(), [](const Timed& a, const Timed& b) { return a.at < b.at; });
  return items;
}

// Writes every packet into one file of the format. With `cuts` (MPEG-TS):
// the byte offsets where each of the times starts, the program tables
// written again there, so that the file cut at them gives segments that
// each play on their own and join without a gap.
std::string mux(const char* format, const std::vector<Encoded*>& streams, const std::vector<double>& cutTimes = {},
                std::vector<std::size_t>* cuts = nullptr) {
  AVFormatContext* out = nullptr;
  check(avformat_alloc_output_context2(&out, nullptr, format, nullptr) >= 0 && out, "no muxer");
  MemoryOut memory;
  auto* buffer = static_cast<unsigned char*>(av_malloc(64 * 1024));
  out->pb = avio_alloc_context(buffer, 64 * 1024, 1, &memory, nullptr, MemoryOut::write, MemoryOut::seek);
  // The output is ours to free, and each packet is flushed as it is written.
  out->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_FLUSH_PACKETS;
  std::vector<AVStream*> made;
  for (Encoded* e : streams) {
    AVStream* st = avformat_new_stream(out, nullptr);
    avcodec_parameters_copy(st->codecpar, e->params);
    // The encoder's tag may not suit this container; zero lets the muxer choose.
    st->codecpar->codec_tag = 0;
    st->time_base = e->timeBase;
    made.push_back(st);
  }
  AVDictionary* options = nullptr;
  if (cuts) {
    av_dict_set(&options, "mpegts_copyts", "1", 0);
    // Sound goes out packet by packet, never held across a cut.
    av_dict_set(&options, "pes_payload_size", "0", 0);
  }
  check(avformat_write_header(out, &options) >= 0, "the header does not write");
  av_dict_free(&options);
  std::size_t nextCut = 0;
  AVPacket* copy = av_packet_alloc();
  for (const Timed& item : inTimeOrder(streams)) {
    // The small tolerance keeps a packet whose computed time falls just short of the cut from
    // landing in the segment before.
    if (cuts && nextCut < cutTimes.size() && item.at >= cutTimes[nextCut] - 1e-9) {
      // Bytes still in the buffer belong before the cut, so they go out before the size is read.
      // The tables are asked for after that, which puts them at the start of the new segment.
      avio_flush(out->pb);
      cuts->push_back(memory.data.size());
      av_opt_set(out->priv_data, "mpegts_flags", "resend_headers", 0);
      ++nextCut;
    }
    // Works on a reference of its own, because the rescaling changes the time stamps and the same
    // sound packets are muxed twice, into MP4 and MPEG-TS.
    av_packet_ref(copy, item.packet);
    // Writing the header may have changed the stream's time base. In MPEG-TS, picture 40 of 1/10 s
    // becomes 360000 of 1/90000 s.
    av_packet_rescale_ts(copy, streams[item.stream]->timeBase, made[item.stream]->time_base);
    copy->stream_index = static_cast<int>(item.stream);
    // In time order already: written as it comes, so a cut falls where asked.
    check(av_write_frame(out, copy) >= 0, "a packet does not write");
    av_packet_unref(copy);
  }
  av_packet_free(&copy);
  check(av_write_trailer(out) >= 0, "the trailer does not write");
  avio_flush(out->pb);
  // Frees the buffer the context holds now, as FFmpeg may have replaced the one allocated above.
  av_freep(&out->pb->buffer);
  avio_context_free(&out->pb);
  avformat_free_context(out);
  return memory.data;
}

PlayMedia make(const TestMediaSpec& spec) {
  if (spec.webm) {
    check(spec.video && !spec.audio, "WebM media is pictures only");
    Encoded video;
    encodeVideo(spec, video, true);
    PlayMedia media;
    media.duration = spec.seconds;
    media.videoFrames = static_cast<int>(std::lround(spec.seconds * spec.fps));
    media.contentType = "video/webm";
    media.file = mux("webm", {&video});
    return media;
  }
  Encoded video, inBandVideo, audio;
  std::vector<Encoded*> streams, segmentStreams;
  if (spec.video) {
    encodeVideo(spec, video, true);
    // Encoded a second time with the header inside the key frames, so that a segment can be
    // decoded without the ones before it.
    encodeVideo(spec, inBandVideo, false);
    streams.push_back(&video);
    segmentStreams.push_back(&inBandVideo);
  }
  if (spec.audio) {
    encodeAudio(spec, audio);
    streams.push_back(&audio);
    segmentStreams.push_back(&audio);
  }
  check(!streams.empty(), "neither pictures nor sound asked for");
  PlayMedia media;
  media.duration = spec.seconds;
  // Rounded as in encodeVideo, so the number matches the pictures encoded.
  media.videoFrames = spec.video ? static_cast<int>(std::lround(spec.seconds * spec.fps)) : 0;
  media.contentType = spec.video ? "video/mp4" : "audio/mp4";
  media.file = mux("mp4", streams);
  std::vector<double> starts;
  // 10 seconds in segments of 4 start at 0, 4 and 8. The tolerance avoids a sliver at the end when
  // the length is a multiple; segmentSeconds has to be above zero for the loop to end.
  for (double from = 0; from < spec.seconds - 1e-9; from += spec.segmentSeconds) starts.push_back(from);
  std::vector<std::size_t> cuts;
  const std::string ts = mux("mpegts", segmentStreams, starts, &cuts);
  check(cuts.size() == starts.size(), "a segment has no packet");
  // The end of the stream closes the last segment, so cuts[i + 1] exists for each start.
  cuts.push_back(ts.size());
  for (std::size_t i = 0; i < starts.size(); ++i) {
    // The last segment takes what is left: 2 seconds of 10 after two of 4.
    const double end = i + 1 < starts.size() ? starts[i + 1] : spec.seconds;
    media.segments.push_back({end - starts[i], ts.substr(cuts[i], cuts[i + 1] - cuts[i])});
  }
  return media;
}

}  // namespace

const PlayMedia& testMedia(const TestMediaSpec& spec) {
  static std::mutex m;
  // Never freed, so references handed out stay valid until the process ends.
  static auto* made = new std::map<TestMediaSpec, std::unique_ptr<PlayMedia>>();
  std::lock_guard lock(m);
  auto& slot = (*made)[spec];
  // When make throws, the slot stays empty and the next call tries again. The lock is held
  // meanwhile, so a second thread waits instead of encoding the same media.
  if (!slot) slot = std::make_unique<PlayMedia>(make(spec));
  return *slot;
}

// Keeps the first 32 bytes and the full length, and fills the rest from a fixed seed, so the
// result is the same in each run. Media of 32 bytes or less comes back unchanged.
std::string corruptedMedia(const PlayMedia& media) {
  std::string bytes = media.file.substr(0, std::min<std::size_t>(32, media.file.size()));
  std::uint32_t x = 2463534242u;
  while (bytes.size() < media.file.size()) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    bytes.push_back(static_cast<char>(x & 0xff));
  }
  return bytes;
}

}  // namespace corvane::test
