// FFmpeg's decoding functions, from its shared libraries opened by name on
// first use: a program (or test) that never decodes does not pay for loading
// them, a hundred-odd shared objects, at its start. Only FFmpeg's headers are
// used at build time; nothing links the libraries.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <chrono>
#include <string>
#include <vector>

namespace media {

struct CodecLibraries {
  decltype(&::av_find_best_stream) av_find_best_stream = nullptr;
  decltype(&::av_read_frame) av_read_frame = nullptr;
  decltype(&::avformat_close_input) avformat_close_input = nullptr;
  decltype(&::avformat_find_stream_info) avformat_find_stream_info = nullptr;
  decltype(&::avformat_open_input) avformat_open_input = nullptr;
  decltype(&::av_packet_alloc) av_packet_alloc = nullptr;
  decltype(&::av_packet_free) av_packet_free = nullptr;
  decltype(&::av_packet_unref) av_packet_unref = nullptr;
  decltype(&::avcodec_alloc_context3) avcodec_alloc_context3 = nullptr;
  decltype(&::avcodec_free_context) avcodec_free_context = nullptr;
  decltype(&::avcodec_open2) avcodec_open2 = nullptr;
  decltype(&::avcodec_parameters_to_context) avcodec_parameters_to_context = nullptr;
  decltype(&::avcodec_receive_frame) avcodec_receive_frame = nullptr;
  decltype(&::avcodec_send_packet) avcodec_send_packet = nullptr;
  decltype(&::av_frame_alloc) av_frame_alloc = nullptr;
  decltype(&::av_frame_free) av_frame_free = nullptr;
  decltype(&::av_frame_ref) av_frame_ref = nullptr;
  decltype(&::av_frame_unref) av_frame_unref = nullptr;
  decltype(&::sws_freeContext) sws_freeContext = nullptr;
  decltype(&::sws_getContext) sws_getContext = nullptr;
  decltype(&::sws_scale) sws_scale = nullptr;
  // Reading through our own I/O, seeking, decoding every stream, and the
  // libraries' messages and versions (the players' engine).
  decltype(&::avformat_alloc_context) avformat_alloc_context = nullptr;
  decltype(&::av_find_input_format) av_find_input_format = nullptr;
  decltype(&::av_seek_frame) av_seek_frame = nullptr;
  decltype(&::avio_alloc_context) avio_alloc_context = nullptr;
  decltype(&::avio_context_free) avio_context_free = nullptr;
  decltype(&::av_malloc) av_malloc = nullptr;
  decltype(&::av_freep) av_freep = nullptr;
  decltype(&::av_dict_set) av_dict_set = nullptr;
  decltype(&::av_dict_free) av_dict_free = nullptr;
  decltype(&::avcodec_find_decoder) avcodec_find_decoder = nullptr;
  decltype(&::avcodec_flush_buffers) avcodec_flush_buffers = nullptr;
  decltype(&::av_packet_move_ref) av_packet_move_ref = nullptr;
  decltype(&::av_log_set_callback) av_log_set_callback = nullptr;
  decltype(&::av_log_default_callback) av_log_default_callback = nullptr;
  decltype(&::av_log_format_line2) av_log_format_line2 = nullptr;
  decltype(&::av_strerror) av_strerror = nullptr;
  decltype(&::avformat_version) avformat_version = nullptr;
  decltype(&::avcodec_version) avcodec_version = nullptr;
  decltype(&::avutil_version) avutil_version = nullptr;

  // Empty when every function was found; otherwise which library or
  // function is missing (and every function is null).
  std::string error;

  // The libraries by the names of the versions whose headers we were built
  // with ("libavformat.so.59", ...).
  static std::vector<std::string> sonames();
  // Opens the libraries and looks every function up in them; `handles` gets
  // what was opened (all of it, also on a failure), for unload().
  static CodecLibraries load(const std::vector<std::string>& sonames, std::vector<void*>* handles = nullptr);
  static void unload(std::vector<void*>& handles);
};

// Keeps the libraries of sonames() loaded while it lives: the first hold
// loads them (from any thread); a failure is logged once and answered to
// every call. Once the last hold has gone for the idle delay they are
// unloaded: with a hundred-odd shared objects they weigh a fifth of the
// program's memory, and only media uses them. A sanitized build keeps them,
// so that its leak check can still read what they hold.
class CodecHold {
 public:
  CodecHold();
  CodecHold(const CodecHold&);
  CodecHold& operator=(const CodecHold&) = delete;
  ~CodecHold();
  const CodecLibraries& operator*() const;
  const CodecLibraries* operator->() const { return &**this; }
};

// The libraries while a hold lives (without one: a table of no functions).
const CodecLibraries& codecLibraries();

// How long the libraries stay after the last hold (default a quarter of a
// second); whether they are loaded now; a wait of at most `bound` until they
// are not.
void setCodecIdleUnloadDelay(std::chrono::milliseconds delay);
bool codecLibrariesLoaded();
bool waitUntilCodecLibrariesUnloaded(std::chrono::milliseconds bound);

}  // namespace media
