// Which 2xx answers can be a storage's own, which say it joined an upload's
// parts, and which finished files can be the document: a portal's or a
// proxy's page is none, by its media type or, without one, by how it opens.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "common/transfer/DownloadCompletion.h"
#include "common/transfer/StorageAnswer.h"

namespace {

// A missing type leaves the Content-Type header out altogether, while an empty string sets it with
// no value, so the rows can tell an untyped answer from one typed as nothing. The status is 200
// for every row, which leaves only the type and the body to decide.
ns::URLResponsePtr answerWithType(const std::optional<std::string>& contentType) {
  ns::HTTPHeaderFields fields;
  if (contentType) fields.set("Content-Type", *contentType);
  return std::make_shared<ns::HTTPURLResponse>("http://127.0.0.1/object", 200, "HTTP/1.1", fields);
}

// Each row puts the same answer and opening bytes to two questions that part in one case. For a
// part or a join, text/html alone makes a page, even over "%PDF-1.4". For a download the body must
// also open like a page, so that row is true for isPage and false for isPageInPlaceOfDocument.
TEST(StorageAnswerTest, APageIsToldByItsTypeOrWithoutOneByHowItOpens) {
  const std::string page = "<!DOCTYPE html><html><body>Sign in to the network</body></html>";
  struct Row {
    const char* what;
    std::optional<std::string> contentType;
    std::string head;
    bool page;              // as the answer to a part or a join
    bool inPlaceOfDocument; // as the body of a download
  };
  // An empty type counts as a missing one, and then the opening bytes decide: a byte order mark,
  // spaces and line breaks before the tag are passed over, letter case is ignored, and the tag
  // name must match whole, so "<htmlish>" is no page. Any other declared type outranks the markup,
  // as text/plain does over the very bytes that text/html makes a page.
  const Row rows[] = {
      {"a portal's page", "text/html; charset=utf-8", page, true, true},
      {"a page typed in capitals", "TEXT/HTML", "<HTML><HEAD>", true, true},
      {"an XHTML page", "application/xhtml+xml", "<html xmlns=\"http://www.w3.org/1999/xhtml\">", true, true},
      {"a page without a type", std::nullopt, "\xEF\xBB\xBF  \n<html>\n<head>", true, true},
      {"a page typed as nothing", "", "<head><title>x</title>", true, true},
      {"a storage's XML", "application/xml", "<CompleteMultipartUploadResult/>", false, false},
      {"a storage's empty answer", std::nullopt, "", false, false},
      {"a document's bytes", "application/octet-stream", "%PDF-1.4", false, false},
      {"markup held by a text document", "text/plain", page, false, false},
      {"markup served as bytes", "application/octet-stream", "<html>", false, false},
      {"a typed page whose body is not one", "text/html", "%PDF-1.4", true, false},
      {"a name that only starts like one", std::nullopt, "<htmlish>", false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const auto answer = answerWithType(r.contentType);
    EXPECT_EQ(StorageAnswer::isPage(answer, r.head), r.page);
    EXPECT_EQ(StorageAnswer::isPageInPlaceOfDocument(answer, r.head), r.inPlaceOfDocument);
  }
  // With no response object and no body the answer is false, so a null pointer has to be
  // tolerated.
  EXPECT_FALSE(StorageAnswer::isPage(ns::URLResponsePtr(), ""));
}

// An error document in place of a document: the storage's XML error or a
// service's JSON error, served as such or untyped, unless the document is
// itself a file of that kind or it came as bytes of another type.
TEST(StorageAnswerTest, AnErrorDocumentIsToldByItsRootAndTypeUnlessTheDocumentIsOfItsKind) {
  // The declaration and the line break stand before the root on purpose: the Error element has to
  // be found behind them.
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Error><Code>AccessDenied</Code><Message>Access Denied</Message>"
      "<RequestId>4442587FB7D0A2F9</RequestId></Error>";
  struct Row {
    const char* what;
    std::optional<std::string> contentType;
    std::string head;
    const char* docName;
    bool errorDocument;
  };
  // The XML case needs a root named exactly Error, with or without a namespace prefix, and a Code
  // inside it; ErrorList fails on the name, and an Error with only a Message fails on the missing
  // Code. JSON needs an errcode or an error key, so an object with only a docid passes as content.
  // The same XML changes its verdict with the document's name (report.docx against errors.xml) and
  // with the type application/octet-stream.
  const Row rows[] = {
      {"the storage's XML error", "application/xml", xml, "report.docx", true},
      {"untyped", std::nullopt, xml, "report.docx", true},
      {"as text/xml with a namespace", "text/xml; charset=utf-8",
       "<s3:Error xmlns:s3=\"x\"><s3:Code>NoSuchKey</s3:Code></s3:Error>", "a.pdf", true},
      {"a JSON errcode", "application/json", "{\"errcode\":404006,\"errmsg\":\"no such file\"}", "a.pdf", true},
      {"a JSON error", std::nullopt, "{\"error\":{\"code\":\"NoSuchKey\"}}", "a.pdf", true},
      {"an XML document named so", "application/xml", xml, "errors.xml", false},
      {"a JSON document named so", "application/json", "{\"errcode\":1}", "codes.json", false},
      {"XML served as bytes", "application/octet-stream", xml, "report.docx", false},
      {"an Error root without a Code", "application/xml", "<Error><Message>m</Message></Error>", "a.docx", false},
      {"another root", "application/xml", "<ErrorList><Code>1</Code></ErrorList>", "a.docx", false},
      {"a JSON object of another kind", "application/json", "{\"docid\":\"gns://1\"}", "a.pdf", false},
      {"a document's bytes", std::nullopt, "%PDF-1.4", "a.pdf", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(StorageAnswer::isErrorDocumentInPlaceOfDocument(answerWithType(r.contentType), r.head, r.docName),
              r.errorDocument);
  }
}

// S3 can answer a completion request with 200 and still carry an error in the body, so the status
// proves nothing. The body is the only input here, without type or headers.
TEST(StorageAnswerTest, OnlyTheStoragesCompletionResultSaysThePartsAreJoined) {
  struct Row {
    const char* what;
    std::string body;
    bool joined;
  };
  // The XML result must have its whole name and be closed: a self-closed element passes, the name
  // with "Error" appended does not, and neither does one that opens correctly but breaks off after
  // the ETag. JSON passes when it names the object by etag and key; an empty object is not enough.
  const Row rows[] = {
      {"the completion result", "<CompleteMultipartUploadResult><ETag>\"a-2\"</ETag></CompleteMultipartUploadResult>",
       true},
      {"with a declaration, a namespace and a line break",
       "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- s3 -->\n<s3:CompleteMultipartUploadResult "
       "xmlns:s3=\"urn:x\"><ETag>e</ETag></s3:CompleteMultipartUploadResult>\n",
       true},
      {"an empty result of a join made before", "<CompleteMultipartUploadResult/>", true},
      {"a JSON answer naming the object", "{\"etag\": \"a-2\", \"key\": \"obj\"}", true},
      {"an error document", "<?xml version=\"1.0\"?><Error><Code>InvalidPart</Code></Error>", false},
      {"an error inside a result's name", "<CompleteMultipartUploadResultError/>", false},
      {"a result cut short", "<CompleteMultipartUploadResult><ETag>\"a-2\"", false},
      {"an errcode", "{\"errcode\": 400002, \"errmsg\": \"no\"}", false},
      {"a JSON error", "{\"Code\": \"InvalidPart\"}", false},
      {"an empty object", "{}", false},
      {"nothing", "", false},
      {"white space", " \r\n", false},
      {"other text", "OK", false},
      {"a page", "<html><body>Sign in</body></html>", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(StorageAnswer::isJoinCompletion(r.body), r.joined);
  }
}

TEST(StorageAnswerTest, AFileIsTheDocumentOnlyAtItsLengthAndNotAPageInPlaceOfOne) {
  struct Row {
    const char* what;
    std::int64_t fileSize;
    std::optional<std::int64_t> dataSize;
    bool watermarked;
    bool bodyIsPage;
    const char* name;
    bool document;
  };
  // Without a watermark the length must match exactly, so 3999 of 4000 bytes is refused, and a
  // page is accepted only if the document's own name is a page's, in either case of letters. A
  // watermarked copy may differ in length, 700 against 4000, but must not be empty, and there a
  // page is refused even under the name index.html.
  const Row rows[] = {
      {"the file", 4000, 4000, false, false, "report.docx", true},
      {"a page of another length", 61, 4000, false, true, "report.docx", false},
      {"a page of the file's length", 4000, 4000, false, true, "report.docx", false},
      {"bytes of another length", 3999, 4000, false, false, "report.docx", false},
      {"a page that is the document", 4000, 4000, false, true, "index.HTML", true},
      {"a watermarked copy of any length", 700, 4000, true, false, "report.docx", true},
      {"a page in place of a watermarked copy", 61, 4000, true, true, "index.html", false},
      {"an empty watermarked copy", 0, 4000, true, false, "report.docx", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The name reaches canBeTheDocument only as the verdict of namesPage, so this call checks the
    // two classes together, and a change to the extensions namesPage accepts shows up here.
    EXPECT_EQ(DownloadCompletion::canBeTheDocument(r.fileSize, r.dataSize, r.watermarked, r.bodyIsPage,
                                                   StorageAnswer::namesPage(r.name)),
              r.document);
  }
}

}  // namespace
