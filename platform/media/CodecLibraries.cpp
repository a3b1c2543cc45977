#include "platform/media/CodecLibraries.h"

#include <dlfcn.h>

#include "platform/foundation/Log.h"

namespace media {

namespace {

template <class Function>
bool find(const std::vector<void*>& handles, const char* name, Function& out, std::string& error) {
  for (void* handle : handles) {
    if (void* symbol = ::dlsym(handle, name)) {
      out = reinterpret_cast<Function>(symbol);
      return true;
    }
  }
  if (error.empty()) error = std::string("the codec libraries have no function ") + name;
  return false;
}

}  // namespace

std::vector<std::string> CodecLibraries::sonames() {
  return {"libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR), "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
          "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
          "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR)};
}

CodecLibraries CodecLibraries::load(const std::vector<std::string>& names) {
  CodecLibraries f;
  std::vector<void*> handles;
  for (const auto& name : names) {
    // Kept open for the rest of the process: the functions stay valid.
    void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = ::dlerror();
      f.error = "cannot load the codec library " + name + (why ? std::string(": ") + why : std::string());
      return CodecLibraries{.error = f.error};
    }
    handles.push_back(handle);
  }
  bool ok = true;
#define CORVANE_CODEC_FUNCTION(name) ok = find(handles, #name, f.name, f.error) && ok
  CORVANE_CODEC_FUNCTION(av_find_best_stream);
  CORVANE_CODEC_FUNCTION(av_read_frame);
  CORVANE_CODEC_FUNCTION(avformat_close_input);
  CORVANE_CODEC_FUNCTION(avformat_find_stream_info);
  CORVANE_CODEC_FUNCTION(avformat_open_input);
  CORVANE_CODEC_FUNCTION(av_packet_alloc);
  CORVANE_CODEC_FUNCTION(av_packet_free);
  CORVANE_CODEC_FUNCTION(av_packet_unref);
  CORVANE_CODEC_FUNCTION(avcodec_alloc_context3);
  CORVANE_CODEC_FUNCTION(avcodec_free_context);
  CORVANE_CODEC_FUNCTION(avcodec_open2);
  CORVANE_CODEC_FUNCTION(avcodec_parameters_to_context);
  CORVANE_CODEC_FUNCTION(avcodec_receive_frame);
  CORVANE_CODEC_FUNCTION(avcodec_send_packet);
  CORVANE_CODEC_FUNCTION(av_frame_alloc);
  CORVANE_CODEC_FUNCTION(av_frame_free);
  CORVANE_CODEC_FUNCTION(av_frame_ref);
  CORVANE_CODEC_FUNCTION(av_frame_unref);
  CORVANE_CODEC_FUNCTION(sws_freeContext);
  CORVANE_CODEC_FUNCTION(sws_getContext);
  CORVANE_CODEC_FUNCTION(sws_scale);
  CORVANE_CODEC_FUNCTION(avformat_alloc_context);
  CORVANE_CODEC_FUNCTION(av_find_input_format);
  CORVANE_CODEC_FUNCTION(av_seek_frame);
  CORVANE_CODEC_FUNCTION(avio_alloc_context);
  CORVANE_CODEC_FUNCTION(avio_context_free);
  CORVANE_CODEC_FUNCTION(av_malloc);
  CORVANE_CODEC_FUNCTION(av_freep);
  CORVANE_CODEC_FUNCTION(av_dict_set);
  CORVANE_CODEC_FUNCTION(av_dict_free);
  CORVANE_CODEC_FUNCTION(avcodec_find_decoder);
  CORVANE_CODEC_FUNCTION(avcodec_flush_buffers);
  CORVANE_CODEC_FUNCTION(av_packet_move_ref);
  CORVANE_CODEC_FUNCTION(av_log_set_callback);
  CORVANE_CODEC_FUNCTION(av_log_format_line2);
  CORVANE_CODEC_FUNCTION(av_strerror);
  CORVANE_CODEC_FUNCTION(avformat_version);
  CORVANE_CODEC_FUNCTION(avcodec_version);
  CORVANE_CODEC_FUNCTION(avutil_version);
#undef CORVANE_CODEC_FUNCTION
  if (!ok) return CodecLibraries{.error = f.error};
  return f;
}

const CodecLibraries& codecLibraries() {
  static const CodecLibraries loaded = [] {
    CodecLibraries f = CodecLibraries::load(CodecLibraries::sonames());
    if (!f.error.empty()) ns::Log("Video pictures cannot be decoded: " + f.error);
    return f;
  }();
  return loaded;
}

}  // namespace media
