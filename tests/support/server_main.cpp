// corvane-test-server: the local Corvane (access-control service and file
// service over a seeded organisation) as a program, for running the client
// against it by hand or from a script. Prints "korp=PORT vlsp=PORT" on one
// line (with the storage service's port, "home=DOCID" of alice's own
// library, where uploads may go, and, for each file hosted from disk,
// "hosted=DOCID"), then serves until it is killed or its standard input
// closes. Requests
// that break their routes' rules, and requests nothing answers, are written
// to standard error.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/StoredContent.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestCorvane.h"
#include "tests/support/SearchSeeds.h"
#include "tests/support/media/TestMedia.h"

namespace {

void usage() {
  std::fprintf(stderr,
               "usage: corvane-test-server [--https [--ca-file PATH]] [--server-version V]\n"
               "                           [--password P] [--prefix /v1] [--ignore-stdin]\n"
               "                           [--sign-in-key-file PATH] [--host-file PATH]...\n"
               "                           [--part-size BYTES] [--keep-connections]\n"
               "                           [--content-folder PATH] [--road-message ID]\n"
               "                           [--answer-times-file PATH] [--samples]\n"
               "                           [--scale-folder NAME:COUNT]...\n"
               "                           [--address ADDR] [--counts-file PATH]\n"
               "  --ca-file PATH with --https, writes the certificate of the run's test CA\n"
               "                 (PEM) there, for the client to trust\n"
               "  --sign-in-key-file PATH\n"
               "                 serves sign-in with a key pair made for this run and writes\n"
               "                 its certificate (DER) there, for the client's package as\n"
               "                 \"public_key.der\"\n"
               "  --password P   password of the seeded user \"alice\" (default: the test\n"
               "                 fixture value %s)\n"
               "  --host-file PATH\n"
               "                 offers the file at PATH for download in alice's own\n"
               "                 library, read from disk where it lies (any size)\n"
               "  --part-size BYTES\n"
               "                 the part size the multipart upload answers (default 4 MiB)\n"
               "  --keep-connections\n"
               "                 connections carry one request after another (keep-alive),\n"
               "                 as a real server's do; without it each ends after one answer\n"
               "  --content-folder PATH\n"
               "                 keeps the stored contents (uploads, their parts) in a folder\n"
               "                 of its own under PATH, removed at exit (default: under the\n"
               "                 system's temporary folder)\n"
               "  --ignore-stdin serve until killed, also when standard input is closed\n"
               "  --answer-times-file PATH\n"
               "                 appends a line per answer there: the steady clock's\n"
               "                 nanoseconds when the request's head arrived and when its\n"
               "                 answer was ready, the service, the HTTP method, the path\n"
               "                 and the \"method\" query value (\"-\" when none), the\n"
               "                 connection's number (in the order the service accepted\n"
               "                 them), the request's place on it (1: its first) and its TLS\n"
               "                 handshake (\"full\", \"resumed\", \"-\" for plain HTTP)\n"
               "  --address ADDR listens on ADDR in place of 127.0.0.1 and names it in the\n"
               "                 addresses it hands out and in its certificate: for a\n"
               "                 benchmark's test host in a network namespace of this machine\n"
               "  --counts-file PATH\n"
               "                 when its standard input closes, writes there a line per\n"
               "                 service: its name, then\n"
               "                 requests=N connections=N tls_full=N tls_resumed=N (the\n"
               "                 requests that arrived, the connections accepted and the TLS\n"
               "                 handshakes completed, new and resumed)\n"
               "  --samples      seeds a folder \"Samples\" in alice's own library with the\n"
               "                 build's real documents (a docx, xlsx, pptx, odt and pdf)\n"
               "  --scale-folder NAME:COUNT\n"
               "                 seeds a folder NAME in alice's own library holding COUNT\n"
               "                 small files \"file1.txt\"... (the scale benchmarks' folders)\n"
               "  --road-message ID\n"
               "                 seeds alice one unread share of Alice/Documents/readme.txt\n"
               "                 under that message id\n",
               corvane::test::Organisation::kDefaultTestPassword);
}

// One line per answer of the three services, written as each is ready.
void noteAnswerTimes(corvane::test::TestCorvane& corvane, const std::string& path) {
  struct Sink {
    std::mutex m;
    std::FILE* file = nullptr;
  };
  static Sink sink;
  sink.file = std::fopen(path.c_str(), "a");
  if (!sink.file) throw std::runtime_error("cannot write " + path);
  auto nanos = [](std::chrono::steady_clock::time_point t) {
    return static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count());
  };
  auto observe = [nanos](const char* service) {
    return [service, nanos](const corvane::test::ServerRequest& r, const corvane::test::ServerResponse&) {
      const long long answered = nanos(std::chrono::steady_clock::now());
      const std::string method = r.apiMethod();
      std::lock_guard lock(sink.m);
      std::fprintf(sink.file, "%lld %lld %s %s %s %s %llu %llu %s\n", nanos(r.arrived), answered, service,
                   r.httpMethod.c_str(), r.path.c_str(), method.empty() ? "-" : method.c_str(),
                   static_cast<unsigned long long>(r.connection), static_cast<unsigned long long>(r.onConnection),
                   r.tlsHandshake.empty() ? "-" : r.tlsHandshake.c_str());
      std::fflush(sink.file);
    };
  };
  corvane.korp().observeAnswers(observe("korp"));
  corvane.vlsp().observeAnswers(observe("vlsp"));
  corvane.storage().observeAnswers(observe("storage"));
}

