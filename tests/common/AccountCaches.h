// Every cache of documents, pictures and copies, a row per kind, kept for
// one account (a user at a server): two accounts of the same user id at two
// servers, asking for the same document id and revision, never meet the
// other's file, and each finds its own again.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/metadata/MessageRules.h"
#include "common/preview/ConvertedPreviewPDF.h"
#include "common/store/CachePaths.h"
#include "common/store/DataStoreCore.h"
#include "platform/foundation/URL.h"

namespace accountcaches {

// Signs the generation's store in as `user` at `server` ("host:port").
using SignIn = std::function<void(const std::optional<std::string>& server, const std::string& user)>;

// Signing in through the store as the program signs in: its server's
// address and port, and its user.
inline SignIn signingInThrough(std::function<std::shared_ptr<DataStoreCore>()> store) {
  return [store](const std::optional<std::string>& server, const std::string& user) {
    auto core = store();
    const auto colon = server ? server->rfind(':') : std::string::npos;
    core->setSIpAddress(server ? std::optional<std::string>(server->substr(0, colon)) : std::nullopt);
    core->setSPortKORP(server ? std::stoll(server->substr(colon + 1)) : 0);
    core->setSUserId(user);
  };
}

inline std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void put(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

template <class PathManager>
void expectEveryCacheKeyedByTheAccount(const SignIn& signIn, const std::string& home) {
  const std::string docid = "gns://A1B2/C3D4", rev = "r-7", name = "report.docx";
  const auto fileCache = [] { return PathManager::getFileCacheURLWithForceCreate(true).path(); };
  struct Kind {
    const char* what;
    std::function<std::string()> path;
  };
  const std::vector<Kind> kinds = {
      {"a downloaded copy",
       [&] {
         return CachePaths::pathUnderRoot(fileCache(),
                                          CachePaths::relativeCachePath(name, docid, CachePaths::kDownloadCache));
       }},
      {"a thumbnail",
       [&] {
         return CachePaths::pathUnderRoot(fileCache(),
                                          CachePaths::relativeCachePath(name, docid, CachePaths::kThumbnailCache));
       }},
      {"a thumbnail icon",
       [&] {
         return CachePaths::pathUnderRoot(fileCache(),
                                          CachePaths::relativeCachePath(name, docid, CachePaths::kThumbnailIconCache));
       }},
      {"a converted preview copy", [&] { return ConvertedPreviewPDF::convertedPath(fileCache(), docid, rev); }},
      {"the photo-backup file", [] { return PathManager::getUserPhotoSaveInfoURL().path(); }},
      {"a message's picture",
       [&] {
         return PathManager::getShareMessageURLWithForceCreate(true).path() + "/" +
                messagerules::thumbnailCacheName(docid, "Alice/" + name);
       }},
  };
  const std::optional<std::string> first = "127.0.0.1:4431", second = "127.0.0.1:4432";
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.what);
    signIn(first, "7");
    const std::string a = kind.path();
    ASSERT_TRUE(a.starts_with(home + "/")) << a;
    put(a, "the first server's");
    signIn(second, "7");
    const std::string b = kind.path();
    EXPECT_NE(b, a);
    EXPECT_FALSE(std::filesystem::exists(b)) << b;
    put(b, "the second server's");
    // The same user id at a third server, and another user at the first, are
    // other accounts.
    signIn("10.0.0.9:4431", "7");
    EXPECT_FALSE(std::filesystem::exists(kind.path()));
    signIn(first, "8");
    EXPECT_FALSE(std::filesystem::exists(kind.path()));
    signIn(first, "7");
    EXPECT_EQ(kind.path(), a);
    EXPECT_EQ(contents(a), "the first server's");
    signIn(second, "7");
    EXPECT_EQ(contents(kind.path()), "the second server's");
  }
}

// The files an earlier version kept for the user alone stay where they are,
// the first account to ask for them taking them, copies and all: the user's
// file cache, its caches under Library/Caches (read only) and its
// photo-backup file. Another account of the same user id starts empty and
// reads none of them, and the first keeps them. Copies are read through the
// generation's store, its account "alice" of "corp".
template <class PathManager, class Store>
void expectTheUsersEarlierCacheGoesToOneAccount(const SignIn& signIn, const std::string& home,
                                                const std::shared_ptr<Store>& store) {
  store->setSAccount("alice");
  store->setSEname("corp");
  const std::string earlierRoot = home + "/Library/Caches/" + CachePaths::legacyFolderName("alice", "corp");
  const auto read = [&](const std::string& relative) {
    return ns::URL::URLWithString(*store->getAbsolutePathWithRelativePath_pathHandleType(relative, 0))->path();
  };
  const std::string earlier = home + "/Documents/7/Caches/A1B2/downloadCache/report.docx";
  put(earlier, "kept");
  const std::string relative = CachePaths::relativeCachePath("older.docx", "gns://A1B2/C3D4", CachePaths::kDownloadCache);
  put(CachePaths::pathUnderRoot(earlierRoot, relative), "kept before the file cache moved");
  put(home + "/Library/7.txt", "the photo backup's");
  signIn("127.0.0.1:4431", "7");
  EXPECT_EQ(PathManager::getFileCacheURLWithForceCreate(false).path(), home + "/Documents/7/Caches");
  EXPECT_EQ(contents(read(relative)), "kept before the file cache moved");
  EXPECT_EQ(contents(PathManager::getUserPhotoSaveInfoURL().path()), "the photo backup's");
  signIn("127.0.0.1:4432", "7");
  const std::string second = PathManager::getFileCacheURLWithForceCreate(true).path();
  EXPECT_NE(second, home + "/Documents/7/Caches");
  EXPECT_FALSE(std::filesystem::exists(second + "/A1B2/downloadCache/report.docx"));
  EXPECT_FALSE(std::filesystem::exists(read(relative))) << read(relative);
  EXPECT_FALSE(std::filesystem::exists(PathManager::getUserPhotoSaveInfoURL().path()));
  signIn("127.0.0.1:4431", "7");
  EXPECT_EQ(contents(PathManager::getFileCacheURLWithForceCreate(false).path() + "/A1B2/downloadCache/report.docx"),
            "kept");
  EXPECT_EQ(contents(read(relative)), "kept before the file cache moved");
  EXPECT_EQ(contents(PathManager::getUserPhotoSaveInfoURL().path()), "the photo backup's");
}

// A copy the store names by its relative path (written, and read again) lies
// in the cache folder the path manager gives the account, for the second
// account of a user id as for the first: the screens that keep a copy and
// the transfers that read it meet at one file.
template <class PathManager, class Store>
void expectTheStoresCopiesLieInTheAccountsCache(const SignIn& signIn, const std::shared_ptr<Store>& store) {
  const std::string relative = CachePaths::relativeCachePath("sent.pdf", "gns://A1B2/C3D4", CachePaths::kDownloadCache);
  const auto pathOf = [&](std::int64_t handleType) {
    return ns::URL::URLWithString(*store->getAbsolutePathWithRelativePath_pathHandleType(relative, handleType))->path();
  };
  for (const char* server : {"127.0.0.1:4431", "127.0.0.1:4432"}) {
    SCOPED_TRACE(server);
    signIn(server, "7");
    const std::string folder = PathManager::getFileCacheURLWithForceCreate(true).path();
    const std::string written = pathOf(1);
    EXPECT_EQ(written, CachePaths::pathUnderRoot(folder, relative));
    put(written, server);
    EXPECT_EQ(pathOf(2), written);
    EXPECT_EQ(contents(pathOf(0)), server);
  }
}

}  // namespace accountcaches
