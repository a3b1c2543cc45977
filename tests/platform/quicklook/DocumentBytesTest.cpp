// What the converter tells of a document's bytes before it keeps a copy:
// whether its pages would show text, by each kind's own structure, and that
// damaged, hostile and huge files neither hang, crash nor pass for documents
// holding text.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/quicklook/DocumentBytes.h"
#include "tests/support/OfficeDocuments.h"
#include "tests/support/TempDir.h"

using corvane::test::biffCell;
using corvane::test::biffRecord;
using corvane::test::binaryPresentation;
using corvane::test::binaryWorkbook;
using corvane::test::binaryWordDocument;
using corvane::test::compoundFile;

namespace {

std::string le16(std::uint32_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string le32(std::uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }
std::string le64(double d) {
  std::string out(8, '\0');
  std::memcpy(out.data(), &d, 8);
  return out;
}
std::uint32_t at32(const std::string& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8 |
         static_cast<unsigned char>(bytes[at + 2]) << 16 | std::uint32_t(static_cast<unsigned char>(bytes[at + 3])) << 24;
}
void patch32(std::string& bytes, std::size_t at, std::uint32_t v) { bytes.replace(at, 4, le32(v)); }

// A cell's string as the 1997 kind keeps one: its length, its width (16
// bits) and its characters.
std::string biffString(const std::u16string& text) {
  std::string out = le16(static_cast<std::uint32_t>(text.size())) + '\x01';
  for (char16_t c : text) out += le16(c);
  return out;
}
std::string sharedCell(std::uint32_t index) { return biffCell(0x00FD, le32(index)); }
// A formula's cell with its last result: a number, or a result of `kind`
// (0 a string, 1 a truth value, 2 an error, 3 empty) in the number's place.
std::string formulaCell(std::optional<int> kind) {
  const std::string result = kind ? std::string{static_cast<char>(*kind)} + std::string(5, '\0') + "\xFF\xFF"
                                  : le64(42.0);
  return biffCell(0x0006, result + std::string(6, '\0') + le16(0));
}

struct Row {
  std::string name;
  std::string bytes;
  bool holdsText;
};

class DocumentBytesTest : public ::testing::Test {
 protected:
  corvane::test::TempDir temp;
  std::string write(const std::string& name, const std::string& bytes) {
    const std::string path = temp.file(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  void expectRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      EXPECT_EQ(ql::documentHoldsText(write("document", row.bytes)), row.holdsText);
    }
  }
};

TEST_F(DocumentBytesTest, AWordProcessingDocumentHoldsTheTextOfItsMainStory) {
  expectRows({
      {"8-bit text", binaryWordDocument(u"Quarterly figures\r"), true},
      {"16-bit text", binaryWordDocument(u"第二段：数据\r", false), true},
      {"one digit among spaces", binaryWordDocument(u"   \t 7 \r\r"), true},
      {"a field's result", binaryWordDocument(u"\x13 PAGE \x14" u"3\x15\r"), true},
      {"paragraph marks and spaces", binaryWordDocument(u"\r\r  \t\r\x0C\r"), false},
      {"spaces of other widths", binaryWordDocument(u"\u00A0\u3000\u2003\u200B\r", false), false},
      {"a field's instruction alone", binaryWordDocument(u"\x13 HYPERLINK \"x\" \x14\x15\r"), false},
      {"nested fields' instructions", binaryWordDocument(u"\x13 IF \x13 PAGE \x14\x15 = 1 \x14\x15\r"), false},
      {"a picture's mark alone", binaryWordDocument(u"\x01\x08\r"), false},
      {"no text", binaryWordDocument(u""), false},
  });
  // Encrypted or obfuscated, its characters are not its text.
  for (const std::uint32_t flag : {0x0100u, 0x8000u}) {
    std::string document = binaryWordDocument(u"Secret words\r");
    const std::string plain = binaryWordDocument(u"Secret words\r");
    // The first large stream's first sector holds the file's block of facts.
    const std::size_t fib = document.find(std::string("\xEC\xA5\xC1\x00", 4));
    ASSERT_NE(fib, std::string::npos);
    document[fib + 0x0A] = static_cast<char>((0x0200 | flag) & 0xFF);
    document[fib + 0x0B] = static_cast<char>((0x0200 | flag) >> 8);
    EXPECT_FALSE(ql::documentHoldsText(write("encrypted.doc", document))) << flag;
    EXPECT_TRUE(ql::documentHoldsText(write("plain.doc", plain)));
  }
}

TEST_F(DocumentBytesTest, AWorkbookHoldsTheCellsItsSheetsShow) {
  const std::vector<std::u16string> strings = {u"  ", u"Total"};
  // A shared string longer than one record: its shown character lies in the
  // record that continues it.
  const std::u16string longBlank(6000, u' ');
  expectRows({
      {"a number", binaryWorkbook(biffCell(0x0203, le64(7))), true},
      {"a packed number", binaryWorkbook(biffCell(0x027E, le32(0x3FF00000))), true},
      {"a truth value", binaryWorkbook(biffCell(0x0205, std::string("\x01\x00", 2))), true},
      {"a shared string", binaryWorkbook(sharedCell(1), strings), true},
      {"a string of its own", binaryWorkbook(biffCell(0x0204, biffString(u"Rent"))), true},
      {"a formula's number", binaryWorkbook(formulaCell(std::nullopt)), true},
      {"a formula's truth value", binaryWorkbook(formulaCell(1)), true},
      {"a formula's string",
       binaryWorkbook(formulaCell(0) + biffRecord(0x0207, biffString(u"Sum"))), true},
      {"a continued shared string", binaryWorkbook(sharedCell(0), {longBlank + u"x"}), true},
      {"a blank shared string", binaryWorkbook(sharedCell(0), strings), false},
      {"a shared string no cell uses", binaryWorkbook(biffCell(0x0201, ""), strings), false},
      {"a cell past the shared strings", binaryWorkbook(sharedCell(9), strings), false},
      {"a continued blank shared string", binaryWorkbook(sharedCell(0), {longBlank, u"x"}), false},
      {"a string of spaces", binaryWorkbook(biffCell(0x0204, biffString(u"   "))), false},
      {"a formula's empty string", binaryWorkbook(formulaCell(0) + biffRecord(0x0207, biffString(u""))), false},
      {"a formula of no result", binaryWorkbook(formulaCell(3)), false},
      {"blank cells", binaryWorkbook(biffCell(0x0201, "")), false},
      {"no cells", binaryWorkbook(""), false},
  });
  // Encrypted, its cells are not read.
  EXPECT_FALSE(ql::documentHoldsText(
      write("encrypted.xls", binaryWorkbook(biffRecord(0x002F, std::string(54, '\x01')) + biffCell(0x0203, le64(7))))));
}

// A sheet of the archive kind shows its cells: the header and footer the
// office program writes into every sheet it saves (field codes only), and
// the formulas of its rules, are not what its pages show.
TEST_F(DocumentBytesTest, ASheetShowsItsCellsNotItsHeaderFooterOrRules) {
  const auto sheet = [](const std::string& body) {
    return corvane::test::zipArchive(
        {{"xl/worksheets/sheet1.xml",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet xmlns=\"urn:s\"><sheetData/>" + body + "</worksheet>"}});
  };
  const std::string codes = "<headerFooter differentFirst=\"false\"><oddHeader>&amp;C&amp;\"Times New Roman,Regular\""
                            "&amp;12&amp;A</oddHeader><oddFooter>&amp;C&amp;\"Times New Roman,Regular\"&amp;12Page "
                            "&amp;P</oddFooter></headerFooter>";
  const std::string cell = "<sheetData><row r=\"1\"><c r=\"A1\"><v>7</v></c></row></sheetData>";
  expectRows({
      {"the office program's header and footer codes", sheet(codes), false},
      {"a header and footer of words", sheet("<headerFooter><oddHeader>&amp;LQuarterly</oddHeader>"
                                             "<evenFooter>Page &amp;P of &amp;N</evenFooter></headerFooter>"), false},
      {"a prefixed header and footer", sheet("<x:headerFooter><x:oddHeader>&amp;A</x:oddHeader></x:headerFooter>"), false},
      {"a rule's formulas", sheet("<conditionalFormatting sqref=\"A1\"><cfRule type=\"expression\"><formula>A1&gt;5"
                                  "</formula></cfRule></conditionalFormatting><dataValidations count=\"1\">"
                                  "<dataValidation sqref=\"B1\"><formula1>\"yes,no\"</formula1></dataValidation>"
                                  "</dataValidations>"), false},
      {"an empty header", sheet("<headerFooter/>"), false},
      {"a cell and the codes", sheet(codes + cell), true},
      {"a cell after an empty header", sheet("<headerFooter/>" + cell), true},
      {"a cell after the codes", sheet(codes + "<sheetData><row><c><is><t>Total</t></is></c></row></sheetData>"), true},
      // Elsewhere the same names are nobody's to pass over.
      {"a header element of a slide",
       corvane::test::zipArchive({{"ppt/slides/slide1.xml", "<p:sld><headerFooter>Title</headerFooter></p:sld>"}}), true},
  });
  // Read in pieces as it inflates, a tag cut between two reads ends as one.
  std::string many;
  for (int i = 0; i < 4000; ++i) many += codes;
  EXPECT_FALSE(ql::documentHoldsText(write("many.xlsx", sheet(many))));
  EXPECT_TRUE(ql::documentHoldsText(write("many-then-cell.xlsx", sheet(many + cell))));
}

TEST_F(DocumentBytesTest, APresentationHoldsTheTextOfItsSlidesNotOfItsMastersOrNotes) {
  expectRows({
      {"the slides' list", binaryPresentation({.slideList = {u"Agenda"}}), true},
      {"a slide's shape", binaryPresentation({.slideShapes = {u"Plan"}}), true},
      {"a master's prompts", binaryPresentation({.masters = {u"Click to edit Master title style"}}), false},
      {"notes", binaryPresentation({.notes = {u"Speaker notes"}}), false},
      {"blank slide texts", binaryPresentation({.slideList = {u"\r\v "}, .slideShapes = {u"  "}}), false},
      {"nothing", binaryPresentation({}), false},
      // A title master is kept as a slide, which only the masters' list names.
      {"a title master's prompts", binaryPresentation({.titleMasters = {u"Click to edit Master title style"}}), false},
      // Saved fast, the file keeps the slide as an earlier edit had it.
      {"a slide's text an earlier edit had", binaryPresentation({.earlierSlideShapes = {u"Deleted words"}}), false},
      {"a slide's text the last edit has",
       binaryPresentation({.slideShapes = {u"Kept"}, .earlierSlideShapes = {u"Deleted"}}), true},
  });
  // Encrypted, its records are not read.
  EXPECT_FALSE(ql::documentHoldsText(write(
      "encrypted.ppt", binaryPresentation({.slideList = {u"Agenda"}}, {{u"EncryptedSummary", std::string(64, '\0')}}))));
}

TEST_F(DocumentBytesTest, AnRtfDocumentHoldsTheTextOfItsBody) {
  const std::string head = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
                           "{\\stylesheet{\\s0 Normal;}}{\\info{\\title A title}{\\author Someone}}"
                           "{\\*\\generator Writer 1.0;}\\pard\\plain ";
  expectRows({
      {"a word", head + "Hello\\par}", true},
      {"a code page's character", head + "\\'e9\\par}", true},
      {"a Unicode character", head + "\\uc1\\u25968?\\par}", true},
      {"a character past 32767", head + "\\u-255?\\par}", true},
      {"an escaped brace", head + "\\{\\par}", true},
      {"a bullet", head + "\\bullet\\par}", true},
      {"text after hidden text", head + "{\\v hidden}shown\\par}", true},
      {"a field's result", head + "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}", true},
      {"after a binary picture", head + "{\\*\\pict\\bin6 ABCDEF}Z\\par}", true},
      {"tables, information and destinations alone", head + "\\par\\par}", false},
      {"spaces and tabs", head + "   \\tab \\~\\par\r\n\\line}", false},
      {"a Unicode space and its stand-in", head + "\\u12288?\\u160?\\par}", false},
      {"two stand-ins", head + "\\uc2\\u12288\\'a1\\'a1\\par}", false},
      {"hidden text", head + "\\v hidden\\v0 \\par}", false},
      {"a field's instruction", head + "{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt }}\\par}", false},
      {"a picture's hex and binary data", head + "{\\pict\\pngblip 89504e47}{\\*\\pict\\bin4 WXYZ}\\par}", false},
      {"headers, notes and list labels",
       head + "{\\header Page}{\\footnote Note}{\\listtext 1.}{\\*\\bkmkstart mark}\\par}", false},
      {"text after the document's end", head + "\\par}Trailing", false},
  });
}

TEST_F(DocumentBytesTest, TheKindIsTakenFromTheBytesNotTheName) {
  // A spreadsheet kept as a web page, a word document kept as RTF: each is
  // read as what it is.
  EXPECT_TRUE(ql::documentHoldsText(write("rtf.doc", "{\\rtf1 Words\\par}")));
  EXPECT_FALSE(ql::documentHoldsText(write("page.xls", "<table><tr><td>1</td></tr></table>")));
  EXPECT_FALSE(ql::documentHoldsText(write("empty.doc", "")));
  // A compound file of none of the kinds known here.
  EXPECT_FALSE(ql::documentHoldsText(write("other.doc", compoundFile({{u"Contents", std::string(5000, 'A')}}))));
}

// The compound file's directory is the first sector after its allocation
// table (sector 0); each of these breaks a chain the text is reached by.
TEST_F(DocumentBytesTest, ADamagedCompoundFileHoldsNoTextAndEndsAtOnce) {
  const std::string whole = binaryWordDocument(u"Quarterly figures\r", true, {{u"Orders", "\nORDERS pdf\n"}});
  ASSERT_TRUE(ql::documentHoldsText(write("whole.doc", whole)));
  const std::uint32_t directory = at32(whole, 48);
  const auto tableEntry = [](std::uint32_t sector) { return 512 + 4 * std::size_t(sector); };
  const std::size_t wordEntry = 512 * (directory + 1) + 128;  // the root's first child
  const std::uint32_t wordStart = at32(whole, wordEntry + 116);
  struct Damage {
    std::string name;
    std::function<void(std::string&)> apply;
  };
  const std::vector<Damage> damages = {
      {"the directory's chain loops on itself", [&](std::string& b) { patch32(b, tableEntry(directory), directory); }},
      {"the text's chain loops back",
       [&](std::string& b) { patch32(b, tableEntry(wordStart + 3), wordStart); }},
      {"the text's chain points past the file",
       [&](std::string& b) { patch32(b, tableEntry(wordStart), 0x00FFFFF0); }},
      {"the text's stream starts past the file", [&](std::string& b) { patch32(b, wordEntry + 116, 0x7FFFFFF0); }},
      {"the directory starts past the file", [&](std::string& b) { patch32(b, 48, 0x7FFFFFF0); }},
      {"the table's own chain loops",
       [&](std::string& b) {
         patch32(b, 44, 200);
         patch32(b, 68, 0);
         patch32(b, 76, 1);
       }},
      {"the piece table lies past its stream",
       [&](std::string& b) {
         const std::size_t fib = b.find(std::string("\xEC\xA5\xC1\x00", 4));
         patch32(b, fib + 154 + 33 * 8, 0x40000000);
       }},
      {"a piece lies past its stream",
       [&](std::string& b) {
         const std::size_t piece = b.find(std::string("\x02\x10\x00\x00\x00", 5));
         patch32(b, piece + 5 + 8 + 2, 0x3FFFFFF0);
       }},
      {"the main text is longer than its stream",
       [&](std::string& b) {
         const std::size_t fib = b.find(std::string("\xEC\xA5\xC1\x00", 4));
         patch32(b, fib + 76, 0x7FFFFFFF);
         const std::size_t piece = b.find(std::string("\x02\x10\x00\x00\x00", 5));
         patch32(b, piece + 5 + 4, 0x7FFFFFFF);
       }},
      {"the sectors are of no known size", [&](std::string& b) { b[30] = 10; }},
      {"the root is no root", [&](std::string& b) { b[512 * (directory + 1) + 66] = 1; }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.name);
    std::string bytes = whole;
    damage.apply(bytes);
    EXPECT_FALSE(ql::documentHoldsText(write("damaged.doc", bytes)));
  }
  // Cut short anywhere, it neither hangs nor crashes; cut within its text,
  // whatever is left of that may still be read.
  for (std::size_t size = 0; size < whole.size(); size += 97) ql::documentHoldsText(write("cut.doc", whole.substr(0, size)));
}

TEST_F(DocumentBytesTest, DamagedRecordsOfWorkbooksAndPresentationsHoldNoText) {
  // Records that claim more than their stream holds.
  const std::string book = binaryWorkbook(biffRecord(0x0201, "") + le16(0x0203) + le16(4000) + "short");
  EXPECT_FALSE(ql::documentHoldsText(write("long.xls", book)));
  // A shared-string table claiming millions of strings of which it holds one.
  const std::string counts = le32(5000000) + le32(5000000);
  EXPECT_FALSE(ql::documentHoldsText(write(
      "strings.xls", binaryWorkbook(biffRecord(0x00FC, counts + le16(2) + '\x01' + le16(' ') + le16(' ')) + sharedCell(4000000)))));
  // In a slide: a container longer than what holds it, and text nested
  // deeper than any document's, beside the same within bounds.
  const std::string text = std::string("\x00\x00\xA0\x0F", 4) + le32(4) + std::string("A\0B\0", 4);
  const auto container = [](std::uint32_t size, const std::string& children) {
    return std::string("\x0F\x00\x02\xF0", 4) + le32(size) + children;
  };
  const auto nested = [&](int depth) {
    std::string records = text;
    for (int i = 0; i < depth; ++i) records = container(static_cast<std::uint32_t>(records.size()), records);
    return records;
  };
  expectRows({
      {"a container within its slide", binaryPresentation({.slideRecords = container(12, text)}), true},
      {"a container past its slide", binaryPresentation({.slideRecords = container(0xFFFFFFF0, text)}), false},
      {"text nested ten deep", binaryPresentation({.slideRecords = nested(10)}), true},
      {"text nested past any bound", binaryPresentation({.slideRecords = nested(5000)}), false},
  });
  // The last edit's place past the stream: its slides cannot be told.
  std::string lost = binaryPresentation({.slideList = {u"Agenda"}});
  const std::size_t token = lost.find(std::string("\x5F\xC0\x91\xE3", 4));
  ASSERT_NE(token, std::string::npos);
  patch32(lost, token + 4, 0x7FFFFFF0);
  EXPECT_FALSE(ql::documentHoldsText(write("lost.ppt", lost)));
  // Two edits each naming the other as the earlier: read a bounded number
  // of times, the last edit's slides still told.
  std::string looping = binaryPresentation({.slideShapes = {u"Plan"}, .earlierSlideShapes = {u"Old"}});
  const std::size_t lastEdit = at32(looping, looping.find(std::string("\x5F\xC0\x91\xE3", 4)) + 4);
  const std::size_t stream = looping.find(std::string("\x0F\x00\xEE\x03", 4));  // the stream's first record
  const std::size_t earlierEdit = looping.find(std::string("\x00\x00\xF5\x0F\x1C\x00\x00\x00", 8));
  ASSERT_NE(stream, std::string::npos);
  ASSERT_LT(earlierEdit, stream + lastEdit);
  patch32(looping, earlierEdit + 16, static_cast<std::uint32_t>(lastEdit));
  EXPECT_TRUE(ql::documentHoldsText(write("looping.ppt", looping)));
}

TEST_F(DocumentBytesTest, DeepOrHugeRtfEndsWithinItsBounds) {
  // Groups nested past any document's depth, with text at the bottom.
  const std::string deep = "{\\rtf1 " + std::string(1 << 20, '{') + "Hello" + std::string(1 << 20, '}') + "}";
  EXPECT_FALSE(ql::documentHoldsText(write("deep.rtf", deep)));
  // Nesting a document does hold, and a binary blob claiming more than the file.
  EXPECT_TRUE(ql::documentHoldsText(write("nested.rtf", "{\\rtf1 " + std::string(200, '{') + "Hi" + std::string(200, '}') + "}")));
  EXPECT_FALSE(ql::documentHoldsText(write("blob.rtf", "{\\rtf1 {\\*\\pict\\bin999999999 Hello}}")));
  // A word and a number past any bound, and a group that never closes.
  EXPECT_TRUE(ql::documentHoldsText(write("long.rtf", "{\\rtf1 \\" + std::string(100000, 'x') + "99999999999999999999 Yes}")));
  EXPECT_FALSE(ql::documentHoldsText(write("open.rtf", "{\\rtf1 {\\*\\x {\\b ")));
  // Gigabytes (sparse on the disk) of nothing shown before the text: past
  // what is looked at, it holds none that can be told; the same text first
  // holds.
  const std::string huge = temp.file("huge.rtf");
  for (const bool textFirst : {false, true}) {
    {
      std::ofstream out(huge, std::ios::binary | std::ios::trunc);
      out << "{\\rtf1 " << (textFirst ? "Hello" : "");
    }
    const int fd = open(huge.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, off_t(4) << 30), 0);
    ASSERT_EQ(pwrite(fd, "Late}", 5, (off_t(4) << 30) - 5), 5);
    close(fd);
    EXPECT_EQ(ql::documentHoldsText(huge), textFirst);
  }
}

}  // namespace
