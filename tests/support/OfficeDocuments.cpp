#include "tests/support/OfficeDocuments.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string_view>

#include "tests/support/ServerText.h"

namespace corvane::test {

namespace {

struct Packed {
  std::string name;
  std::uint16_t method = 0;  // 0 stored, 8 deflated
  std::uint32_t crc = 0;
  std::uint64_t rawSize = 0;
  std::string data;
};

// Deflates what `feed` hands out piece by piece (an empty piece ends it).
Packed deflated(std::string name, const std::function<std::string_view()>& feed, int level, int strategy) {
  Packed p;
  p.name = std::move(name);
  p.method = 8;
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy) != Z_OK) throw std::runtime_error("deflateInit2");
  p.crc = static_cast<std::uint32_t>(crc32(0, nullptr, 0));
  char out[1 << 16];
  for (bool last = false; !last;) {
    std::string_view piece = feed();
    last = piece.empty();
    // (zlib answers its initial value for no buffer at all.)
    if (!piece.empty())
      p.crc = static_cast<std::uint32_t>(
          crc32(p.crc, reinterpret_cast<const Bytef*>(piece.data()), static_cast<uInt>(piece.size())));
    p.rawSize += piece.size();
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
    z.avail_in = static_cast<uInt>(piece.size());
    do {
      z.next_out = reinterpret_cast<Bytef*>(out);
      z.avail_out = sizeof out;
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      p.data.append(out, sizeof out - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return p;
}

Packed pack(const ZipMember& m) {
  if (!m.deflate) {
    Packed p;
    p.name = m.name;
    p.crc = m.data.empty() ? 0
                           : static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(m.data.data()),
                                                              static_cast<uInt>(m.data.size())));
    p.rawSize = m.data.size();
    p.data = m.data;
    return p;
  }
  bool given = false;
  return deflated(
      m.name,
      [&]() -> std::string_view {
        if (given) return {};
        given = true;
        return m.data;
      },
      Z_DEFAULT_COMPRESSION, Z_DEFAULT_STRATEGY);
}

void put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>((v >> 8) & 0xff);
}
void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

std::string assemble(const std::vector<Packed>& members) {
  std::string out, directory;
  for (const Packed& p : members) {
    if (p.rawSize > 0xffffffffu || p.data.size() > 0xffffffffu) throw std::runtime_error("member too large");
    const auto offset = static_cast<std::uint32_t>(out.size());
    put32(out, 0x04034b50);
    put16(out, 20);
    put16(out, 0);
    put16(out, p.method);
    put16(out, 0);
    put16(out, 0x21);  // 1980-01-01
    put32(out, p.crc);
    put32(out, static_cast<std::uint32_t>(p.data.size()));
    put32(out, static_cast<std::uint32_t>(p.rawSize));
    put16(out, static_cast<std::uint32_t>(p.name.size()));
    put16(out, 0);
    out += p.name;
    out += p.data;

    put32(directory, 0x02014b50);
    put16(directory, 20);
    put16(directory, 20);
    put16(directory, 0);
    put16(directory, p.method);
    put16(directory, 0);
    put16(directory, 0x21);
    put32(directory, p.crc);
    put32(directory, static_cast<std::uint32_t>(p.data.size()));
    put32(directory, static_cast<std::uint32_t>(p.rawSize));
    put16(directory, static_cast<std::uint32_t>(p.name.size()));
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put32(directory, 0);
    put32(directory, offset);
    directory += p.name;
  }
  const auto directoryOffset = static_cast<std::uint32_t>(out.size());
  out += directory;
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<std::uint32_t>(members.size()));
  put16(out, static_cast<std::uint32_t>(members.size()));
  put32(out, static_cast<std::uint32_t>(directory.size()));
  put32(out, directoryOffset);
  put16(out, 0);
  return out;
}

constexpr const char* kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char* kPackageRels = "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr const char* kOfficeRels = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kWordMain = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

std::string relationships(const std::string& rows) {
  return std::string(kXmlHead) + "<Relationships xmlns=\"" + kPackageRels + "\">" + rows + "</Relationships>";
}

std::string relationship(const std::string& id, const std::string& type, const std::string& target,
                         bool external = false) {
  return "<Relationship Id=\"" + id + "\" Type=\"" + kOfficeRels + "/" + type + "\" Target=\"" + text::xmlEscaped(target, true) +
         "\"" + (external ? " TargetMode=\"External\"" : "") + "/>";
}

