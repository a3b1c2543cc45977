// The engine's FFmpeg side: media opened through our own I/O (the URL
// loading for http(s), the disk for files; playlists open their segments
// through the same I/O), packets read ahead into a queue and decoded as the
// play position passes them.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>

#include "platform/foundation/File.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/URLSessionTask.h"
#include "platform/media/CodecLibraries.h"
#include "platform/media/FramePicture.h"
#include "platform/media/MediaPlayerKit.h"
#include "platform/media/PlaybackEngine.h"

extern "C" {
#include <libavutil/log.h>
}

namespace media::detail {

// The flag goes up before the lock is taken, while track() stores its task before it reads the
// flag. Whichever of the two runs first, at least one of them sees the other's write and cancels
// the task. The cancel itself happens outside the lock, so nothing the task does in answer can
// meet m_ still held.
void Cancellation::cancel() {
  cancelled_ = true;
  std::shared_ptr<ns::URLSessionTask> task;
  {
    std::lock_guard lock(m_);
    task = task_.lock();
  }
  if (task) task->cancel();
}

// False means the cancellation came first: the task has already been cancelled here and the caller
// must not resume it.
bool Cancellation::track(const std::shared_ptr<ns::URLSessionTask>& task) {
  {
    std::lock_guard lock(m_);
    task_ = task;
  }
  if (!cancelled_) return true;
  task->cancel();
  return false;
}

namespace {

constexpr int kIoBufferBytes = 64 * 1024;
// Bytes asked for by one range request.
constexpr std::int64_t kChunkBytes = 256 * 1024;

ns::ErrorPtr mediaError(long code, std::string description) {
  return ns::Error::withDescription("AVFoundationErrorDomain", code, std::move(description));
}

// ---- the bytes of one address ----------------------------------------------------

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Bytes read, or an AVERROR (AVERROR_EOF at the end).
  virtual int read(std::uint8_t* buffer, int size) = 0;
  // As the I/O's seek: a new position or AVSEEK_SIZE's size; < 0 when not.
  virtual std::int64_t seek(std::int64_t offset, int whence) = 0;
  // Set when a read fails for a reason worth reporting and left null at a plain end, which is how
  // HttpSource::read tells a failure from the end of the media.
  ns::ErrorPtr error;
};

class FileSource : public ByteSource {
 public:
  explicit FileSource(std::FILE* f) : f_(f) {}
  ~FileSource() override { std::fclose(f_); }
  int read(std::uint8_t* buffer, int size) override {
    const std::size_t n = std::fread(buffer, 1, static_cast<std::size_t>(size), f_);
    // Bytes that did arrive are handed over even if the stream also hit an error or its end; the
    // next call then gets nothing and reports which of the two it was.
    if (n > 0) return static_cast<int>(n);
    return std::ferror(f_) ? AVERROR(EIO) : AVERROR_EOF;
  }
  std::int64_t seek(std::int64_t offset, int whence) override {
    // The size is found by going to the end and back, so the read position is the same afterwards.
    if (whence & AVSEEK_SIZE) {
      const auto here = ::ftello(f_);
      ::fseeko(f_, 0, SEEK_END);
      const auto size = ::ftello(f_);
      ::fseeko(f_, here, SEEK_SET);
      return size;
    }
    // AVSEEK_FORCE is a flag of FFmpeg's own on top of SEEK_SET, SEEK_CUR or SEEK_END, and fseeko
    // would not know the combined value.
    if (::fseeko(f_, offset, whence & ~AVSEEK_FORCE) != 0) return AVERROR(EINVAL);
    return ::ftello(f_);
  }

 private:
  std::FILE* f_;
};

std::shared_ptr<ns::URLSession> mediaSession() {
  static std::shared_ptr<ns::URLSession> session =
      ns::URLSession::sessionWithConfiguration(ns::URLSessionConfiguration::defaultSessionConfiguration());
  return session;
}

// An http(s) address read in byte ranges through the URL loading. A server
// that ignores the range answers the whole body, which the URL loading cuts
// at the range's end: the whole is then asked for and kept whole (as much
// as an answer read into memory holds).
class HttpSource : public ByteSource {
 public:
  HttpSource(std::string url, CancelFlag cancelled) : url_(std::move(url)), cancelled_(std::move(cancelled)) {}

