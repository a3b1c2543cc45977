#include "platform/uikit/Font.h"

#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <sys/stat.h>
#include <unistd.h>
#include FT_FREETYPE_H
// After FreeType's and fontconfig's own headers, which it needs.
#include <fontconfig/fcfreetype.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/uikit/TextEngine.h"

namespace ui {

namespace {

constexpr const char* kFaceFamily = "Noto Sans CJK SC";

struct Registry {
  std::mutex mutex;
  std::set<std::string> packageFonts;
  std::map<std::string, bool> packageFiles;
  std::string swapRegular, swapBold;
};

Registry& registry() {
  static Registry* r = new Registry;
  return *r;
}

// The platform's own fonts that the system asks for by name.
bool isPlatformFontName(const std::string& name) {
  static const std::set<std::string> names{
      Font::kSystemFontName, Font::kBoldSystemFontName, kFaceFamily,  "NotoSansCJKsc-Regular",
      "NotoSansCJKsc-Bold",  "STHeitiSC-Light",          "STHeitiSC-Medium"};
  return names.count(name) > 0;
}

bool nameSaysBold(const std::string& name) {
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* word : {"bold", "heavy", "black"}) {
    if (lower.find(word) != std::string::npos) return true;
  }
  return false;
}

double validSize(double size) { return size > 0 ? size : 17; }

std::string findFace(const char* fileName, const char* style) {
  std::vector<std::string> folders;
  if (const char* dir = std::getenv("CORVANE_FONT_DIR"); dir && *dir) folders.emplace_back(dir);
  folders.emplace_back("/usr/share/fonts/opentype/noto");
  folders.emplace_back("/usr/share/fonts/noto-cjk");
  for (const auto& folder : folders) {
    std::error_code ec;
    std::string path = folder + "/" + fileName;
    if (std::filesystem::is_regular_file(path, ec)) return path;
  }
  // Elsewhere, ask the machine's configuration where that face lives.
  std::string found;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFaceFamily));
  FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style));
  FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
  if (FcFontSet* set = FcFontList(nullptr, pattern, objects)) {
    FcChar8* file = nullptr;
    if (set->nfont > 0 && FcPatternGetString(set->fonts[0], FC_FILE, 0, &file) == FcResultMatch) {
      found = reinterpret_cast<const char*>(file);
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  return found;
}

// Where fontconfig keeps a scan of our faces that the package's does not
// cover (faces elsewhere, or changed since the build): parsing both
// collections costs more than the rest of a launch. In the home's cache
// folder, as every cache the program makes, and made here: a folder
// fontconfig makes is open to everyone.
std::string faceCacheFolder() {
  const std::string folder = ns::Sandbox::cachesDirectory() + "/fontconfig";
  std::error_code ec;
  if (std::filesystem::create_directory(folder, ec))
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, ec);
  return folder;
}

// The scan the build made for the package, read where it lies and never
// written: a fresh home's launch scans nothing.
std::string packageFaceCacheFolder() {
  auto bundle = ns::Bundle::mainBundle();
  return bundle ? bundle->bundlePath() + "/" + text::kPackageFaceCacheFolder : std::string();
}

// Absolute and without "." or "..", as fontconfig names a scanned file.
std::string plainPath(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  if (ec) return {};
  std::string out = p.lexically_normal().string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

// Text that goes into the configuration as it is: no markup, no pattern.
bool safeInConfig(const std::string& text) {
  return !text.empty() && text.find_first_of("&<>\"'*?[]{}\\") == std::string::npos;
}

// Whether fontconfig may be pointed at a cache folder: one whose entries are
// all regular files, as it opens each without care (a pipe there would stop
// the launch for ever). In the folder it writes to, anything else is put
// aside first, and a folder that is no folder is made again; one only read
// from is left out.
bool usableCacheFolder(const std::string& folder, bool writtenTo) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const auto status = fs::symlink_status(folder, ec);
  if (status.type() != fs::file_type::directory) {
    if (!writtenTo || status.type() == fs::file_type::not_found) return writtenTo;
    ns::Log("text: the face cache " + folder + " is no folder; it is made again");
    fs::remove_all(folder, ec);
    if (!fs::create_directory(folder, ec)) return false;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    return true;
  }
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code typeError;
    if (it->symlink_status(typeError).type() == fs::file_type::regular) continue;
    if (!writtenTo) {
      ns::Log("text: the face cache " + folder + " holds what is no file; it is not read");
      return false;
    }
    ns::Log("text: " + it->path().string() + " in the face cache is no file; it is removed");
    std::error_code removeError;
    fs::remove_all(it->path(), removeError);
    if (removeError) return false;
  }
  return !ec;
}

