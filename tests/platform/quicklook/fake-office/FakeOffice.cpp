// A stand-in for the office program, called as the converter calls it
// ("--convert-to pdf --outdir DIR FILE"). The document's first line says
// what to do; further lines are its arguments. A real archive carries its
// orders in a stored member instead, as a line "ORDERS <what to do>".
//   pdf                    writes a small whole PDF of one blank page
//   text / drawn           the same page with a line of text on it / a
//                          square drawn on it
//   half                   writes the start of a PDF and ends well
//   abort                  writes the start of a PDF and aborts
//   sleep                  never ends, deaf to SIGTERM
//   spawn PIDFILE          starts a helper that never ends (its pid in
//                          PIDFILE), then never ends itself
//   eat BYTES              touches BYTES of memory, then writes a PDF
//   connect PORT REPORT    connects to 127.0.0.1:PORT, writes "connected"
//                          or the error into REPORT, then writes a PDF
//   facts REPORT           writes its arguments, environment and limits
//                          into REPORT, then writes a PDF
//   hold FIFO BYTES        writes BYTES into a temporary file in TMPDIR,
//                          then its pid into the named pipe FIFO, then
//                          never ends
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

const char* kPdf =
    "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 "
    ">>\nendobj\n3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>\nendobj\ntrailer\n<< /Root 1 0 R "
    ">>\n%%EOF\n";

std::string outputPath(const std::string& outdir, const std::string& input) {
  std::string name = input.substr(input.rfind('/') + 1);
  name = name.substr(0, name.rfind('.'));
  return outdir + "/" + name + ".pdf";
}

void writePdf(const std::string& path, bool whole) {
  std::ofstream out(path, std::ios::binary);
  const std::string text = kPdf;
  out << (whole ? text : text.substr(0, text.size() / 2));
}

// The page of kPdf with `content` drawn on it.
void writePdfShowing(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary)
      << "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n2 0 obj\n<< /Type /Pages /Kids [3 0 R] "
         "/Count 1 >>\nendobj\n3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R "
         "/Resources << /Font << /F1 5 0 R >> >> >>\nendobj\n4 0 obj\n<< /Length "
      << content.size() << " >>\nstream\n"
      << content
      << "\nendstream\nendobj\n5 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>\nendobj\n"
         "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
}

[[noreturn]] void forever() {
  signal(SIGTERM, SIG_IGN);
  for (;;) pause();
}

}  // namespace

int main(int argc, char** argv) {
  std::string outdir, input;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--outdir") == 0 && i + 1 < argc) outdir = argv[++i];
    else input = argv[i];
  }
  std::ifstream in(input);
  std::string line;
  std::getline(in, line);
  // The archive kinds' documents start as archives do.
  if (line.rfind("PK\x03\x04", 0) == 0) std::getline(in, line);
  {
    std::ifstream whole(input, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(whole), std::istreambuf_iterator<char>()};
    if (const auto at = bytes.find("\nORDERS "); at != std::string::npos)
      line = bytes.substr(at + 8, bytes.find('\n', at + 8) - (at + 8));
  }
  std::istringstream words(line);
  std::string mode;
  words >> mode;
  const std::string pdf = outputPath(outdir, input);

  if (mode == "pdf") {
    writePdf(pdf, true);
  } else if (mode == "text") {
    writePdfShowing(pdf, "BT /F1 12 Tf 10 50 Td (Shown) Tj ET");
  } else if (mode == "drawn") {
    writePdfShowing(pdf, "0 0 1 rg 20 20 60 60 re f");
  } else if (mode == "half") {
    writePdf(pdf, false);
  } else if (mode == "abort") {
    writePdf(pdf, false);
    std::abort();
  } else if (mode == "sleep") {
    forever();
  } else if (mode == "spawn") {
    std::string pidFile;
    words >> pidFile;
    const pid_t helper = fork();
    if (helper == 0) forever();
    std::ofstream(pidFile) << helper << "\n";
    forever();
  } else if (mode == "eat") {
    std::size_t bytes = 0;
    words >> bytes;
    std::vector<char*> blocks;
    const std::size_t block = std::size_t(16) << 20;
    for (std::size_t done = 0; done < bytes; done += block) {
      char* p = static_cast<char*>(std::malloc(block));
      if (!p) return 3;  // as the office program ends when memory runs out
      std::memset(p, 1, block);
      blocks.push_back(p);
    }
    writePdf(pdf, true);
  } else if (mode == "connect") {
    int port = 0;
    std::string report;
    words >> port >> report;
    std::string result;
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
      result = std::string("socket: ") + std::strerror(errno);
    } else {
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(static_cast<std::uint16_t>(port));
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        result = "connected";
        const char request[] = "GET /reached HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        (void)!write(fd, request, sizeof request - 1);
        char answer[256];
        (void)!read(fd, answer, sizeof answer);
      } else {
        result = std::string("connect: ") + std::strerror(errno);
      }
      close(fd);
    }
    std::ofstream(report) << result << "\n";
    writePdf(pdf, true);
  } else if (mode == "hold") {
    std::string fifo;
    std::size_t bytes = 0;
    words >> fifo >> bytes;
    const char* tmp = std::getenv("TMPDIR");
    std::ofstream temporary(std::string(tmp ? tmp : ".") + "/office-work.tmp", std::ios::binary);
    const std::string block(1 << 16, 'w');
    for (std::size_t done = 0; done < bytes; done += block.size()) temporary << block;
    temporary.close();
    std::ofstream(fifo) << getpid() << "\n";
    forever();
  } else if (mode == "facts") {
    std::string report;
    words >> report;
    std::ofstream out(report);
    for (int i = 1; i < argc; ++i) out << "arg " << argv[i] << "\n";
    for (char** e = environ; *e; ++e) out << "env " << *e << "\n";
    rlimit limit{};
    getrlimit(RLIMIT_AS, &limit);
    out << "as " << limit.rlim_cur << "\n";
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) out << "cwd " << cwd << "\n";
    out << "stdin " << (isatty(0) ? "tty" : "other") << "\n";
    writePdf(pdf, true);
  } else {
    std::cerr << "Error: source file could not be loaded\n";
  }
  return 0;
}