  // Fetches the start: the media's first bytes and its size.
  bool start() { return fetch(0) || size_ == 0; }

  int read(std::uint8_t* buffer, int size) override {
    // A size of -1 means not known yet, so the end can be told here only once an answer has given
    // the total.
    if (size_ >= 0 && pos_ >= size_) return AVERROR_EOF;
    // One chunk is held at a time. With bytes 0 to 262143 in memory, a position of 300000 lies
    // outside and a new range starting exactly there replaces the chunk.
    if (pos_ < chunkStart_ || pos_ >= chunkStart_ + static_cast<std::int64_t>(chunk_.size())) {
      if (!fetch(pos_)) return error ? (cancelled_->isCancelled() ? AVERROR_EXIT : AVERROR(EIO)) : AVERROR_EOF;
    }
    const std::int64_t available = chunkStart_ + static_cast<std::int64_t>(chunk_.size()) - pos_;
    // A read stops at the chunk's end rather than fetching more: at position 262000 of a first
    // chunk of 262144 bytes, a request for 65536 returns 144, and the following call fetches the
    // next range.
    const int n = static_cast<int>(std::min<std::int64_t>(available, size));
    std::memcpy(buffer, chunk_.data() + (pos_ - chunkStart_), static_cast<std::size_t>(n));
    pos_ += n;
    return n;
  }

  std::int64_t seek(std::int64_t offset, int whence) override {
    // While the size is unknown this returns -1, which FFmpeg takes as a size that cannot be had.
    if (whence & AVSEEK_SIZE) return size_;
    whence &= ~AVSEEK_FORCE;
    std::int64_t to = offset;
    if (whence == SEEK_CUR) to = pos_ + offset;
    else if (whence == SEEK_END) {
      if (size_ < 0) return AVERROR(ENOSYS);
      to = size_ + offset;
    }
    if (to < 0) return AVERROR(EINVAL);
    // Seeking just moves the position; no request is made until the next read. A position past the
    // end is accepted here and turns into AVERROR_EOF there when the size is known.
    pos_ = to;
    return pos_;
  }

 private:
  // One range request from `offset` (the whole when `whole`); false at the
  // end or on a failure (then `error` is set).
  bool fetch(std::int64_t offset, bool whole = false) {
    if (cancelled_->isCancelled()) {
      error = mediaError(-11819, "cancelled");
      return false;
    }
    ns::URLRequest request(url_);
    if (!whole)
      request.setValue_forHTTPHeaderField("bytes=" + std::to_string(offset) + "-" +
                                              std::to_string(offset + kChunkBytes - 1),
                                          "Range");
    struct Answer {
      std::optional<ns::Data> data;
      ns::URLResponsePtr response;
      ns::ErrorPtr error;
    };
    // Shared with the completion handler, which may run on another thread; the semaphore orders
    // its writes before the reads below.
    auto answer = std::make_shared<Answer>();
    auto done = std::make_shared<ns::Semaphore>(0);
    auto task = mediaSession()->dataTaskWithRequest_completionHandler(
        request, [answer, done](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
          answer->data = std::move(data);
          answer->response = std::move(response);
          answer->error = std::move(error);
          done->signal();
        });
    // The task is registered before it is resumed, so a cancel() arriving between the two steps
    // still finds it.
    if (cancelled_->track(task)) task->resume();
    // The task ends exactly once (answer, transport error, its time-out or
    // the cancel above), so this wait ends.
    done->wait();
    auto http = ns::asHTTPURLResponse(answer->response);
    if (answer->error) {
      // A status of 200 with the length error is the server that ignored the range and overran it.
      // The request is repeated without a Range header, and the whole flag keeps this from
      // recursing a second time.
      if (!whole && http && http->statusCode() == 200 && answer->error->domain() == ns::NSURLErrorDomain &&
          answer->error->code() == ns::NSURLErrorDataLengthExceedsMaximum)
        return fetch(offset, true);
      error = answer->error;
      return false;
    }
    const long status = http ? http->statusCode() : 0;
    ns::Data body = answer->data ? std::move(*answer->data) : ns::Data();
    if (status == 206) {
      // "bytes a-b/size"
      const std::string range = http->valueForHTTPHeaderField("Content-Range").value_or("");
      long long a = -1, b = -1, total = -1;
      if (std::sscanf(range.c_str(), "bytes %lld-%lld/%lld", &a, &b, &total) < 2 || a != offset) {
        error = mediaError(-11850, "the server answered another range");
        return false;
      }
      if (total >= 0) size_ = total;
      chunkStart_ = offset;
      chunk_ = std::move(body);
      return !chunk_.empty();
    }
    // The body is the complete media, so the chunk starts at 0 whatever offset was asked for, and
    // later reads are served from memory. An offset at or past its size returns false with no
    // error set, which read() reports as the end.
    if (status == 200) {
      size_ = static_cast<std::int64_t>(body.size());
      chunkStart_ = 0;
      chunk_ = std::move(body);
      return offset < size_;
    }
    if (status == 416) {
      const std::string range = http->valueForHTTPHeaderField("Content-Range").value_or("");
      long long total = -1;
      if (std::sscanf(range.c_str(), "bytes */%lld", &total) == 1) size_ = total;
      return false;
    }
    error = mediaError(-11850, "the server answered HTTP " + std::to_string(status));
    return false;
  }

