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
  decltype(&::sws_freeContext) sws_freeContext = nullptr;
  decltype(&::sws_getContext) sws_getContext = nullptr;
  decltype(&::sws_scale) sws_scale = nullptr;

  // Empty when every function was found; otherwise which library or
  // function is missing (and every function is null).
  std::string error;

  // The libraries by the names of the versions whose headers we were built
  // with ("libavformat.so.59", ...).
  static std::vector<std::string> sonames();
  // Opens the libraries and looks every function up in them.
  static CodecLibraries load(const std::vector<std::string>& sonames);
};

// The libraries of sonames(), loaded at the first call (from any thread);
// a failure is logged once and answered to every call.
const CodecLibraries& codecLibraries();

}  // namespace media
