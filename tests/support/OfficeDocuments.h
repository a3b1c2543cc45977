// Office documents for tests, written here from text of our own: a small
// ZIP writer (stored or deflated members) and the few documents the suites
// need, among them hostile ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace corvane::test {

struct ZipMember {
  std::string name;
  std::string data;
  bool deflate = true;
};
std::string zipArchive(const std::vector<ZipMember>& members);

// A word-processing document (docx), one paragraph per text.
std::string docxDocument(const std::vector<std::string>& paragraphs);
// A spreadsheet (xlsx) of `rows` rows of two cells: the row's number and
// "row N". Made in a stream, so a million rows cost little memory here.
std::string xlsxDocument(std::size_t rows);

// Documents that would reach out to `baseURL` ("http://127.0.0.1:P/") as
// they are opened: a docx with a picture, a template and a mail-merge data
// source linked there, and an odt with a picture, a template and a section
// linked there. Each path they name starts with `tag`.
std::string docxLinkingOut(const std::string& baseURL, const std::string& tag);
std::string odtLinkingOut(const std::string& baseURL, const std::string& tag);

// A docx whose text, paragraph after paragraph, inflates to about
// `inflatedBytes` (whole mebibytes; the archive itself stays small): a zip
// bomb.
std::string docxZipBomb(std::size_t inflatedBytes);

// A compound file (the container of the binary office kinds) of 512-byte
// sectors holding `streams` at its root; those under 4096 bytes lie in its
// mini stream, as the office programs keep them.
struct CompoundFileStream {
  std::u16string name;
  std::string data;
};
std::string compoundFile(const std::vector<CompoundFileStream>& streams);

// The binary office kinds at their smallest, each with `extra` streams
// beside its own. A word-processing document whose main text is `text`, kept
// in 8 or 16 bits a character.
std::string binaryWordDocument(const std::u16string& text, bool eightBit = true,
                               const std::vector<CompoundFileStream>& extra = {});
// A spreadsheet record, and a cell record of the first cell: its place and
// format, then `value`.
std::string biffRecord(std::uint32_t type, const std::string& data);
std::string biffCell(std::uint32_t type, const std::string& value);
// A workbook of one sheet holding `sheetRecords`, with `sharedStrings` (in
// records of the kind's longest, the rest continued in further records).
std::string binaryWorkbook(const std::string& sheetRecords, const std::vector<std::u16string>& sharedStrings = {},
                           const std::vector<CompoundFileStream>& extra = {});
// A presentation of one slide and one master, as its last edit has them:
// texts in the slides' list of texts, in the slide's shapes (and records of
// the slide's besides), on the master, on the notes page, on a title master
// (kept as a slide the masters' list names), and in the slide's shapes as an
// earlier edit had them.
struct PresentationTexts {
  std::vector<std::u16string> slideList = {}, slideShapes = {}, masters = {}, notes = {}, titleMasters = {},
                              earlierSlideShapes = {};
  std::string slideRecords = {};
};
std::string binaryPresentation(const PresentationTexts& texts, const std::vector<CompoundFileStream>& extra = {});

// An office document saved with a password, as the office programs save a
// docx or an xlsx then: a compound file holding "EncryptionInfo" and
// "EncryptedPackage" (whose bytes here are noise, not a real cipher text).
std::string passwordProtectedOfficeDocument();

// A minimal PDF of one page per text (its text drawn in Helvetica). With
// `unusedBytes`, an object no page uses, of that many bytes, lies between
// the pages and the table at the end that finds them: a reader in ranges
// reads the start and the end, never that object.
std::string pdfDocument(const std::vector<std::string>& pageTexts, std::size_t unusedBytes = 0);

// A picture a page of pdfOfPictures fills: the stream's bytes as the PDF
// holds them, filtered by `filter` ("DCTDecode"), or 8-bit RGB samples
// without one; `extra` is more of its dictionary ("/Decode [...]"), and
// `softMask`, when given, 8-bit grey samples of its soft mask.
struct PdfPicture {
  std::string bytes;
  int width = 0, height = 0;
  std::string filter = {};
  std::string extra = {};
  std::string softMask = {};
};
struct PdfOfPictures {
  std::string bytes;
  // Where each picture's stream (and its mask's) lies: [first, end).
  std::vector<std::pair<std::size_t, std::size_t>> pictureSpans;
};
// A PDF as office programs write one of pictures: page N shows "Picture N"
// over picture N, which fills the rest of the page, and every page names the
// same resources, whose /XObject lists all the pictures. `gapBytes` of an
// object no page uses lie before each picture, so that pictures lie that far
// apart, and the first that far from the start.
PdfOfPictures pdfOfPictures(const std::vector<PdfPicture>& pictures, std::size_t gapBytes);

// The 8-bit samples of a picture of `components` (1 grey, 3 RGB, 4 CMYK)
// colours a pixel, `width` by `height`: `colour` at every pixel, each of
// its colours give or take up to `noise` steps at random (noise makes a
// picture whose bytes do not pack small, so that they lie over many of a
// reader's ranges).
struct PictureSamples {
  int width = 0, height = 0, components = 3;
  std::vector<int> colour;
  int noise = 0;
};
std::string samplesOf(const PictureSamples& picture);
// The picture as JPEG (4 components: CMYK as Adobe's programs write it, its
// colours inverted), and as a JPEG 2000 codestream.
std::string jpegOf(const PictureSamples& picture, int quality = 90);
std::string jpeg2000Of(const PictureSamples& picture);

// A PDF written object by object, numbered from 1 as they are added (the
// first is the catalog), with the table that finds them.
class PdfObjects {
 public:
  int add(std::string object);
  // A number for an object written later with `set`.
  int reserve();
  void set(int number, std::string object);
  // A stream object: its dictionary's entries (its length is added) and
  // its bytes.
  static std::string stream(const std::string& entries, const std::string& bytes);
  // An object no page uses, of about that many bytes.
  static std::string unused(std::size_t bytes);
  // The table, damaged, tells object `number` to lie `by` bytes from where
  // it does.
  void misplace(int number, long by);
  std::string bytes() const;

 private:
  std::vector<std::string> objects_;
  std::vector<std::pair<int, long>> misplaced_;
};

}  // namespace corvane::test