std::string wordContentTypes(bool settings) {
  return std::string(kXmlHead) +
         "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/word/document.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>" +
         (settings ? "<Override PartName=\"/word/settings.xml\" "
                     "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
                   : "") +
         "</Types>";
}

std::string wordPackageRels() {
  return relationships(relationship("rId1", "officeDocument", "word/document.xml"));
}

std::string wordDocument(const std::string& body) {
  return std::string(kXmlHead) + "<w:document xmlns:w=\"" + kWordMain + "\" xmlns:r=\"" + kOfficeRels +
         "\" xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
         " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
         " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><w:body>" +
         body + "<w:sectPr/></w:body></w:document>";
}

std::string paragraph(std::string_view text) {
  return "<w:p><w:r><w:t xml:space=\"preserve\">" + text::xmlEscaped(text) + "</w:t></w:r></w:p>";
}

}  // namespace

std::string zipArchive(const std::vector<ZipMember>& members) {
  std::vector<Packed> packed;
  for (const auto& m : members) packed.push_back(pack(m));
  return assemble(packed);
}

std::string docxDocument(const std::vector<std::string>& paragraphs) {
  std::string body;
  for (const auto& p : paragraphs) body += paragraph(p);
  return zipArchive({{"[Content_Types].xml", wordContentTypes(false)},
                     {"_rels/.rels", wordPackageRels()},
                     {"word/document.xml", wordDocument(body)}});
}

std::string xlsxDocument(std::size_t rows) {
  const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string types =
      std::string(kXmlHead) +
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>";
  const std::string workbook = std::string(kXmlHead) + "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + kOfficeRels +
                               "\"><sheets><sheet name=\"Rows\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
  std::vector<Packed> packed;
  packed.push_back(pack({"[Content_Types].xml", types}));
  packed.push_back(pack({"_rels/.rels", relationships(relationship("rId1", "officeDocument", "xl/workbook.xml"))}));
  packed.push_back(pack({"xl/workbook.xml", workbook}));
  packed.push_back(pack({"xl/_rels/workbook.xml.rels",
                         relationships(relationship("rId1", "worksheet", "worksheets/sheet1.xml"))}));
  std::size_t next = 0;
  int stage = 0;
  std::string piece;
  packed.push_back(deflated(
      "xl/worksheets/sheet1.xml",
      [&]() -> std::string_view {
        piece.clear();
        if (stage == 0) {
          piece = std::string(kXmlHead) + "<worksheet xmlns=\"" + main + "\"><sheetData>";
          stage = 1;
        } else if (stage == 1) {
          for (int i = 0; i < 4096 && next < rows; ++i) {
            const std::string r = std::to_string(++next);
            piece += "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>" + r + "</v></c><c r=\"B" + r +
                     "\" t=\"inlineStr\"><is><t>row " + r + "</t></is></c></row>";
          }
          if (next >= rows) stage = 2;
        } else if (stage == 2) {
          piece = "</sheetData></worksheet>";
          stage = 3;
        }
        return piece;
      },
      1, Z_DEFAULT_STRATEGY));
  return assemble(packed);
}

std::string docxLinkingOut(const std::string& baseURL, const std::string& tag) {
  const std::string picture = baseURL + tag + "-picture.png";
  const std::string body =
      paragraph("A picture linked from elsewhere follows.") +
      "<w:p><w:r><w:drawing><wp:inline><wp:extent cx=\"914400\" cy=\"914400\"/><wp:docPr id=\"1\" name=\"Linked\"/>"
      "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:pic>"
      "<pic:nvPicPr><pic:cNvPr id=\"1\" name=\"linked.png\"/><pic:cNvPicPr/></pic:nvPicPr>"
      "<pic:blipFill><a:blip r:link=\"rIdPicture\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
      "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"914400\" cy=\"914400\"/></a:xfrm>"
      "<a:prstGeom prst=\"rect\"/></pic:spPr></pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r></w:p>"
      "<w:p><w:fldSimple w:instr=\"INCLUDEPICTURE &quot;" +
      text::xmlEscaped(baseURL + tag + "-field.png", true) + "&quot; \\d\"><w:r><w:t>field</w:t></w:r></w:fldSimple></w:p>";
  const std::string settings =
      std::string(kXmlHead) + "<w:settings xmlns:w=\"" + kWordMain + "\" xmlns:r=\"" + kOfficeRels +
      "\"><w:attachedTemplate r:id=\"rIdTemplate\"/><w:mailMerge><w:mainDocumentType w:val=\"formLetters\"/>"
      "<w:linkToQuery/><w:dataType w:val=\"textFile\"/><w:connectString w:val=\"\"/>"
      "<w:query w:val=\"SELECT * FROM data.csv\"/><w:dataSource r:id=\"rIdData\"/></w:mailMerge></w:settings>";
  return zipArchive(
      {{"[Content_Types].xml", wordContentTypes(true)},
       {"_rels/.rels", wordPackageRels()},
       {"word/document.xml", wordDocument(body)},
       {"word/_rels/document.xml.rels", relationships(relationship("rIdPicture", "image", picture, true) +
                                                      relationship("rIdSettings", "settings", "settings.xml"))},
       {"word/settings.xml", settings},
       {"word/_rels/settings.xml.rels",
        relationships(relationship("rIdTemplate", "attachedTemplate", baseURL + tag + "-template.dotx", true) +
                      relationship("rIdData", "mailMergeSource", baseURL + tag + "-data.csv", true))}});
}

