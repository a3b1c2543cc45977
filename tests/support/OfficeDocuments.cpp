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

std::string passwordProtectedOfficeDocument() {
  // 512-byte sectors: 0 the allocation table, 1 the directory, then each
  // stream in 4096 bytes (the size from which streams leave the mini stream).
  constexpr std::uint32_t kSector = 512, kStreamSectors = 8, kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kNone = kFree;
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
  put32(out, 0);       // directory sectors (none counted in version 3)
  put32(out, 1);       // allocation table sectors
  put32(out, 1);       // first directory sector
  put32(out, 0);
  put32(out, 4096);
  put32(out, kEnd);    // no mini allocation table
  put32(out, 0);
  put32(out, kEnd);    // no further table of the allocation table
  put32(out, 0);
  put32(out, 0);       // the allocation table is sector 0
  for (int i = 1; i < 109; ++i) put32(out, kFree);

  std::string table;
  put32(table, 0xFFFFFFFD);
  put32(table, kEnd);
  for (std::uint32_t stream = 0; stream < 2; ++stream)
    for (std::uint32_t i = 0; i < kStreamSectors; ++i) {
      const std::uint32_t sector = 2 + stream * kStreamSectors + i;
      put32(table, i + 1 < kStreamSectors ? sector + 1 : kEnd);
    }
  while (table.size() < kSector) put32(table, kFree);
  out += table;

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
  const std::uint32_t streamBytes = kStreamSectors * kSector;
  std::string directory = entry(u"Root Entry", 5, kNone, 1, kEnd, 0);
  directory += entry(u"EncryptionInfo", 2, 2, kNone, 2, streamBytes);
  directory += entry(u"EncryptedPackage", 2, kNone, kNone, 2 + kStreamSectors, streamBytes);
  directory += entry(u"", 0, kNone, kNone, 0, 0);
  out += directory;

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
  return out + info + package;
}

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
    std::string text;
    for (char c : pageTexts[i]) {
      if (c == '(' || c == ')' || c == '\\') text += '\\';
      text += c;
    }
    const std::string stream = "BT /F1 28 Tf 60 700 Td (" + text + ") Tj ET";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
                      "/Contents " +
                      std::to_string(5 + 2 * i) + " 0 R >>");
    objects.push_back("<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream");
  }
  if (unusedBytes > 0) {
    std::string unused(unusedBytes, '\0');
    for (std::size_t i = 0; i < unusedBytes; ++i) unused[i] = static_cast<char>('A' + (i * 7919 + i / 251) % 26);
    objects.push_back("<< /Length " + std::to_string(unusedBytes) + " >>\nstream\n" + unused + "\nendstream");
  }
  std::string out = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

}  // namespace corvane::test