// The faces' folders scanned through the caches (a scan is written into
// the first, read from any), every other file there refused; null when that
// cannot be set up.
FcConfig* newCachedConfig(const std::vector<std::string>& files, const std::vector<std::string>& cacheFolders) {
  std::string caches;
  for (std::size_t i = 0; i < cacheFolders.size(); ++i) {
    const std::string cache = plainPath(cacheFolders[i]);
    // A folder only read from may be left out; the one written to may not.
    if (!safeInConfig(cache) || !usableCacheFolder(cache, i == 0)) {
      if (i == 0) return nullptr;
      continue;
    }
    caches += "<cachedir>" + cache + "</cachedir>";
  }
  std::set<std::string> folders;
  std::string accepted;
  for (const auto& file : files) {
    std::string path = plainPath(file);
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (!safeInConfig(path) || !safeInConfig(folder)) return nullptr;
    folders.insert(folder);
    accepted += "<glob>" + path + "</glob>";
  }
  std::string xml = "<fontconfig>";
  for (const auto& folder : folders) xml += "<dir>" + folder + "</dir>";
  xml += caches + "<selectfont><acceptfont>" + accepted +
         "</acceptfont><rejectfont><glob>*</glob></rejectfont></selectfont></fontconfig>";
  FcConfig* config = FcConfigCreate();
  if (!config) return nullptr;
  if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(xml.c_str()), FcFalse) ||
      !FcConfigBuildFonts(config)) {
    FcConfigDestroy(config);
    return nullptr;
  }
  // Every face file must have come through.
  std::set<std::string> found;
  if (FcFontSet* set = FcConfigGetFonts(config, FcSetSystem)) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) == FcResultMatch)
        found.insert(reinterpret_cast<const char*>(file));
    }
  }
  for (const auto& file : files) {
    if (!found.count(plainPath(file))) {
      FcConfigDestroy(config);
      return nullptr;
    }
  }
  return config;
}

// A face read through positioned reads instead of a mapping of its file. Of
// a mapped collection the 64 KiB around every glyph drawn stay resident (a
// few hundred Chinese glyphs keep megabytes); read, a glyph costs only its
// own bytes, and only while it is being drawn.
struct ReadFace {
  int fd = -1;
  FT_StreamRec stream{};
  FT_Face face = nullptr;
};

unsigned long readFaceBytes(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
  if (count == 0) return offset <= stream->size ? 0 : 1;  // a seek: non-zero refuses it
  const int fd = static_cast<int>(stream->descriptor.value);
  unsigned long done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<unsigned long>(n);
  }
  return done;
}

// Null when the file cannot be read that way: the face's file path serves.
FT_Face newReadFace(const std::string& file, FT_Long index) {
  static FT_Library library = [] {
    FT_Library made = nullptr;
    return FT_Init_FreeType(&made) == 0 ? made : nullptr;
  }();
  if (!library) return nullptr;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || info.st_size <= 0) {
    ::close(fd);
    return nullptr;
  }
  // Lives for the process, as the font map that draws with it.
  auto* read = new ReadFace;
  read->fd = fd;
  read->stream.size = static_cast<unsigned long>(info.st_size);
  read->stream.descriptor.value = fd;
  read->stream.read = readFaceBytes;
  FT_Open_Args args{};
  args.flags = FT_OPEN_STREAM;
  args.stream = &read->stream;
  if (FT_Open_Face(library, &args, index, &read->face) != 0) {
    ::close(fd);
    delete read;
    return nullptr;
  }
  return read->face;
}