  std::string url_;
  CancelFlag cancelled_;
  std::int64_t pos_ = 0;
  std::int64_t size_ = -1;
  std::int64_t chunkStart_ = 0;
  ns::Data chunk_;
};

// The source of an address, or nothing (and why).
std::unique_ptr<ByteSource> openSource(const std::string& address, bool filesAllowed, const CancelFlag& cancelled,
                                       ns::ErrorPtr& error) {
  auto url = ns::URL::URLWithString(address);
  const std::string scheme = url && url->scheme() ? *url->scheme() : "";
  if (scheme == "http" || scheme == "https") {
    auto source = std::make_unique<HttpSource>(address, cancelled);
    if (!source->start()) {
      error = source->error ? source->error : mediaError(-11829, "the media is empty");
      return nullptr;
    }
    return source;
  }
  // Local files open just when filesAllowed is set, which FFmpegDemuxer derives from the media's
  // own address. A playlist fetched over http(s) therefore cannot have its segments read from the
  // disk.
  if (scheme == "file" && filesAllowed) {
    auto path = url->fileSystemRepresentation();
    std::FILE* f = nullptr;
    if (path) {
      ns::HeldFile held(*path);
      // The descriptor belongs to held until fdopen succeeds; from then on fclose in FileSource
      // closes it, so held has to let go or it would be closed twice.
      if (held.ok() && (f = ::fdopen(held.fd(), "rb"))) held.release();
    }
    if (!f) {
      error = mediaError(-11829, "the file cannot be read");
      return nullptr;
    }
    return std::make_unique<FileSource>(f);
  }
  error = mediaError(-11828, "the address is not one the player reads");
  return nullptr;
}

// ---- FFmpeg's custom I/O over a source ---------------------------------------------

int readThunk(void* opaque, std::uint8_t* buffer, int size) { return static_cast<ByteSource*>(opaque)->read(buffer, size); }

std::int64_t seekThunk(void* opaque, std::int64_t offset, int whence) {
  return static_cast<ByteSource*>(opaque)->seek(offset, whence);
}

// On success the context owns the source through its opaque pointer and freeIo must be used to end
// both. On failure the result is null and the source is destroyed with the unique_ptr, which is
// why release() waits until the context exists.
AVIOContext* makeIo(const CodecLibraries& av, std::unique_ptr<ByteSource> source) {
  auto* buffer = static_cast<unsigned char*>(av.av_malloc(kIoBufferBytes));
  if (!buffer) return nullptr;
  AVIOContext* io = av.avio_alloc_context(buffer, kIoBufferBytes, 0, source.get(), readThunk, nullptr, seekThunk);
  if (!io) {
    av.av_freep(&buffer);
    return nullptr;
  }
  source.release();
  return io;
}

// Frees the buffer through the context and not through the pointer makeIo allocated, because
// FFmpeg may have replaced the buffer since. The source goes first, while opaque can still be
// read. A null context is accepted, and the caller's pointer ends up null.
void freeIo(const CodecLibraries& av, AVIOContext*& io) {
  if (!io) return;
  delete static_cast<ByteSource*>(io->opaque);
  av.av_freep(&io->buffer);
  av.avio_context_free(&io);
}

// ---- the decoding library's messages ------------------------------------------------

std::mutex logMutex;
// Both settings are guarded by logMutex, since FFmpeg may log from its decoding threads while the
// application changes them.
bool logReport = true;
int logLevel = AV_LOG_INFO;

int decoderLevel(int kitLevel) {
  switch (static_cast<MediaLogLevel>(kitLevel)) {
    case MediaLogLevel::Verbose: return AV_LOG_VERBOSE;
    case MediaLogLevel::Debug: return AV_LOG_DEBUG;
    case MediaLogLevel::Warn: return AV_LOG_WARNING;
    case MediaLogLevel::Error: return AV_LOG_ERROR;
    case MediaLogLevel::Fatal: return AV_LOG_FATAL;
    case MediaLogLevel::Silent: return AV_LOG_QUIET;
    default: return AV_LOG_INFO;
  }
}

// The formatter of the libavutil the callback went into. A message may come
// once the engine's hold on the libraries has gone (another user of the same
// libavutil in the process), when the table no longer has it.
std::atomic<decltype(&::av_log_format_line2)> logFormatter{nullptr};

void logCallback(void* ptr, int level, const char* format, va_list args) {
  {
    std::lock_guard lock(logMutex);
    // FFmpeg's levels grow with detail: with the limit at AV_LOG_WARNING (24), an AV_LOG_INFO
    // message (32) is dropped and an AV_LOG_ERROR one (16) passes.
    if (!logReport || level > logLevel) return;
  }
  char line[1024];
  int prefix = 1;
  const auto formatLine = logFormatter.load();
  if (!formatLine || formatLine(ptr, level, format, args, line, sizeof line, &prefix) < 0) return;
  std::string text(line);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // Media addresses often carry keys or tokens in their query, so the text goes through
  // withoutQueries before it reaches the log.
  if (!text.empty()) ns::Log("decoder: " + withoutQueries(text));
}

// Each load of the libraries starts without it.
void installLogCallback(const CodecLibraries& av) {
  // The formatter is stored before the callback is installed, so a message arriving at once
  // already finds it.
  logFormatter = av.av_log_format_line2;
  av.av_log_set_callback(logCallback);
}

// ---- the demuxer ----------------------------------------------------------------

class FFmpegDemuxer : public Demuxer {
 public:
  FFmpegDemuxer(const CodecLibraries& av, CancelFlag cancelled) : av_(av), cancelled_(std::move(cancelled)) {}
  FFmpegDemuxer(const FFmpegDemuxer&) = delete;
  FFmpegDemuxer& operator=(const FFmpegDemuxer&) = delete;

