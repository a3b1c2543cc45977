// Office documents in the preview pages of both generations: the page asks
// for "corvane-pdf://document" with the document's id, revision, kind and
// download ticket, and gets the document as a PDF made on the device. The
// copy is made once per document id and revision (two asks while it is made
// share it), kept in the user's file cache, so it goes wherever that cache
// goes, and reused on the next open; a new revision replaces it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/store/DataStoreCore.h"
#include "platform/webkit/WebView.h"

class ConvertedPreviewPDF : public wk::URLSchemeHandler {
 public:
  static constexpr const char* kScheme = "corvane-pdf";
  static constexpr const char* kCacheType = "convertedPDFCache";

  // `cacheFolder` names the signed-in user's file cache folder (made when
  // missing) at the time of each request.
  explicit ConvertedPreviewPDF(std::function<std::string()> cacheFolder);
  // The handler of a generation's preview page: the copies go into that
  // generation's user's file cache.
  static std::shared_ptr<ConvertedPreviewPDF> forGeneration(StoreGeneration generation);

  // Answers: 200 with the PDF; 400 for a request that is not one; 415 for a
  // kind that is not an office kind; 502 when the document could not be
  // fetched; 503 without a converter; 422 when it could not be converted.
  void webView_startURLSchemeTask(wk::WebView& webView, const std::shared_ptr<wk::URLSchemeTask>& task) override;

  // Removes, off the main queue, what conversions killed with their process
  // left: the documents fetched for them and their work in the converter
  // (what runs now is left alone). The program's start asks for it, and
  // every conversion does.
  static void removeLeftovers();
  // Calls `done` on the main queue once every removal asked for so far has run.
  static void whenLeftoversRemoved(std::function<void()> done);

  // The office kinds the preview pages have converted (lower case).
  static bool isOfficeKind(std::string_view extension);
  // Where the copy of the document's revision lies under the cache folder.
  static std::string convertedPath(const std::string& cacheFolder, const std::string& docid, const std::string& rev);

 private:
  std::function<std::string()> cacheFolder_;
};
