// The open flow of a tapped file, shared by both generations' base list
// screens: the step before the server is asked, the permission check's
// answer and the route after the metadata. The host carries each step out
// with its generation's requests, store and screens.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/browser/BrowserEntries.h"
#include "common/browser/OpenDecision.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/URLResponse.h"
#include "platform/foundation/Value.h"

class DocRelation;
namespace TransferAnswers {
struct Row;
}

namespace OpenFlow {

using Type = std::optional<std::string>;

class Host {
 public:
  virtual ~Host() = default;
  // The toast of a refused open (localised key, the failure face).
  virtual void openNotice(const std::string& key) = 0;
  // The local copy (or the picture viewer) without a download.
  virtual void showLocally(const std::shared_ptr<DocRelation>& entry, const Type& type) = 0;
  virtual void showWebPreview(const std::shared_ptr<DocRelation>& entry) = 0;
  // The store's network flag may recover.
  virtual void pingServer() = 0;
  // Sends the download permission check without blocking; its end comes to
  // permissionCheckEnded on the main queue.
  virtual void sendPermissionCheck(const std::shared_ptr<DocRelation>& entry, const Type& type) = 0;
  // A check that did not go through: the store's flag and the request's
  // own message.
  virtual void permissionCheckFailed(const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                                     const ns::ErrorPtr& error) = 0;
  // The download is refused: the preview permission decides.
  virtual void previewOnly(const std::shared_ptr<DocRelation>& entry, const Type& type) = 0;
  // A download cache path or name the device cannot keep (none by default).
  virtual OpenDecision::NameRefusal nameRefusal(const std::shared_ptr<DocRelation>&) {
    return OpenDecision::NameRefusal::None;
  }
  // The metadata answer, waited for; nothing after a failure the request
  // has told.
  virtual std::optional<ns::Dictionary> metadata(const std::shared_ptr<DocRelation>& entry) = 0;
  // The refreshed entry is saved.
  virtual void saveTree() = 0;
  // Room for the download (no limit by default; a refusal has been told).
  virtual bool hasRoomFor(std::int64_t) { return true; }
  virtual void playOnline(const std::shared_ptr<DocRelation>& entry, const Type& type) = 0;
  virtual void download(const std::shared_ptr<DocRelation>& entry, const Type& type,
                        const OpenDecision::Route& route) = 0;
  // Relative cache paths as file paths.
  virtual browser::CachePathResolver cachePaths() const = 0;
};

// The tapped entry (resolved to its relation) with the reachability (0
// none, 1 mobile data, 2 Wi-Fi) and the store's network flag.
void open(Host& host, const std::shared_ptr<DocRelation>& entry, const Type& type, int reachability,
          bool serverAvailable);
// The permission check's end, on the main queue, read by the generation's
// row of the opening's download right.
void permissionCheckEnded(Host& host, const TransferAnswers::Row& row, const std::shared_ptr<DocRelation>& entry,
                          const Type& type, const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                          const ns::ErrorPtr& error);
// Limits, metadata, room and the route of a file the user may download.
void downloadRoute(Host& host, const std::shared_ptr<DocRelation>& entry, const Type& type);

}  // namespace OpenFlow