// What each service carried, written whole under a temporary name and then
// renamed, so that a reader never sees half of it.
void writeCounts(corvane::test::TestCorvane& corvane, const std::string& path) {
  const std::string partial = path + ".partial";
  {
    std::ofstream out(partial, std::ios::trunc);
    const std::pair<const char*, corvane::test::TestServer*> services[] = {
        {"korp", &corvane.korp()}, {"vlsp", &corvane.vlsp()}, {"storage", &corvane.storage()}};
    for (const auto& [name, server] : services) {
      const auto handshakes = server->tlsHandshakes();
      out << name << " requests=" << server->requestCount() << " connections=" << server->connectionCount()
          << " tls_full=" << handshakes.full << " tls_resumed=" << handshakes.resumed << "\n";
    }
    if (!out) throw std::runtime_error("cannot write " + partial);
  }
  if (std::rename(partial.c_str(), path.c_str()) != 0) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  corvane::test::TestCorvaneOptions options;
  options.failTestOnViolation = false;
  bool ignoreStdin = false;
  bool samples = false;
  std::string roadMessage;
  std::string caFile;
  std::string signInKeyFile;
  std::vector<std::string> hostedFiles;
  std::vector<std::pair<std::string, long>> scaleFolders;
  std::string answerTimesFile;
  std::string countsFile;
  corvane::test::TestCorvane::UploadSettings uploads;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--https") {
      options.https = true;
    } else if (a == "--server-version") {
      options.serverVersion = value();
    } else if (a == "--password") {
      options.alicePassword = value();
    } else if (a == "--prefix") {
      options.prefix = value();
    } else if (a == "--ca-file") {
      caFile = value();
    } else if (a == "--sign-in-key-file") {
      signInKeyFile = value();
    } else if (a == "--host-file") {
      hostedFiles.push_back(value());
    } else if (a == "--part-size") {
      uploads.partSize = std::stoll(value());
    } else if (a == "--keep-connections") {
      options.keepsConnections = true;
    } else if (a == "--content-folder") {
      corvane::test::StoredContent::keepContentsUnder(value());
    } else if (a == "--address") {
      options.address = value();
    } else if (a == "--counts-file") {
      countsFile = value();
    } else if (a == "--answer-times-file") {
      answerTimesFile = value();
    } else if (a == "--scale-folder") {
      const std::string spec = value();
      const auto colon = spec.rfind(':');
      if (colon == std::string::npos || colon == 0) {
        usage();
        return 2;
      }
      scaleFolders.emplace_back(spec.substr(0, colon), std::stol(spec.substr(colon + 1)));
    } else if (a == "--samples") {
      samples = true;
    } else if (a == "--ignore-stdin") {
      ignoreStdin = true;
    } else if (a == "--road-message") {
      roadMessage = value();
    } else if (a == "--help") {
      usage();
      return 0;
    } else {
      usage();
      return 2;
    }
  }
  try {
    corvane::test::TestCorvane corvane(options);
    if (!caFile.empty()) {
      std::ofstream out(caFile, std::ios::binary | std::ios::trunc);
      out << corvane::test::sharedTestCA().certificatePem();
      if (!out) throw std::runtime_error("cannot write " + caFile);
    }
    if (!signInKeyFile.empty()) {
      const auto& keys = corvane::test::sharedPasswordKeyPair();
      std::ofstream out(signInKeyFile, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(keys.certificateDer().data()),
                static_cast<std::streamsize>(keys.certificateDer().size()));
      if (!out) throw std::runtime_error("cannot write " + signInKeyFile);
      corvane.addSigningInClientResources(keys.privateKeyPem());
      // The terms settings and their acceptance, which every sign-in asks.
      corvane.addCertifyResources({});
      // The seeded videos and songs play from their addresses: real media.
      corvane.addPlayAddressResources();
      // The road's tag search finds one file.
      corvane::test::tagForSearchRoad(corvane.organisation());
      for (const auto& library : corvane.organisation().libraries())
        for (const auto& e : corvane.organisation().entriesUnder(library.docid)) {
          const auto dot = e.name.rfind('.');
          const std::string ext = dot == std::string::npos ? "" : e.name.substr(dot);
          if (e.isFolder || (ext != ".mp4" && ext != ".mp3")) continue;
          corvane.setPlayMedia(e.docid, corvane::test::testMedia({.seconds = 20, .video = ext == ".mp4", .audio = true}));
        }
    }
    corvane.addDownloadResources();
    corvane.addUploadResources(uploads);
    if (!answerTimesFile.empty()) noteAnswerTimes(corvane, answerTimesFile);
    std::string hosted, own;
    const auto alice = corvane.organisation().userByAccount("alice");
    for (const auto& library : corvane.organisation().librariesOf(alice->id))
      if (library.type == corvane::test::LibraryType::User && library.ownerId == alice->id) own = library.docid;
    // The old road's seeds: the message its deep link names, the document it opens.
    if (!roadMessage.empty()) {
      corvane::test::seedRoadMessage(corvane.organisation(), roadMessage);
      corvane::test::seedRoadDocument(corvane.organisation());
    }
    if (samples) corvane.seedSampleDocuments();
    for (const auto& [name, count] : scaleFolders) {
      const std::string folder = corvane.organisation().addFolder(own, name).docid;
      for (long i = 1; i <= count; ++i)
        corvane.organisation().addFile(folder, "file" + std::to_string(i) + ".txt", "scale " + std::to_string(i) + "\n");
    }
    for (const std::string& path : hostedFiles) hosted += " hosted=" + corvane.hostDownloadFile(own, path).docid;
    std::printf("korp=%d vlsp=%d storage=%d home=%s%s\n", corvane.korp().port(), corvane.vlsp().port(),
                corvane.storage().port(), own.c_str(), hosted.c_str());
    std::fflush(stdout);
    if (ignoreStdin) {
      for (;;) pause();
    }
    char buf[256];
    while (::read(STDIN_FILENO, buf, sizeof buf) > 0) {
    }
    if (!countsFile.empty()) writeCounts(corvane, countsFile);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "corvane-test-server: %s\n", e.what());
    return 1;
  }
  return 0;
}