bool namesFamily(FcPattern* pattern, const char* family) {
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
    if (std::string(reinterpret_cast<const char*>(name)) == family) return true;
  }
  return false;
}

// The configuration's faces of our family draw from read faces. Only those:
// every open face keeps its character map in memory, and the collections'
// other languages' faces are seldom drawn.
void drawFamilyFromReadFaces(FcConfig* config) {
  for (FcSetName which : {FcSetSystem, FcSetApplication}) {
    FcFontSet* set = FcConfigGetFonts(config, which);
    for (int i = 0; set && i < set->nfont; ++i) {
      FcPattern* pattern = set->fonts[i];
      FcChar8* file = nullptr;
      int index = 0;
      FT_Face existing = nullptr;
      if (!namesFamily(pattern, kFaceFamily) || FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch ||
          FcPatternGetFTFace(pattern, FC_FT_FACE, 0, &existing) == FcResultMatch)
        continue;
      if (FcPatternGetInteger(pattern, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
      FT_Face face = newReadFace(reinterpret_cast<const char*>(file), index);
      if (!face) continue;
      // A scan's patterns cannot change: the set takes a copy with the face.
      FcPattern* withFace = FcPatternDuplicate(pattern);
      if (!withFace || !FcPatternAddFTFace(withFace, FC_FT_FACE, face)) {
        if (withFace) FcPatternDestroy(withFace);
        continue;
      }
      set->fonts[i] = withFace;
      FcPatternDestroy(pattern);
    }
  }
}

void (*fatalEnd)(const char*) = nullptr;

GLogWriterOutput writeLibraryLog(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer data) {
  if ((level & G_LOG_LEVEL_ERROR) && fatalEnd) {
    std::string message = "a library failed";
    for (gsize i = 0; i < count; ++i)
      if (std::string_view(fields[i].key) == "MESSAGE" && fields[i].value)
        message = fields[i].length < 0 ? std::string(static_cast<const char*>(fields[i].value))
                                       : std::string(static_cast<const char*>(fields[i].value),
                                                     static_cast<std::size_t>(fields[i].length));
    fatalEnd(message.c_str());
  }
  return g_log_writer_default(level, fields, count, data);
}

struct Engine {
  PangoFontMap* fontMap = nullptr;
  PangoContext* context = nullptr;
  std::string regularFile, boldFile;

  Engine() {
    const std::vector<std::string> files = text::faceFiles();
    std::shared_ptr<FcConfig> config;
    if (!files.empty()) {
      regularFile = files[0];
      if (files.size() > 1) boldFile = files[1];
      // A configuration that knows only our face: nothing installed on the
      // machine can change a measurement.
      std::vector<std::string> caches{faceCacheFolder()};
      if (std::string package = packageFaceCacheFolder(); !package.empty()) caches.push_back(std::move(package));
      config = text::newFaceConfig(files, caches);
      drawFamilyFromReadFaces(config.get());
      // The process's current one too, before the font map's own start
      // would load the machine's configuration (a fifth of a launch).
      FcConfigSetCurrent(config.get());
    }
    fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (config) {
      pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap), config.get());
    } else {
      ns::Log("text: the face \"Noto Sans CJK SC\" is not installed; text uses the machine's fonts");
    }
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontMap), 72);
    context = pango_font_map_create_context(fontMap);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context, 72);
    pango_context_set_round_glyph_positions(context, FALSE);
    pango_context_set_language(context, pango_language_from_string("zh-cn"));
    pango_context_set_base_dir(context, PANGO_DIRECTION_LTR);
  }
};

Engine& engine() {
  // Lives for the process: layouts may be measured until the very end.
  static Engine* e = new Engine;
  return *e;
}

struct Metrics {
  double ascent, descent, height;
};

Metrics metricsOf(const Font& font) {
  text::TextUse use;
  PangoFontDescription* desc = text::newDescription(&font);
  PangoFontMetrics* m = pango_context_get_metrics(text::context(), desc, nullptr);
  Metrics out{pango_font_metrics_get_ascent(m) / double(PANGO_SCALE),
              pango_font_metrics_get_descent(m) / double(PANGO_SCALE),
              pango_font_metrics_get_height(m) / double(PANGO_SCALE)};
  pango_font_metrics_unref(m);
  pango_font_description_free(desc);
  if (out.height <= 0) out.height = out.ascent + out.descent;
  return out;
}

}  // namespace

