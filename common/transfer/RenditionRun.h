// Image renditions of a document from the file service, the same in both
// generations: the small thumbnail of a picture ("thumbnail") or of a video
// ("playthumbnail") for the lists and the share panels, and the large
// rendition of a picture for the picture viewer. The run keeps no files: it
// hands the answer's bytes on, marks the record failed when the answer is
// unusable (an empty picture included), and when a list thumbnail cannot
// come because the server is out of reach it empties the store's thumbnail
// list, so the lists stop waiting for it. A generation's preview request is
// the host: it keeps the records and the delegate, and supplies its store,
// its request building and its error mapping.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/transfer/TransferAnswers.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"
#include "platform/foundation/Value.h"

class DataStoreCore;
class DocPreview;
class DocThumbnail;
namespace cd {
class ManagedObjectContext;
}

enum class RenditionKind { Picture, Video };

class RenditionHost {
 public:
  using Completion = std::function<void(std::optional<ns::Data>, ns::URLResponsePtr, ns::ErrorPtr)>;
  virtual ~RenditionHost() = default;

  // ---- the request's state
  virtual std::optional<std::string> renditionDocID() const = 0;
  virtual std::shared_ptr<DocThumbnail> renditionThumbnail() const = 0;
  virtual std::shared_ptr<DocPreview> renditionPreview() const = 0;
  virtual bool previewCancelled() const = 0;
  // Held by the pending completion until the outcome is handled.
  virtual std::shared_ptr<RenditionHost> renditionHostPtr() = 0;

  // ---- the generation's store
  virtual DataStoreCore& renditionStore() = 0;
  // The document tree's main context; nothing after a sign-out.
  virtual std::shared_ptr<cd::ManagedObjectContext> renditionContext() = 0;

  // ---- the generation's requests
  // A POST to the file service with this method and JSON body.
  virtual ns::URLRequest fileServiceRequest(std::string_view method, const ns::Dictionary& body) = 0;
  virtual void runDataTask(const ns::URLRequest& request, const std::optional<std::string>& handleType,
                           Completion completion) = 0;
  virtual void joinLiveRequests() = 0;
  virtual void leaveLiveRequests() = 0;

  // ---- the generation's outcomes
  // The generation's judge of the renditions' answers.
  virtual const TransferAnswers::Table& renditionAnswers() const = 0;
  // The failed thumbnail counts as the server being out of reach.
  virtual bool thumbnailOutOfReach(RenditionKind kind, const ns::ErrorPtr& error) = 0;
  // The large rendition's error map (its record's state, the user's message).
  virtual void mapPreviewFailure(const std::optional<ns::Data>& data, const ns::URLResponsePtr& response,
                                 const ns::ErrorPtr& error) = 0;
  // The delegate, told at most once and then let go.
  virtual void tellThumbnail(const std::optional<ns::Data>& data, bool isSuccess) = 0;
  virtual void tellPreview(const std::optional<ns::Data>& data, bool isSuccess) = 0;
  // An outcome nobody is told of: the delegate is let go all the same.
  virtual void letDelegateGo() = 0;
};

namespace RenditionRun {

// The document id the small thumbnails send for a request without one.
inline constexpr const char* kPlaceholderDocID = "gns://CD000A00A0000000B0B0A00A0EAB00D0";
inline constexpr double kThumbnailTimeout = 15;
inline constexpr double kPreviewTimeout = 60;
// The record status of a failed rendition.
inline constexpr std::int64_t kFailedStatus = 3;
// The silent handle type of the thumbnails.
inline constexpr const char* kThumbnailHandleType = "Thumbnail";

// The method of a kind of thumbnail, and the kind of a method (nothing for
// another method).
const char* methodOf(RenditionKind kind);
std::optional<RenditionKind> kindOfMethod(std::string_view method);

// A small thumbnail's body: the document id (or the placeholder), and for a
// picture both sides the screen's width in points, as a real number.
ns::Dictionary smallThumbnailBody(const std::optional<std::string>& docID, RenditionKind kind);
// The large rendition's body: three times the screen's size in points,
// whole numbers.
ns::Dictionary previewBody(const std::optional<std::string>& docID);

// Each returns once the request is started; the outcome reaches the host
// later (at once while the server counts as unreachable).
void sendSmallThumbnail(RenditionHost& host, RenditionKind kind);
void sendPreview(RenditionHost& host);
// A share panel's thumbnail: the handler gets the picture once, and only a
// picture; a failure of any kind, or another method, calls nothing.
using ShareThumbnailHandler = std::function<void(const ns::Data& data)>;
void sendShareThumbnail(RenditionHost& host, std::string_view method, ShareThumbnailHandler handler);

// The preview record's status after the map, saved with its next save.
void setPreviewStatus(RenditionHost& host, std::int64_t status);

}  // namespace RenditionRun