std::string odtLinkingOut(const std::string& baseURL, const std::string& tag) {
  const std::string ns =
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
      "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
      "xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\" "
      "xmlns:xlink=\"http://www.w3.org/1999/xlink\"";
  const std::string meta = std::string(kXmlHead) + "<office:document-meta " + ns +
                           " office:version=\"1.2\"><office:meta><meta:template xlink:type=\"simple\" xlink:href=\"" +
                           text::xmlEscaped(baseURL + tag + "-template.ott", true) +
                           "\" xlink:title=\"template\"/></office:meta></office:document-meta>";
  const std::string content =
      std::string(kXmlHead) + "<office:document-content " + ns +
      " office:version=\"1.2\"><office:body><office:text><text:p>A text with links.</text:p>"
      "<text:p><draw:frame draw:name=\"linked\" text:anchor-type=\"as-char\" svg:width=\"2cm\" svg:height=\"2cm\">"
      "<draw:image xlink:href=\"" +
      text::xmlEscaped(baseURL + tag + "-picture.png", true) +
      "\" xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"/></draw:frame></text:p>"
      "<text:section text:name=\"linked\"><text:section-source xlink:href=\"" +
      text::xmlEscaped(baseURL + tag + "-section.odt", true) +
      "\" xlink:type=\"simple\"/></text:section></office:text></office:body></office:document-content>";
  const std::string manifest =
      std::string(kXmlHead) +
      "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
      "manifest:version=\"1.2\"><manifest:file-entry manifest:full-path=\"/\" "
      "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/><manifest:file-entry "
      "manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/><manifest:file-entry "
      "manifest:full-path=\"meta.xml\" manifest:media-type=\"text/xml\"/></manifest:manifest>";
  return zipArchive({{"mimetype", "application/vnd.oasis.opendocument.text", false},
                     {"META-INF/manifest.xml", manifest},
                     {"meta.xml", meta},
                     {"content.xml", content}});
}

std::string docxZipBomb(std::size_t inflatedBytes) {
  const std::string open = std::string(kXmlHead) + "<w:document xmlns:w=\"" + kWordMain + "\"><w:body>";
  const std::string close = "<w:sectPr/></w:body></w:document>";
  // Paragraph after paragraph of words: what the reader must lay out, not
  // just hold.
  const std::string unit = paragraph(std::string(200, 'A') + " " + std::string(200, 'B'));
  std::string chunk;
  while (chunk.size() + unit.size() <= (std::size_t(1) << 20)) chunk += unit;
  std::size_t left = inflatedBytes;
  int stage = 0;
  std::vector<Packed> packed;
  packed.push_back(pack({"[Content_Types].xml", wordContentTypes(false)}));
  packed.push_back(pack({"_rels/.rels", wordPackageRels()}));
  packed.push_back(deflated(
      "word/document.xml",
      [&]() -> std::string_view {
        if (stage == 0) {
          stage = 1;
          return open;
        }
        if (stage == 1 && left >= chunk.size()) {
          left -= chunk.size();
          return chunk;
        }
        if (stage == 1) {
          stage = 2;
          return close;
        }
        return {};
      },
      1, Z_DEFAULT_STRATEGY));
  return assemble(packed);
}

