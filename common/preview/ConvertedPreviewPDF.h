// Office documents in the preview pages of both generations: the page asks
// for "corvane-pdf://document" with the id of the document its view shows,
// and gets the document as a PDF made on the device. The handler asks the
// file service for that document's download ticket itself and fetches the
// ticket's storage address as the server signed it: nothing the page sends
// (another document, an address, a header) is fetched. The copy is made once
// per document id and revision (two asks while it is made share it), kept in
// the user's file cache, so it goes wherever that cache goes, and reused on
// the next open; a new revision replaces it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/store/DataStoreCore.h"
#include "platform/webkit/WebView.h"

struct ServedConvertedCopy;
namespace TransferAnswers {
struct Table;
}

class ConvertedPreviewPDF : public wk::URLSchemeHandler {
 public:
  static constexpr const char* kScheme = "corvane-pdf";
  static constexpr const char* kCacheType = "convertedPDFCache";

  // The document a preview's view shows.
  struct Shown {
    std::string docid;
    std::string name;
  };
  // The request for the shown document's download ticket ("osdownload");
  // none when the session has none to make.
  using TicketRequest = std::function<std::optional<ns::URLRequest>(const Shown& document)>;

  // `cacheFolder` names the signed-in user's file cache folder (made when
  // missing) at the time of each request; `answers` is the generation's
  // judge table (its ticket's and its storage fetch's rows), which outlives
  // the handler.
  ConvertedPreviewPDF(std::function<std::string()> cacheFolder, Shown shown, TicketRequest ticket,
                      const TransferAnswers::Table& answers);
  // The handler of a generation's preview page for the document its view
  // shows: the ticket is asked at the generation's address for it
  // (`ticketURL`: the file service's "osdownload" with the session), for the
  // generation's server; the copies go into that generation's user's file
  // cache.
  static std::shared_ptr<ConvertedPreviewPDF> forGeneration(StoreGeneration generation,
                                                            const TransferAnswers::Table& answers, Shown shown,
                                                            std::function<std::string()> ticketURL);

  // Starts the shown document's copy now, when its name is an office
  // kind's, so that it is on its way while the page loads: the page's first
  // ask takes what this fetched (and joins the copy in the making). A ticket
  // that fails here leaves the ask to fetch its own.
  void begin();

  // Answers: 200 with the PDF, or 206 with the one range of it the request
  // names ("Range: bytes=from-to", at most 8 MiB, the copy's whole length
  // told in its Content-Range; later ranges are read from the copy the
  // first answer came from); 400 for a request that is not one for the
  // shown document; 415 for a kind that is not an office kind; 502 when the
  // document's ticket or the document could not be fetched; 503 without a
  // converter; 422 when it could not be converted or its copy is gone; 416
  // for a range past its end or one it cannot read (several ranges, a
  // suffix), before anything is fetched.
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
  struct Early;
  const TransferAnswers::Table& answers_;
  std::function<std::string()> cacheFolder_;
  Shown shown_;
  TicketRequest ticket_;
  std::shared_ptr<Early> early_;
  std::shared_ptr<ServedConvertedCopy> served_;
};
