// The PDF reader as a module of its own (poppler on cairo), loaded when a
// PDF is first read, so that a launch maps nothing of it. One table of plain
// functions crosses the boundary; PdfPages.h is the interface callers use.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

#define CORVANE_PDF_READER_VERSION 1u
#define CORVANE_PDF_READER_ENTRY "corvane_pdf_reader"

struct CorvanePdfReader {
  unsigned version;
  // A document, or null with `*error` set (release it with releaseText).
  void* (*open)(const char* path, char** error);
  void (*close)(void* document);
  int (*pageCount)(void* document);
  // 0 when there is no such page.
  int (*pageSize)(void* document, int index, double* width, double* height);
  // The page's text (UTF-8, release it with releaseText); null without one.
  char* (*pageText)(void* document, int index);
  // The page drawn on white into `rgba` (R G B A bytes, width * 4 a row),
  // the page's points scaled by scaleX and scaleY; 0 on failure.
  int (*drawPage)(void* document, int index, int pixelWidth, int pixelHeight, double scaleX, double scaleY,
                  unsigned char* rgba);
  void (*releaseText)(char* text);
};

typedef const struct CorvanePdfReader* (*CorvanePdfReaderEntry)(void);

#ifdef __cplusplus
}
#endif