std::string compoundFile(const std::vector<CompoundFileStream>& streams) {
  constexpr std::uint32_t kSector = 512, kMini = 64, kCutoff = 4096, kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF,
                          kNone = kFree, kTableMark = 0xFFFFFFFD;
  const auto sectorsOf = [](std::size_t bytes, std::size_t unit) { return static_cast<std::uint32_t>((bytes + unit - 1) / unit); };
  // The mini stream: the small streams one after the other, each in whole
  // mini sectors.
  std::string miniStream;
  std::vector<std::uint32_t> miniTable, starts;
  for (const auto& s : streams) {
    if (s.data.size() >= kCutoff) continue;
    const std::uint32_t first = static_cast<std::uint32_t>(miniStream.size() / kMini), count = sectorsOf(s.data.size(), kMini);
    for (std::uint32_t i = 0; i < count; ++i) miniTable.push_back(i + 1 < count ? first + i + 1 : kEnd);
    miniStream += s.data;
    miniStream.resize(std::size_t(first + count) * kMini, '\0');
  }
  const std::uint32_t entries = static_cast<std::uint32_t>(streams.size() + 1);
  const std::uint32_t directorySectors = sectorsOf(entries * 128, kSector);
  const std::uint32_t miniTableSectors = sectorsOf(miniTable.size() * 4, kSector);
  const std::uint32_t containerSectors = sectorsOf(miniStream.size(), kSector);
  std::uint32_t bigSectors = 0;
  for (const auto& s : streams)
    if (s.data.size() >= kCutoff) bigSectors += sectorsOf(s.data.size(), kSector);
  std::uint32_t tableSectors = 1;
  while (tableSectors * (kSector / 4) < tableSectors + directorySectors + miniTableSectors + containerSectors + bigSectors)
    ++tableSectors;
  if (tableSectors > 109) throw std::runtime_error("compound file too large");

  // Sectors in order: the table, the directory, the mini table, the mini
  // stream, then each large stream.
  std::vector<std::uint32_t> table(tableSectors, kTableMark);
  const auto chain = [&](std::uint32_t count) {
    const std::uint32_t first = static_cast<std::uint32_t>(table.size());
    for (std::uint32_t i = 0; i < count; ++i) table.push_back(i + 1 < count ? first + i + 1 : kEnd);
    return count ? first : kEnd;
  };
  const std::uint32_t directoryStart = chain(directorySectors);
  const std::uint32_t miniTableStart = chain(miniTableSectors);
  const std::uint32_t containerStart = chain(containerSectors);
  std::string body;
  std::uint32_t miniAt = 0;
  for (const auto& s : streams) {
    if (s.data.size() < kCutoff) {
      starts.push_back(s.data.empty() ? kEnd : miniAt);
      miniAt += sectorsOf(s.data.size(), kMini);
      continue;
    }
    starts.push_back(chain(sectorsOf(s.data.size(), kSector)));
    body += s.data;
    body.resize(sectorsOf(body.size(), kSector) * kSector, '\0');
  }
  while (table.size() % (kSector / 4)) table.push_back(kFree);

  std::string out;
  put32(out, 0xE011CFD0);
  put32(out, 0xE11AB1A1);
  out.append(16, '\0');
  put16(out, 0x003E);
  put16(out, 0x0003);
  put16(out, 0xFFFE);
  put16(out, 9);
  put16(out, 6);
  out.append(6, '\0');
  put32(out, 0);  // directory sectors (none counted in version 3)
  put32(out, tableSectors);
  put32(out, directoryStart);
  put32(out, 0);
  put32(out, kCutoff);
  put32(out, miniTableSectors ? miniTableStart : kEnd);
  put32(out, miniTableSectors);
  put32(out, kEnd);  // no further table of the allocation table
  put32(out, 0);
  for (std::uint32_t i = 0; i < 109; ++i) put32(out, i < tableSectors ? i : kFree);
  for (const std::uint32_t link : table) put32(out, link);

  auto entry = [](const std::u16string& name, int type, std::uint32_t right, std::uint32_t child, std::uint32_t start,
                  std::uint32_t size) {
    std::string e;
    for (char16_t c : name) put16(e, c);
    e.resize(64, '\0');
    put16(e, name.empty() ? 0 : static_cast<std::uint32_t>((name.size() + 1) * 2));
    e += static_cast<char>(type);
    e += static_cast<char>(1);  // black
    put32(e, kNone);
    put32(e, right);
    put32(e, child);
    e.append(16 + 4 + 8 + 8, '\0');
    put32(e, start);
    put32(e, size);
    put32(e, 0);
    return e;
  };
  // The root's children as a chain of right siblings.
  std::string directory = entry(u"Root Entry", 5, kNone, streams.empty() ? kNone : 1,
                                containerSectors ? containerStart : kEnd, static_cast<std::uint32_t>(miniStream.size()));
  for (std::size_t i = 0; i < streams.size(); ++i)
    directory += entry(streams[i].name, 2, i + 1 < streams.size() ? static_cast<std::uint32_t>(i + 2) : kNone, kNone,
                       starts[i], static_cast<std::uint32_t>(streams[i].data.size()));
  while (directory.size() % kSector) directory += entry(u"", 0, kNone, kNone, 0, 0);
  out += directory;
  std::string mini;
  for (const std::uint32_t link : miniTable) put32(mini, link);
  mini.resize(miniTableSectors * kSector, '\xFF');
  out += mini;
  miniStream.resize(containerSectors * kSector, '\0');
  return out + miniStream + body;
}

