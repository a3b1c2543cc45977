// A document as a server or another program may hand it over, read by the
// converter before and after the office program: whatever its bytes (an
// archive, a compound file, RTF, noise), each reading ends, within its
// bounds, without ending the process.
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/ScratchFolder.h"
#include "platform/quicklook/DocumentBytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ScratchFolder folder("fuzz-document-bytes");
  const std::string path = folder.path + "/document";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) return 0;
  }
  (void)ql::documentHoldsText(path);
  (void)ql::compoundFileNames(path, u"EncryptedPackage");
  (void)ql::archiveInflatedBytes(path);
  return 0;
}