  // The I/O pointer is read before the context that holds it is closed. With AVFMT_FLAG_CUSTOM_IO
  // set, avformat_close_input leaves that I/O alone, so it is freed here, and after the close
  // because closing may still use it.
  ~FFmpegDemuxer() override {
    for (AVPacket*& p : queue_) av_.av_packet_free(&p);
    for (auto& s : streams_) av_.avcodec_free_context(&s.codec);
    av_.av_frame_free(&frame_);
    av_.av_frame_free(&shown_);
    av_.av_packet_free(&packet_);
    AVIOContext* io = fmt_ ? fmt_->pb : nullptr;
    if (fmt_) av_.avformat_close_input(&fmt_);
    freeIo(av_, io);
  }

  // Opens the source, has FFmpeg recognise the container over it, then opens a decoder per usable
  // stream and fills info. A failure after avformat_open_input has succeeded simply returns: fmt_
  // and whatever decoders exist are released by the destructor.
  bool open(const ns::URL& url, MediaInfo& info, ns::ErrorPtr& error) {
    const bool isFile = url.isFileURL();
    filesAllowed_ = isFile;
    auto source = openSource(url.absoluteString(), isFile, cancelled_, error);
    if (!source) return false;
    fmt_ = av_.avformat_alloc_context();
    packet_ = av_.av_packet_alloc();
    frame_ = av_.av_frame_alloc();
    shown_ = av_.av_frame_alloc();
    AVIOContext* io = fmt_ ? makeIo(av_, std::move(source)) : nullptr;
    // The I/O is not attached to the context yet at this point, so the two are freed separately.
    if (!io || !packet_ || !frame_ || !shown_) {
      if (fmt_) av_.avformat_close_input(&fmt_);
      freeIo(av_, io);
      error = mediaError(-11800, "out of memory");
      return false;
    }
    fmt_->pb = io;
    fmt_->flags |= AVFMT_FLAG_CUSTOM_IO;
    fmt_->opaque = this;
    fmt_->io_open = ioOpen;
    fmt_->io_close2 = ioClose;
    fmt_->interrupt_callback.callback = interrupted;
    // A raw pointer to the shared Cancellation; cancelled_ keeps that object alive for as long as
    // the context can call back.
    fmt_->interrupt_callback.opaque = cancelled_.get();
    // Playlists open their segments through io_open; a kept-alive
    // connection of FFmpeg's own would bypass it.
    AVDictionary* options = nullptr;
    av_.av_dict_set(&options, "http_persistent", "0", 0);
    // No FFmpeg protocol goes by this name, so its built-in network and file access is ruled out
    // and nested addresses have to come through ioOpen.
    av_.av_dict_set(&options, "protocol_whitelist", "none", 0);
    const AVInputFormat* format = nullptr;
    const std::string text = url.absoluteString();
    // The second test catches addresses whose path has another extension but whose text ends in
    // the suffix, such as play?name=a.m3u8. Naming the format skips FFmpeg's guess from the
    // content; a null format leaves the guess to it.
    if (url.pathExtension() == "m3u8" || (text.size() > 5 && text.compare(text.size() - 5, 5, ".m3u8") == 0))
      format = av_.av_find_input_format("hls");
    const int opened = av_.avformat_open_input(&fmt_, text.c_str(), format, &options);
    // avformat_open_input leaves the options it did not use in the dictionary, so it is freed on
    // success and on failure alike.
    av_.av_dict_free(&options);
    if (opened < 0) {
      // A failed open frees the context but leaves our I/O to us.
      fmt_ = nullptr;
      freeIo(av_, io);
      error = failure(opened, "the media cannot be opened");
      return false;
    }
    const int found = av_.avformat_find_stream_info(fmt_, nullptr);
    if (found < 0) {
      error = failure(found, "the media's streams cannot be read");
      return false;
    }
    // Containers may begin at a time other than zero. A start_time of 1400000 microseconds becomes
    // 1.4 seconds, which readPacket subtracts and seek adds back, so callers see a timeline that
    // begins at 0.
    startTime_ = fmt_->start_time != AV_NOPTS_VALUE ? static_cast<double>(fmt_->start_time) / AV_TIME_BASE : 0;
    for (unsigned i = 0; i < fmt_->nb_streams; ++i) {
      AVStream* st = fmt_->streams[i];
      const AVMediaType type = st->codecpar->codec_type;
      if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO) continue;
      const AVCodec* codec = av_.avcodec_find_decoder(st->codecpar->codec_id);
      AVCodecContext* ctx = codec ? av_.avcodec_alloc_context3(codec) : nullptr;
      // A stream with no working decoder is passed over instead of failing the media: a file with
      // an unknown audio codec still plays its video. Its packets are dropped later in readPacket,
      // where stream() does not find them.
      if (!ctx) continue;
      if (av_.avcodec_parameters_to_context(ctx, st->codecpar) < 0 || av_.avcodec_open2(ctx, codec, nullptr) < 0) {
        av_.avcodec_free_context(&ctx);
        continue;
      }
      streams_.push_back({static_cast<int>(i), type == AVMEDIA_TYPE_VIDEO, ctx, st->time_base});
      AssetTrack track;
      track.trackID = static_cast<int>(i) + 1;
      track.mediaType = type == AVMEDIA_TYPE_VIDEO ? MediaTypeVideo : MediaTypeAudio;
      if (type == AVMEDIA_TYPE_VIDEO) {
        track.naturalSize = ui::Size{static_cast<double>(st->codecpar->width), static_cast<double>(st->codecpar->height)};
        // The rate is a fraction: 30000/1001 gives about 29.97. A denominator of 0 means it is
        // unknown, and the track keeps its default.
        if (st->avg_frame_rate.den > 0)
          track.nominalFrameRate = static_cast<float>(st->avg_frame_rate.num) / st->avg_frame_rate.den;
      }
      info.tracks.push_back(track);
    }
    if (streams_.empty()) {
      error = mediaError(-11829, "the media holds no stream the player can decode");
      return false;
    }
    // A duration of -1 tells the caller that the length is not known, as with a live stream.
    info.duration = fmt_->duration != AV_NOPTS_VALUE && fmt_->duration > 0
                        ? static_cast<double>(fmt_->duration) / AV_TIME_BASE
                        : -1;
    return true;
  }