std::string passwordProtectedOfficeDocument() {
  constexpr std::uint32_t streamBytes = 4096;
  // Agile encryption's version and its description, then the package's
  // length and its (noise) bytes.
  std::string info;
  put16(info, 4);
  put16(info, 4);
  put32(info, 0x40);
  info += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<encryption xmlns="
          "\"http://schemas.microsoft.com/office/2006/encryption\"><keyData saltSize=\"16\" blockSize=\"16\" "
          "keyBits=\"256\" hashSize=\"64\" cipherAlgorithm=\"AES\" cipherChaining=\"ChainingModeCBC\" "
          "hashAlgorithm=\"SHA512\"/></encryption>";
  info.resize(streamBytes, '\0');
  std::string package;
  put32(package, streamBytes - 8);
  put32(package, 0);
  for (std::uint32_t i = 0; package.size() < streamBytes; ++i) package += static_cast<char>((i * 7919u) % 251u);
  return compoundFile({{u"EncryptionInfo", info}, {u"EncryptedPackage", package}});
}

namespace {

std::string utf16(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) put16(out, c);
  return out;
}

std::vector<CompoundFileStream> plus(std::vector<CompoundFileStream> streams, const std::vector<CompoundFileStream>& extra) {
  streams.insert(streams.end(), extra.begin(), extra.end());
  return streams;
}

}  // namespace

std::string binaryWordDocument(const std::u16string& text, bool eightBit, const std::vector<CompoundFileStream>& extra) {
  // The file's block of facts (1997 kind): 14 short values, 22 long ones,
  // 93 places, of which the 34th is the piece table's; the text from 1024.
  constexpr std::uint32_t kTextAt = 1024;
  std::string word;
  put16(word, 0xA5EC);
  put16(word, 0x00C1);
  word.resize(0x0A, '\0');
  put16(word, 0x0200);  // the table stream is "1Table"
  word.resize(32, '\0');
  put16(word, 14);
  word.append(28, '\0');
  put16(word, 22);
  const std::size_t longs = word.size();
  word.append(88, '\0');
  put16(word, 93);
  const std::size_t places = word.size();
  word.append(93 * 8, '\0');
  word.resize(kTextAt, '\0');
  std::string table;
  table += '\x02';
  put32(table, 16);
  put32(table, 0);
  put32(table, static_cast<std::uint32_t>(text.size()));
  put16(table, 0);
  put32(table, eightBit ? (kTextAt * 2) | 0x40000000u : kTextAt);
  put16(table, 0);
  for (char16_t c : text) {
    if (eightBit) word += static_cast<char>(c);
    else put16(word, c);
  }
  word.resize(std::max<std::size_t>(word.size(), 4096), '\0');
  const auto patch32 = [&](std::size_t at, std::uint32_t v) {
    std::string bytes;
    put32(bytes, v);
    word.replace(at, 4, bytes);
  };
  patch32(longs, static_cast<std::uint32_t>(word.size()));
  patch32(longs + 12, static_cast<std::uint32_t>(text.size()));
  patch32(places + 33 * 8 + 4, static_cast<std::uint32_t>(table.size()));
  return compoundFile(plus({{u"WordDocument", word}, {u"1Table", table}}, extra));
}