namespace text {

std::recursive_mutex& textLock() {
  static std::recursive_mutex* m = new std::recursive_mutex;
  return *m;
}

namespace {

using Steady = std::chrono::steady_clock;

// The use of the text libraries under way, watched where the program ends
// on their fatal errors. A use that hangs holds textLock(), so the watch
// keeps its own lock.
struct UseWatch {
  std::mutex m;
  std::condition_variable cv;
  std::optional<Steady::time_point> due;
  double longest = 45;
  bool watching = false;
};

UseWatch& useWatch() {
  static auto* w = new UseWatch;
  return *w;
}

thread_local int useDepth = 0;

void* watchUses(void*) {
  auto& w = useWatch();
  std::unique_lock lock(w.m);
  for (;;) {
    if (!w.due) {
      w.cv.wait(lock);
      continue;
    }
    const Steady::time_point due = *w.due;
    if (w.cv.wait_until(lock, due, [&] { return w.due != due; })) continue;
    char why[160];
    std::snprintf(why, sizeof why,
                  "the text libraries did not answer in %g s (a font match that failed for want of memory "
                  "is waited for without end)",
                  w.longest);
    if (fatalEnd) fatalEnd(why);
    return nullptr;
  }
}

// Started while the program still has room for it: a small stack, once.
void startWatchingUses() {
  auto& w = useWatch();
  {
    std::lock_guard lock(w.m);
    if (std::exchange(w.watching, true)) return;
  }
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 64 * 1024);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  const bool started = pthread_create(&thread, &attributes, watchUses, nullptr) == 0;
  pthread_attr_destroy(&attributes);
  if (!started) {
    std::lock_guard lock(w.m);
    w.watching = false;
  }
}

}  // namespace

TextUse::TextUse() : lock_(textLock()), outermost_(useDepth++ == 0) {
  if (!outermost_) return;
  auto& w = useWatch();
  std::lock_guard lock(w.m);
  if (!w.watching) return;
  w.due = Steady::now() + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(w.longest));
  w.cv.notify_all();
}

TextUse::~TextUse() {
  --useDepth;
  if (!outermost_) return;
  auto& w = useWatch();
  std::lock_guard lock(w.m);
  if (!w.due) return;
  w.due.reset();
  w.cv.notify_all();
}

void setLongestTextUseForTesting(double seconds) {
  auto& w = useWatch();
  std::lock_guard lock(w.m);
  w.longest = seconds > 0 ? seconds : 45;
}

PangoContext* context() { return engine().context; }

PangoFontDescription* newDescription(const Font* font) {
  PangoFontDescription* desc = pango_font_description_new();
  pango_font_description_set_family(desc, kFaceFamily);
  pango_font_description_set_weight(desc, font && font->isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_absolute_size(desc, validSize(font ? font->pointSize() : 17) * PANGO_SCALE);
  return desc;
}

const std::string& regularFaceFile() { return engine().regularFile; }
const std::string& boldFaceFile() { return engine().boldFile; }

std::vector<std::string> faceFiles() {
  std::vector<std::string> files;
  if (std::string regular = findFace("NotoSansCJK-Regular.ttc", "Regular"); !regular.empty()) {
    files.push_back(std::move(regular));
    if (std::string bold = findFace("NotoSansCJK-Bold.ttc", "Bold"); !bold.empty()) files.push_back(std::move(bold));
  }
  return files;
}

bool scanFacesInto(const std::string& folder) {
  const std::vector<std::string> files = faceFiles();
  if (files.empty()) return false;
  FcConfig* config = newCachedConfig(files, {folder});
  if (config) FcConfigDestroy(config);
  return config != nullptr;
}

std::shared_ptr<FcConfig> newFaceConfig(const std::vector<std::string>& files,
                                        const std::vector<std::string>& cacheFolders) {
  FcConfig* config = cacheFolders.empty() ? nullptr : newCachedConfig(files, cacheFolders);
  if (!config) {
    config = FcConfigCreate();
    for (const auto& file : files) FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()));
  }
  return std::shared_ptr<FcConfig>(config, FcConfigDestroy);
}