  // Reads one packet ahead and queues it with its time. Read::Packet is also returned for a packet
  // that was dropped, so the caller just goes on reading. end is raised to the latest packet end
  // seen and is not lowered.
  Read readPacket(double& end) override {
    const int r = av_.av_read_frame(fmt_, packet_);
    if (r == AVERROR_EOF) return Read::End;
    if (r < 0) {
      error_ = failure(r, "the media cannot be read");
      return Read::Error;
    }
    const Stream* s = stream(packet_->stream_index);
    if (!s) {
      av_.av_packet_unref(packet_);
      return Read::Packet;
    }
    const std::int64_t ts = packet_->pts != AV_NOPTS_VALUE ? packet_->pts : packet_->dts;
    const double tb = static_cast<double>(s->timeBase.num) / s->timeBase.den;
    // In a 1/90000 time base a pts of 135000 is 1.5 seconds; with a start time of 1.4 the packet
    // is due at 0.1. A packet with no timestamp takes the time of the one before it.
    const double at = ts != AV_NOPTS_VALUE ? ts * tb - startTime_ : lastTime_;
    const double packetEnd = at + (packet_->duration > 0 ? packet_->duration * tb : 0);
    lastTime_ = at;
    end = std::max(end, packetEnd);
    AVPacket* kept = av_.av_packet_alloc();
    if (!kept) {
      av_.av_packet_unref(packet_);
      return Read::Packet;
    }
    // Moving the reference hands the data to the queued packet and leaves packet_ blank for the
    // next read, without copying the payload.
    av_.av_packet_move_ref(kept, packet_);
    queue_.push_back(kept);
    times_.push_back(at);
    return Read::Packet;
  }