std::string biffRecord(std::uint32_t type, const std::string& data) {
  std::string out;
  put16(out, type);
  put16(out, static_cast<std::uint32_t>(data.size()));
  return out + data;
}

std::string biffCell(std::uint32_t type, const std::string& value) {
  std::string data;
  put16(data, 0);  // row
  put16(data, 0);  // column
  put16(data, 15);  // format
  return biffRecord(type, data + value);
}

std::string binaryWorkbook(const std::string& sheetRecords, const std::vector<std::u16string>& sharedStrings,
                           const std::vector<CompoundFileStream>& extra) {
  constexpr std::size_t kLongest = 8224;
  const auto bof = [](std::uint32_t part) {
    std::string data;
    put16(data, 0x0600);
    put16(data, part);
    data.append(12, '\0');
    return biffRecord(0x0809, data);
  };
  std::string book = bof(0x0005);
  if (!sharedStrings.empty()) {
    // Strings in records of at most kLongest bytes: one that does not fit
    // goes on in the next, which starts with its characters' width again.
    std::vector<std::string> records(1);
    put32(records[0], static_cast<std::uint32_t>(sharedStrings.size()));
    put32(records[0], static_cast<std::uint32_t>(sharedStrings.size()));
    for (const auto& s : sharedStrings) {
      if (records.back().size() + 5 > kLongest) records.emplace_back();
      put16(records.back(), static_cast<std::uint32_t>(s.size()));
      records.back() += '\x01';
      for (char16_t c : s) {
        if (records.back().size() + 2 > kLongest) records.emplace_back(1, '\x01');
        put16(records.back(), c);
      }
    }
    book += biffRecord(0x00FC, records[0]);
    for (std::size_t i = 1; i < records.size(); ++i) book += biffRecord(0x003C, records[i]);
  }
  book += biffRecord(0x000A, "");
  book += bof(0x0010) + sheetRecords + biffRecord(0x000A, "");
  return compoundFile(plus({{u"Workbook", book}}, extra));
}

namespace {

std::string pptRecord(std::uint32_t options, std::uint32_t type, const std::string& data) {
  std::string out;
  put16(out, options);
  put16(out, type);
  put32(out, static_cast<std::uint32_t>(data.size()));
  return out + data;
}
std::string pptContainer(std::uint32_t type, const std::string& children, std::uint32_t instance = 0) {
  return pptRecord(0x000F | instance << 4, type, children);
}
std::string pptChars(const std::u16string& text) { return pptRecord(0, 0x0FA0, utf16(text)); }
std::string pptBytes(const std::u16string& text) {
  std::string bytes;
  for (char16_t c : text) bytes += static_cast<char>(c);
  return pptRecord(0, 0x0FA8, bytes);
}
// A shape holding `text` in its text box, as slides and masters hold them.
std::string pptShape(const std::string& text) {
  return pptContainer(0xF004, pptRecord(0x0002, 0xF00A, std::string(8, '\0')) + pptContainer(0xF00D, text));
}

}  // namespace

