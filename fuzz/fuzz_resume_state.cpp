// Download resume state that files hand back to the process: a resume file
// another run or a damaged disk left, the platform's resume data in it as
// the downloader makes it ready for a task, the same bytes as resume data
// of their own, and a background task's record. Nothing may end the
// process; resume data that reads writes and reads back the same.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/store/ResumeFile.h"
#include "common/transfer/DownloadSteps.h"
#include "fuzz/ScratchFolder.h"
#include "platform/foundation/File.h"
#include "platform/foundation/URLSessionCore.h"

namespace {

const std::string& cacheFile() {
  static const ScratchFolder folder("fuzz-resume-state");
  static const std::string file = folder.path + "/report.pdf";
  return file;
}

std::optional<std::string> anyPlace(const std::string& name) { return "/tmp/" + name; }

// Resume data the platform reads must survive its own writer.
void readsBackTheSame(const ns::Data& data) {
  auto info = ns::detail::parseResumeData(data);
  if (!info) return;
  auto back = ns::detail::parseResumeData(ns::detail::encodeResumeData(*info));
  ns::HTTPHeaderFields kept = info->headers;
  ns::detail::removeCredentialFields(kept);
  if (!back || back->url != info->url || back->tempFileName != info->tempFileName ||
      back->bytesReceived != info->bytesReceived || back->etag != info->etag ||
      back->lastModified != info->lastModified || back->headers.fields() != kept.fields())
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ns::Data bytes(data, data + size);

  // As a resume file: its header, then the resume data it hands back, made
  // ready by the downloader for the platform.
  const std::string& cache = cacheFile();
  if (!ns::File::writeAtomically(ResumeFile::pathForCacheFile(cache), ns::File::Bytes(data, size))) std::abort();
  if (auto header = ResumeFile::header(cache)) {
    if (auto kept = ResumeFile::read(cache, *header)) {
      if (auto usable = DownloadSteps::usableResumeData(*kept, "", 0, anyPlace)) readsBackTheSame(*usable);
      readsBackTheSame(*kept);
    }
  }
  ResumeFile::clear(cache);

  // As resume data.
  if (auto usable = DownloadSteps::usableResumeData(bytes, "https://127.0.0.1/o?Expires=1", 0, anyPlace))
    readsBackTheSame(*usable);
  readsBackTheSame(bytes);

  // As a background task's record.
  if (auto record = ns::detail::parseTaskRecord(std::string_view(reinterpret_cast<const char*>(data), size))) {
    if (record->kind == ns::URLSessionTask::Kind::Upload && !record->uploadFile) std::abort();
    if (record->fileName.find('/') != std::string::npos || record->fileName == "..") std::abort();
  }
  return 0;
}