  // Decodes queued packets whose time lies before t, in the order they were read, which the
  // decoders depend on. It stops at the first packet at or after t, even if a later one has an
  // earlier time. An infinite t takes the whole queue and then drains the decoders.
  void decodeUpTo(double t, std::uint64_t& videoFrames, std::uint64_t& audioFrames) override {
    while (!queue_.empty() && times_.front() < t) {
      AVPacket* p = queue_.front();
      queue_.pop_front();
      times_.pop_front();
      if (const Stream* s = stream(p->stream_index)) {
        // A damaged packet is skipped, as a player drops what it cannot show.
        if (av_.avcodec_send_packet(s->codec, p) >= 0) {
          // One packet may give no frame yet or several, so frames are taken until the decoder
          // wants more input.
          while (av_.avcodec_receive_frame(s->codec, frame_) == 0) {
            (s->video ? videoFrames : audioFrames) += 1;
            if (s->video) keepShown();
          }
        }
      }
      av_.av_packet_free(&p);
    }
    if (std::isinf(t) && !drained_) {
      // The end: what the decoders still hold comes out.
      drained_ = true;
      for (auto& s : streams_) {
        // A null packet tells the decoder that no more input comes. It then accepts no packets
        // until it is flushed, which is why drained_ lets this happen once and seek() resets it.
        if (av_.avcodec_send_packet(s.codec, nullptr) < 0) continue;
        while (av_.avcodec_receive_frame(s.codec, frame_) == 0) {
          (s.video ? videoFrames : audioFrames) += 1;
          if (s.video) keepShown();
        }
      }
    }
  }

  // The queue is dropped first, since its packets belong to the old position. FFmpeg goes to a
  // keyframe at or before the target, so the packets read next may be earlier than t and are
  // decoded on the way up to it.
  bool seek(double t) override {
    for (AVPacket*& p : queue_) av_.av_packet_free(&p);
    queue_.clear();
    times_.clear();
    // With stream index -1 the target is in AV_TIME_BASE units on the container's own timeline: t
    // = 10 with a start time of 1.4 gives 11400000.
    const auto target = static_cast<std::int64_t>((t + startTime_) * AV_TIME_BASE);
    const int r = av_.av_seek_frame(fmt_, -1, target, AVSEEK_FLAG_BACKWARD);
    // Decoders keep reference frames and delayed output from the old position; flushing discards
    // them and also ends a drained state.
    for (auto& s : streams_) av_.avcodec_flush_buffers(s.codec);
    drained_ = false;
    lastTime_ = t;
    return r >= 0;
  }