std::string binaryPresentation(const PresentationTexts& texts, const std::vector<CompoundFileStream>& extra) {
  const auto textAtoms = [](const std::vector<std::u16string>& items) {
    std::string atoms;
    for (const auto& t : items) atoms += pptRecord(0, 0x0F9F, std::string(4, '\0')) + pptChars(t);
    return atoms;
  };
  const auto persistRef = [](std::uint32_t id) {
    std::string data;
    put32(data, id);
    data.append(16, '\0');
    return pptRecord(0, 0x03F3, data);
  };
  const auto drawing = [](const std::vector<std::u16string>& items) {
    std::string shapes;
    for (const auto& t : items) shapes += pptShape(pptRecord(0, 0x0F9F, std::string(4, '\0')) + pptBytes(t));
    return pptContainer(0xF002, pptContainer(0xF003, shapes));
  };
  const auto slide = [&](const std::vector<std::u16string>& shapes, const std::string& records) {
    return pptContainer(0x03EE, pptRecord(0x0002, 0x03EF, std::string(24, '\0')) + drawing(shapes) + records);
  };
  // Where each persistent object lies, and the edit that names them.
  const auto edit = [](std::uint32_t first, const std::vector<std::uint32_t>& places, std::uint32_t at,
                       std::uint32_t earlier) {
    std::string entries;
    put32(entries, first | static_cast<std::uint32_t>(places.size()) << 20);
    for (const std::uint32_t place : places) put32(entries, place);
    const std::string directory = pptRecord(0, 0x1772, entries);
    std::string user;
    put32(user, 0x100);  // the last slide shown
    put16(user, 0);
    user += '\0';
    user += '\x03';
    put32(user, earlier);
    put32(user, at);
    put32(user, 1);  // the document
    put32(user, 6);  // the next object's number
    put16(user, 1);
    put16(user, 0);
    return std::make_pair(directory, pptRecord(0, 0x0FF5, user));
  };

  std::string deck;
  std::uint32_t earlierEdit = 0;
  if (!texts.earlierSlideShapes.empty()) {
    // An edit saved before the last: its slide, since replaced.
    const std::uint32_t oldSlide = static_cast<std::uint32_t>(deck.size());
    deck += slide(texts.earlierSlideShapes, "");
    const auto [directory, user] = edit(3, {oldSlide}, static_cast<std::uint32_t>(deck.size()), 0);
    deck += directory;
    earlierEdit = static_cast<std::uint32_t>(deck.size());
    deck += user;
  }
  std::vector<std::uint32_t> places;
  places.push_back(static_cast<std::uint32_t>(deck.size()));
  std::string masters = persistRef(2) + textAtoms(texts.masters);
  if (!texts.titleMasters.empty()) masters += persistRef(5);
  deck += pptContainer(0x03E8, pptRecord(0x0001, 0x03E9, std::string(40, '\0')) + pptContainer(0x0FF0, masters, 1) +
                                   pptContainer(0x0FF0, persistRef(3) + textAtoms(texts.slideList), 0) +
                                   pptContainer(0x0FF0, persistRef(4) + textAtoms(texts.notes), 2));
  places.push_back(static_cast<std::uint32_t>(deck.size()));
  deck += pptContainer(0x03F8, drawing(texts.masters));
  places.push_back(static_cast<std::uint32_t>(deck.size()));
  deck += slide(texts.slideShapes, texts.slideRecords);
  places.push_back(static_cast<std::uint32_t>(deck.size()));
  deck += pptContainer(0x03F0, drawing(texts.notes));
  if (!texts.titleMasters.empty()) {
    places.push_back(static_cast<std::uint32_t>(deck.size()));
    deck += slide(texts.titleMasters, "");
  }
  const auto [directory, user] = edit(1, places, static_cast<std::uint32_t>(deck.size()), earlierEdit);
  deck += directory;
  const std::uint32_t lastEdit = static_cast<std::uint32_t>(deck.size());
  deck += user;

  std::string current;
  put32(current, 0x14);
  put32(current, 0xE391C05F);
  put32(current, lastEdit);
  put16(current, 0);  // no user's name
  put16(current, 0x03F4);
  current += '\x03';
  current += '\0';
  put16(current, 0);
  put32(current, 8);
  return compoundFile(plus({{u"PowerPoint Document", deck}, {u"Current User", pptRecord(0, 0x0FF6, current)}}, extra));
}

