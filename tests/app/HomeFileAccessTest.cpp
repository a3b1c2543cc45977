// What the program keeps in its home, downloaded documents among it, is read
// through ns::File::readOwnFile, readOwnRange, ownFileSize, copyOwnRange*
// and ns::HeldFile (no link followed, no wait at the open, only a regular
// file within its kind's bound), and written by writeAtomically or
// append (a new owner-only file renamed into place; an append never through
// a link). The tree is searched for every other way of opening a file, and
// each place found must be one of those below, which read or write nothing
// the program keeps: a new one fails here until it takes the calls above or
// is listed with why it may not.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>

namespace {

// Each way round the careful calls, by the name a row gives it: a text
// every such line holds, and the pattern of the call.
struct Way {
  const char* name;
  const char* holds;
  const char* pattern;
};
const Way kWays[] = {
    {"whole or ranged read", "File::",
     R"(\bFile::(read|readText|readRange|size|copyRangeAtomically|copyRangeInPlace)\()"},
    {"stream", "fstream", R"(std::(i|o)?fstream\b)"},
    {"fopen", "fopen(", R"(\bfopen\()"},
    {"open", "open(", R"((^|[^\w.>])(::)?open\([^;]*\bO_)"},
    {"property list file", "ContentsOfFile(",
     R"(\b(propertyListWithContentsOfFile|dictionaryWithContentsOfFile|arrayWithContentsOfFile)\()"},
    {"picture file", "imageWithContentsOfFile(", R"(\bimageWithContentsOfFile\()"},
    {"contentsAtPath", "contentsAtPath(", R"(\bcontentsAtPath\()"},
    {"copy", "::copy", R"(\b(fs|std::filesystem)::copy(_file)?\()"},
    // A library that opens a file by its name, unless handed a held file's.
    {"library open by name", "open", R"((\bavformat_open_input\(&\w+,|\btable->open\()(?!\s*held\.name\(\)))"},
};

struct Place {
  const char* file;
  const char* way;
  int count;
  const char* why;
};

const Place kPlaces[] = {
    // The calls themselves and their plain twins.
    {"platform/foundation/FileManager.h", "contentsAtPath", 1, "declares the file manager's whole read"},
    {"platform/foundation/FileManager.cpp", "contentsAtPath", 1, "the file manager's whole read, of any file"},
    {"platform/foundation/FileManager.cpp", "whole or ranged read", 1, "the file manager's whole read"},
    {"platform/foundation/PropertyList.h", "property list file", 3, "declares the readers of any property list"},
    {"platform/foundation/PropertyList.cpp", "property list file", 5, "the readers of any property list"},
    {"platform/foundation/PropertyList.cpp", "whole or ranged read", 1, "the reader of any property list"},
    {"platform/uikit/Image.h", "picture file", 1, "declares the reader of any picture"},
    {"platform/uikit/Image.cpp", "picture file", 2, "the reader of any picture and the package's"},
    {"platform/uikit/Image.cpp", "whole or ranged read", 2, "a picture of the package or one handed in"},
    // The package, read only.
    {"platform/foundation/Bundle.cpp", "whole or ranged read", 1, "the package's strings tables"},
    {"platform/foundation/Bundle.cpp", "property list file", 1, "the package's Info.plist"},
    {"common/helpers/PackageConfig.cpp", "property list file", 1, "the package's configuration"},
    {"shell/LaunchPlaceholder.cpp", "property list file", 1, "the package's launch screen"},
    {"common/helpers/OstrandRSA.cpp", "whole or ranged read", 1, "the package's public key"},
    {"oldgen/screens/cloudaccount/RSAEncryptor.cpp", "whole or ranged read", 2, "the package's keys"},
    {"common/screens/WebPageScreen.cpp", "whole or ranged read", 1, "a page of the package"},
    {"oldgen/screens/preview/KMPreviewWebViewController.cpp", "whole or ranged read", 1, "a page of the package"},
    {"platform/uikit/Font.cpp", "open", 1, "the package's face files"},
    {"platform/webkit/WebView.cpp", "whole or ranged read", 1, "a page of the package loaded by its file URL"},
    // The command line and the machine.
    {"app/main.cpp", "stream", 1, "the script the command line names"},
    {"app/main.cpp", "whole or ranged read", 1, "whether the package has its Info.plist"},
    {"app/main.cpp", "open", 1, "the home folder itself, locked for this process"},
    {"app/main.cpp", "copy", 1, "a file another application opens in, copied into the Inbox as the platform does"},
    {"platform/foundation/FileManager.cpp", "copy", 1, "the file manager's copy of what it is asked, links kept as links"},
    {"platform/security/Trust.cpp", "stream", 1, "the machine's certificate authorities"},
    {"platform/webkit/Browser.cpp", "stream", 4, "the machine's process table"},
    {"platform/webkit/Browser.cpp", "open", 2, "the browser profile's owner lock, never through a link"},
    {"platform/quicklook/DocumentConverter.cpp", "open", 4,
     "the machine's own files (/proc, /dev/null), and the converter's lock and log in its slot, never through a link"},
    {"platform/media/Demuxer.cpp", "library open by name", 1,
     "a media address, read through the player's own I/O with every protocol of the library refused"},
    // The device's photo library, outside the home.
    {"newgen/transfer/PXDAutoSaveObjectUploader+Asset.cpp", "whole or ranged read", 1, "a photo asset's size"},
    {"newgen/transfer/PXDFileObjectUploader.cpp", "whole or ranged read", 1, "a photo asset's size"},
    {"PXDController/PXD_CommomModule/PXD_AssetsPickerModule/View/PXDAssetsViewCell.cpp", "whole or ranged read", 1,
     "a photo asset's size"},
    {"platform/photos/AssetsLibrary.cpp", "whole or ranged read", 3, "the device's photo assets"},
    {"platform/photos/ImageManager.cpp", "whole or ranged read", 4, "the device's photo assets"},
    {"platform/photos/ImageManager.cpp", "stream", 1, "the device's photo assets"},
    {"platform/photos/PhotoLibrary.cpp", "whole or ranged read", 1, "a picture put into the device's library"},
    {"platform/photos/PhotoLibrary.cpp", "contentsAtPath", 2, "the device's photo assets"},
    // Transfers: a download's own target and an upload's body.
    {"platform/foundation/BodyOnDisk.cpp", "open", 1,
     "an answer's body while it arrives: a new file without a name in the temporary folder, never through a link"},
    {"platform/foundation/CurlEngine.cpp", "open", 2,
     "a download's target, made by the session just before; the body file of an upload, a regular file only, "
     "read without waiting and never past the length it had when opened"},
    // Files the program keeps, with careful opens of their own.
    {"platform/security/Keychain.cpp", "open", 1, "the keychain's lock file, never through a link"},
    {"platform/photos/PhotoLibrary.cpp", "open", 1,
     "the photo library's changes, appended to a regular file only, never through a link"},
    {"platform/webkit/PageFileAnswers.cpp", "open", 2, "a page's files: opened without waiting, made new"},
    {"platform/webkit/PageCompiledScripts.cpp", "open", 1,
     "a compiled copy on its way: an unnamed file made new in the kept folder, which reads nothing there"},
};

std::string withoutComments(const std::string& line) {
  const auto comment = line.find("//");
  return comment == std::string::npos ? line : line.substr(0, comment);
}

// Every way round the careful calls in the program's sources, by file and way.
std::map<std::pair<std::string, std::string>, int> placesInTheTree() {
  namespace fs = std::filesystem;
  std::map<std::pair<std::string, std::string>, int> found;
  const fs::path top(CORVANE_SOURCE_DIR);
  for (const char* folder : {"app", "common", "newgen", "oldgen", "platform", "shell", "PXDController", "OldLibs"}) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(top / folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      const auto extension = it->path().extension();
      if (!it->is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
      const std::string file = fs::relative(it->path(), top).string();
      // The careful calls themselves.
      if (file == "platform/foundation/File.cpp") continue;
      // Read a statement at a time: a call whose arguments stand on the
      // next lines is one call.
      auto search = [&](const std::string& code) {
        for (const Way& way : kWays) {
          if (code.find(way.holds) == std::string::npos) continue;
          static std::map<std::string, std::regex> compiled;
          auto [at, made] = compiled.try_emplace(way.name, way.pattern);
          const auto n = std::distance(std::sregex_iterator(code.begin(), code.end(), at->second), std::sregex_iterator());
          if (n) found[{file, way.name}] += static_cast<int>(n);
        }
      };
      std::ifstream in(it->path());
      std::string statement;
      for (std::string line; std::getline(in, line);) {
        statement += withoutComments(line);
        statement += ' ';
        if (statement.find_first_of(";{}") == std::string::npos) continue;
        search(statement);
        statement.clear();
      }
      search(statement);
    }
  }
  return found;
}

TEST(HomeFileAccess, EveryOtherWayOfOpeningAFileIsListedWithWhyItKeepsNothingOfTheHome) {
  std::map<std::pair<std::string, std::string>, int> listed;
  for (const Place& place : kPlaces) {
    EXPECT_STRNE(place.why, "") << place.file;
    EXPECT_TRUE(listed.emplace(std::pair<std::string, std::string>{place.file, place.way}, place.count).second)
        << place.file << " is listed twice for " << place.way;
  }
  const auto found = placesInTheTree();
  ASSERT_FALSE(found.empty()) << "the sources were not found under " << CORVANE_SOURCE_DIR;
  for (const auto& [where, count] : found) {
    const auto row = listed.find(where);
    if (row == listed.end()) {
      ADD_FAILURE() << where.first << ": " << count << " x " << where.second
                    << " not through ns::File::readOwnFile/readOwnRange/ownFileSize and not listed";
    } else {
      EXPECT_EQ(count, row->second) << where.first << ": " << where.second
                                    << " (a new one takes the careful calls, or its row says why not)";
    }
  }
  for (const auto& [where, count] : listed)
    EXPECT_TRUE(found.count(where)) << where.first << ": no " << where.second << " any more; its row goes";
}

}  // namespace