  ns::ErrorPtr error() const override { return error_; }

  // Returns the picture of the latest decoded frame, converting it at most once when callers come
  // one after another. The serials decide: 0 means no frame has been kept yet, and equal serials
  // mean picture_ is still current.
  ui::ImagePtr picture() override {
    AVFrame* copy = nullptr;
    std::uint64_t serial = 0;
    {
      std::lock_guard lock(shownMutex_);
      if (shownSerial_ == 0) return nullptr;
      if (pictureSerial_ == shownSerial_) return picture_;
      // A second reference to the same frame data is taken under the lock, so the pixels stay
      // valid when keepShown replaces shown_ during the conversion.
      copy = av_.av_frame_alloc();
      if (!copy || av_.av_frame_ref(copy, shown_) < 0) {
        av_.av_frame_free(&copy);
        return picture_;
      }
      serial = shownSerial_;
    }
    // Converted outside the lock: decoding goes on meanwhile.
    ui::ImagePtr image = pictureOfFrame(*copy, false, true);
    av_.av_frame_free(&copy);
    std::lock_guard lock(shownMutex_);
    // Two callers may convert at once. If the one holding frame 7 finishes after the one holding
    // frame 8, the serial test keeps the older picture from replacing the newer.
    if (image && serial > pictureSerial_) {
      picture_ = image;
      pictureSerial_ = serial;
    }
    return image ? image : picture_;
  }

 private:
  // The frame just decoded is the one on screen: a reference is kept (no
  // copy), converted only when a picture is asked for.
  void keepShown() {
    std::lock_guard lock(shownMutex_);
    av_.av_frame_unref(shown_);
    if (av_.av_frame_ref(shown_, frame_) == 0) ++shownSerial_;
  }

  // A stream with an open decoder. index is FFmpeg's stream number, which can differ from the
  // position in streams_ because other streams are skipped; codec is freed in the destructor.
  struct Stream {
    int index;
    bool video;
    AVCodecContext* codec;
    AVRational timeBase;
  };

  const Stream* stream(int index) const {
    for (auto& s : streams_)
      if (s.index == index) return &s;
    return nullptr;
  }

  // The source's own error when it has one (an HTTP status, a transport
  // error), else the library's.
  ns::ErrorPtr failure(int code, const std::string& what) {
    if (lastSourceError_) return lastSourceError_;
    char text[256] = {0};
    av_.av_strerror(code, text, sizeof text);
    return mediaError(-11800, what + ": " + text);
  }

  static int interrupted(void* opaque) { return static_cast<Cancellation*>(opaque)->isCancelled() ? 1 : 0; }

  // FFmpeg calls this for addresses found inside the media, such as playlist segments. Writing is
  // refused. A source's error is saved in lastSourceError_, because the return value can carry no
  // more than a code and failure() wants the full reason.
  static int ioOpen(AVFormatContext* s, AVIOContext** pb, const char* url, int flags, AVDictionary**) {
    auto* self = static_cast<FFmpegDemuxer*>(s->opaque);
    if (!self || (flags & AVIO_FLAG_WRITE)) return AVERROR(EPERM);
    ns::ErrorPtr error;
    auto source = openSource(url, self->filesAllowed_, self->cancelled_, error);
    if (!source) {
      self->lastSourceError_ = error;
      return self->cancelled_->isCancelled() ? AVERROR_EXIT : AVERROR(EIO);
    }
    *pb = makeIo(self->av_, std::move(source));
    return *pb ? 0 : AVERROR(ENOMEM);
  }

  // Counterpart of ioOpen: the I/O came from makeIo, so its source and buffer have to be released
  // by freeIo.
  static int ioClose(AVFormatContext* s, AVIOContext* pb) {
    auto* self = static_cast<FFmpegDemuxer*>(s->opaque);
    if (self) freeIo(self->av_, pb);
    return 0;
  }