namespace {

std::string pdfText(const std::string& text) {
  std::string escaped;
  for (char c : text) {
    if (c == '(' || c == ')' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::string unusedStream(std::size_t bytes) {
  std::string unused(bytes, '\0');
  for (std::size_t i = 0; i < bytes; ++i) unused[i] = static_cast<char>('A' + (i * 7919 + i / 251) % 26);
  return "<< /Length " + std::to_string(bytes) + " >>\nstream\n" + unused + "\nendstream";
}

// The objects numbered from 1, the table that finds them and the trailer;
// where each object's text starts.
std::string pdfOfObjects(const std::vector<std::string>& objects, std::vector<std::size_t>* startsOut = nullptr,
                         const std::vector<std::pair<int, long>>& misplaced = {}) {
  std::string out = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t i = 0; i < offsets.size(); ++i) {
    long told = static_cast<long>(offsets[i]);
    for (const auto& [number, by] : misplaced)
      if (number == static_cast<int>(i + 1)) told += by;
    char line[32];
    std::snprintf(line, sizeof line, "%010ld 00000 n \n", told);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  if (startsOut) *startsOut = std::move(offsets);
  return out;
}

}  // namespace

std::string pdfDocument(const std::vector<std::string>& pageTexts, std::size_t unusedBytes) {
  std::vector<std::string> objects;
  const std::size_t pages = pageTexts.size();
  // 1 catalog, 2 pages, 3 font, then a page and its contents per text.
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids;
  for (std::size_t i = 0; i < pages; ++i) kids += std::to_string(4 + 2 * i) + " 0 R ";
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  for (std::size_t i = 0; i < pages; ++i) {
    const std::string stream = "BT /F1 28 Tf 60 700 Td (" + pdfText(pageTexts[i]) + ") Tj ET";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
                      "/Contents " +
                      std::to_string(5 + 2 * i) + " 0 R >>");
    objects.push_back("<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream");
  }
  if (unusedBytes > 0) objects.push_back(unusedStream(unusedBytes));
  return pdfOfObjects(objects);
}

int PdfObjects::add(std::string object) {
  objects_.push_back(std::move(object));
  return static_cast<int>(objects_.size());
}

int PdfObjects::reserve() { return add("null"); }

void PdfObjects::set(int number, std::string object) { objects_.at(static_cast<std::size_t>(number - 1)) = std::move(object); }

std::string PdfObjects::stream(const std::string& entries, const std::string& bytes) {
  return "<< " + entries + " /Length " + std::to_string(bytes.size()) + " >>\nstream\n" + bytes + "\nendstream";
}

std::string PdfObjects::unused(std::size_t bytes) { return unusedStream(bytes); }

void PdfObjects::misplace(int number, long by) { misplaced_.emplace_back(number, by); }

std::string PdfObjects::bytes() const { return pdfOfObjects(objects_, nullptr, misplaced_); }

PdfOfPictures pdfOfPictures(const std::vector<PdfPicture>& pictures, std::size_t gapBytes) {
  std::vector<std::string> objects;
  const std::size_t pages = pictures.size();
  // 1 catalog, 2 pages, 3 font, 4 the resources all pages name, a page and
  // its contents per picture, then per picture: the gap before it, the
  // picture, and its mask (or nothing).
  const std::size_t firstPicture = 5 + 2 * pages;
  auto pictureObject = [&](std::size_t i) { return firstPicture + 3 * i + 1; };
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  std::string kids, names;
  for (std::size_t i = 0; i < pages; ++i) {
    kids += std::to_string(5 + 2 * i) + " 0 R ";
    names += "/Im" + std::to_string(i + 1) + " " + std::to_string(pictureObject(i)) + " 0 R ";
  }
  objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  objects.push_back("<< /Font << /F1 3 0 R >> /XObject << " + names + ">> >>");
  for (std::size_t i = 0; i < pages; ++i) {
    const std::string n = std::to_string(i + 1);
    const std::string stream = "q 612 0 0 672 0 0 cm /Im" + n + " Do Q BT /F1 28 Tf 60 712 Td (" +
                               pdfText("Picture " + n) + ") Tj ET";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources 4 0 R /Contents " +
                      std::to_string(6 + 2 * i) + " 0 R >>");
    objects.push_back("<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream");
  }
  for (std::size_t i = 0; i < pages; ++i) {
    const PdfPicture& picture = pictures[i];
    const std::string size = "/Width " + std::to_string(picture.width) + " /Height " + std::to_string(picture.height);
    objects.push_back(unusedStream(gapBytes));
    objects.push_back("<< /Type /XObject /Subtype /Image " + size + " /ColorSpace /DeviceRGB /BitsPerComponent 8 " +
                      (picture.filter.empty() ? "" : "/Filter /" + picture.filter + " ") + picture.extra +
                      (picture.softMask.empty() ? "" : " /SMask " + std::to_string(pictureObject(i) + 1) + " 0 R") +
                      " /Length " + std::to_string(picture.bytes.size()) + " >>\nstream\n" + picture.bytes +
                      "\nendstream");
    objects.push_back(picture.softMask.empty()
                          ? "null"
                          : "<< /Type /XObject /Subtype /Image " + size +
                                " /ColorSpace /DeviceGray /BitsPerComponent 8 /Length " +
                                std::to_string(picture.softMask.size()) + " >>\nstream\n" + picture.softMask +
                                "\nendstream");
  }
  PdfOfPictures made;
  std::vector<std::size_t> starts;
  made.bytes = pdfOfObjects(objects, &starts);
  for (std::size_t i = 0; i < pages; ++i) {
    const std::size_t at = pictureObject(i) - 1;
    made.pictureSpans.emplace_back(starts[at], at + 2 < starts.size() ? starts[at + 2] : made.bytes.size());
  }
  return made;
}

}  // namespace corvane::test