std::vector<std::string> faceDescriptions(FcConfig* config) {
  if (!config) config = FcConfigGetCurrent();
  std::vector<std::string> out;
  for (FcSetName which : {FcSetSystem, FcSetApplication}) {
    FcFontSet* set = config ? FcConfigGetFonts(config, which) : nullptr;
    for (int i = 0; set && i < set->nfont; ++i) {
      // An open face handle is no part of what the face is.
      FcPattern* described = FcPatternDuplicate(set->fonts[i]);
      if (!described) continue;
      FcPatternDel(described, FC_FT_FACE);
      FcChar8* text = FcNameUnparse(described);
      FcPatternDestroy(described);
      if (!text) continue;
      out.emplace_back(reinterpret_cast<const char*>(text));
      std::free(text);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace text

std::shared_ptr<Font> Font::fontWithName_size(const std::string& name, double size) {
  bool known = isPlatformFontName(name);
  if (!known) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    known = r.packageFonts.count(name) > 0;
  }
  if (!known && !name.empty()) {
    // A font file of that name in the package provides the font; the answer
    // is kept per package folder (fonts are asked for on every label).
    if (auto bundle = ns::Bundle::mainBundle()) {
      auto& r = registry();
      std::string key = bundle->bundlePath() + '\n' + name;
      std::unique_lock lock(r.mutex);
      auto found = r.packageFiles.find(key);
      if (found != r.packageFiles.end()) {
        known = found->second;
      } else {
        lock.unlock();
        known = bundle->pathForResource_ofType(name, "otf") || bundle->pathForResource_ofType(name, "ttf");
        lock.lock();
        r.packageFiles[key] = known;
      }
    }
  }
  if (!known) return nullptr;
  bool bold = name == kBoldSystemFontName || nameSaysBold(name);
  return std::make_shared<Font>(name, validSize(size), bold);
}

void Font::registerFontName(const std::string& name) {
  if (name.empty()) return;
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.packageFonts.insert(name);
}

std::shared_ptr<Font> Font::platformSystemFontOfSize(double size) {
  return std::make_shared<Font>(kSystemFontName, validSize(size), false);
}

std::shared_ptr<Font> Font::platformBoldSystemFontOfSize(double size) {
  return std::make_shared<Font>(kBoldSystemFontName, validSize(size), true);
}

namespace {

// The swapped-in font of that weight when it exists, else the platform's.
std::shared_ptr<Font> swappedSystemFont(double size, bool bold) {
  std::string name;
  {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    name = bold ? r.swapBold : r.swapRegular;
  }
  if (!name.empty()) {
    if (auto font = Font::fontWithName_size(name, size)) {
      return font->isBold() == bold ? font : std::make_shared<Font>(font->fontName(), font->pointSize(), bold);
    }
  }
  return bold ? Font::platformBoldSystemFontOfSize(size) : Font::platformSystemFontOfSize(size);
}

}  // namespace

std::shared_ptr<Font> Font::systemFontOfSize(double size) { return swappedSystemFont(size, false); }
std::shared_ptr<Font> Font::boldSystemFontOfSize(double size) { return swappedSystemFont(size, true); }

void Font::setSystemFontNames(const std::string& regular, const std::string& bold) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.swapRegular = regular;
  r.swapBold = bold;
}

double Font::lineHeight() const { return metricsOf(*this).height; }
double Font::ascender() const { return metricsOf(*this).ascent; }
double Font::descender() const { return -metricsOf(*this).descent; }

void endOnFatalLibraryErrors(void (*end)(const char* message)) {
  static std::once_flag once;
  fatalEnd = end;
  std::call_once(once, [] {
    g_log_set_writer_func(writeLibraryLog, nullptr, nullptr);
    text::startWatchingUses();
  });
}

}  // namespace ui