  // The libraries stay while the demuxer does (the first member, gone last).
  CodecHold hold_;
  const CodecLibraries& av_;
  CancelFlag cancelled_;
  bool filesAllowed_ = false;
  AVFormatContext* fmt_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  // Guards shown_, shownSerial_, picture_ and pictureSerial_, the state shared between decoding
  // and picture(). The queue and the decoders are outside it.
  std::mutex shownMutex_;
  AVFrame* shown_ = nullptr;
  std::uint64_t shownSerial_ = 0;
  ui::ImagePtr picture_;
  std::uint64_t pictureSerial_ = 0;
  std::vector<Stream> streams_;
  std::deque<AVPacket*> queue_;
  // The due time of the packet at the same place in queue_; the two are pushed, popped and cleared
  // together.
  std::deque<double> times_;
  double startTime_ = 0;
  double lastTime_ = 0;
  bool drained_ = false;
  ns::ErrorPtr error_;
  ns::ErrorPtr lastSourceError_;
};

}  // namespace

std::unique_ptr<Demuxer> openDemuxer(const ns::URL& url, const CancelFlag& cancelled, MediaInfo& info,
                                     ns::ErrorPtr& error) {
  // Keeps the libraries loaded until the demuxer has a hold of its own. Being declared before the
  // demuxer, it also outlives one that is destroyed on a failed open.
  const CodecHold hold;
  const CodecLibraries& av = *hold;
  if (!av.error.empty()) {
    error = mediaError(-11800, "the codec libraries cannot be loaded");
    return nullptr;
  }
  installLogCallback(av);
  auto demuxer = std::make_unique<FFmpegDemuxer>(av, cancelled);
  if (!demuxer->open(url, info, error)) {
    // A cancelled open can surface as various I/O errors, so they are replaced by one the caller
    // can recognise.
    if (cancelled->isCancelled()) error = mediaError(-11819, "cancelled");
    return nullptr;
  }
  return demuxer;
}

// Copies the line and cuts the query or fragment from http(s) addresses in it: an address ending
// in a.ts?k=1 comes out ending in a.ts?… and the text around it stays as it was.
std::string withoutQueries(std::string_view line) {
  auto startsAddress = [&](std::size_t i) {
    for (std::string_view scheme : {"http://", "https://"}) {
      if (line.size() - i < scheme.size()) continue;
      bool same = true;
      for (std::size_t k = 0; k < scheme.size() && same; ++k)
        same = std::tolower(static_cast<unsigned char>(line[i + k])) == scheme[k];
      if (same) return true;
    }
    return false;
  };
  auto endsAddress = [](char c) {
    return std::isspace(static_cast<unsigned char>(c)) || c == '\'' || c == '"' || c == ')' || c == '>';
  };
  std::string out;
  std::size_t i = 0;
  while (i < line.size()) {
    if (!startsAddress(i)) {
      out.push_back(line[i++]);
      continue;
    }
    std::size_t end = i;
    while (end < line.size() && !endsAddress(line[end])) ++end;
    const std::size_t query = line.find_first_of("?#", i);
    // The search runs on past the address, so a mark found after its end belongs to other text and
    // does not count. No mark at all gives npos, which is larger than any end.
    if (query < end) {
      out.append(line.substr(i, query - i));
      out.append("?…");
    } else {
      out.append(line.substr(i, end - i));
    }
    // Goes on at the character that ended the address, so the closing quote, bracket or space is
    // copied by the next round.
    i = end;
  }
  return out;
}

void applyDecoderLogSettings(bool report, int kitLevel) {
  std::lock_guard lock(logMutex);
  logReport = report;
  logLevel = decoderLevel(kitLevel);
}

bool decoderVersionMatches(std::string& why) {
  const CodecHold hold;
  const CodecLibraries& av = *hold;
  if (!av.error.empty()) {
    why = av.error;
    return false;
  }
  // The numbers must be equal down to the last part. The structures are read directly here, so the
  // layout compiled in has to be that of the libraries loaded.
  const bool match = av.avformat_version() == LIBAVFORMAT_VERSION_INT && av.avcodec_version() == LIBAVCODEC_VERSION_INT &&
                     av.avutil_version() == LIBAVUTIL_VERSION_INT;
  if (!match) why = "the libraries found are not the versions the player was built with";
  return match;
}

}  // namespace media::detail
