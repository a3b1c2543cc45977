// Makes the package's pictures from the table tools/pictures/pictures.tsv:
// theme icons rasterised with librsvg, the shapes no theme has drawn with
// Cairo, each tinted as its row says, written as name@1x.png (and name.png),
// name@2x.png and name@3x.png, or at the row's single scale only.
//
//   draw-pictures TABLE OUTPUT_DIR [ICON_THEMES_DIR]
//
// Run by the build once the table or this program changes; every PNG of the
// output folder is made again, and files of names no longer in the table go.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Rgb {
  double r = 0, g = 0, b = 0;
};

struct Row {
  int line = 0;
  std::string name, source, tint, points;
};

struct Size {
  double width = 0, height = 0;
  std::optional<int> onlyScale;
};

[[noreturn]] void failRow(const Row& row, const std::string& why) {
  throw std::runtime_error("line " + std::to_string(row.line) + " (" + row.name + "): " + why);
}

std::optional<Rgb> parseTint(const Row& row) {
  if (row.tint == "-") return std::nullopt;
  unsigned value = 0;
  if (row.tint.size() != 7 || row.tint[0] != '#' || std::sscanf(row.tint.c_str() + 1, "%6x", &value) != 1)
    failRow(row, "the tint is '-' or #rrggbb, not '" + row.tint + "'");
  return Rgb{((value >> 16) & 0xff) / 255.0, ((value >> 8) & 0xff) / 255.0, (value & 0xff) / 255.0};
}

Size parseSize(const Row& row) {
  Size size;
  int scale = 0;
  char extra = 0;
  int n = std::sscanf(row.points.c_str(), "%lfx%lf@%d%c", &size.width, &size.height, &scale, &extra);
  if (n == 2 || (n == 3 && scale >= 1 && scale <= 3)) {
    if (n == 3) size.onlyScale = scale;
    if (size.width > 0 && size.height > 0) return size;
  }
  failRow(row, "the size is WxH or WxH@S (S 1 to 3), not '" + row.points + "'");
}

std::vector<Row> readTable(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<Row> rows;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> cells;
    std::stringstream split(line);
    for (std::string cell; std::getline(split, cell, '\t');) cells.push_back(cell);
    Row row{number, cells.size() > 0 ? cells[0] : "", "", "", ""};
    if (cells.size() != 5) failRow(row, "five tab-separated columns expected");
    row.source = cells[1];
    row.tint = cells[2];
    row.points = cells[3];
    rows.push_back(row);
  }
  return rows;
}

// ---------------------------------------------------------------- shapes

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void setColour(cairo_t* cr, Rgb c, double alpha = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void checkMark(cairo_t* cr, double x, double y, double s, double lineWidth) {
  cairo_move_to(cr, x + 0.24 * s, y + 0.52 * s);
  cairo_line_to(cr, x + 0.43 * s, y + 0.70 * s);
  cairo_line_to(cr, x + 0.77 * s, y + 0.33 * s);
  cairo_set_line_width(cr, lineWidth);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}

// The product's mark: a rounded square in the colour with a white open ring.
void logoMark(cairo_t* cr, double x, double y, double s, Rgb colour) {
  setColour(cr, colour);
  roundedRect(cr, x, y, s, s, 0.22 * s);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_line_width(cr, 0.14 * s);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_arc(cr, x + s / 2, y + s / 2, 0.28 * s, 0.25 * M_PI, 1.75 * M_PI);
  cairo_stroke(cr);
}

void wordmark(cairo_t* cr, double x, double height, Rgb colour, const char* text) {
  cairo_select_font_face(cr, "Noto Sans CJK SC", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 0.62 * height);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text, &extents);
  setColour(cr, colour);
  cairo_move_to(cr, x - extents.x_bearing, height / 2 - extents.y_bearing - extents.height / 2);
  cairo_show_text(cr, text);
}

using ShapeDrawer = std::function<void(cairo_t*, double w, double h, Rgb colour)>;

const std::map<std::string, ShapeDrawer>& shapes() {
  static const std::map<std::string, ShapeDrawer> table = {
      // A check box, ticked: the box filled, a white tick.
      {"check-on",
       [](cairo_t* cr, double w, double h, Rgb c) {
         double s = std::min(w, h), x = (w - s) / 2, y = (h - s) / 2, inset = s * 0.08;
         setColour(cr, c);
         roundedRect(cr, x + inset, y + inset, s - 2 * inset, s - 2 * inset, s * 0.18);
         cairo_fill(cr);
         cairo_set_source_rgb(cr, 1, 1, 1);
         checkMark(cr, x, y, s, s * 0.11);
       }},
      // A check box, empty: the outline only.
      {"check-off",
       [](cairo_t* cr, double w, double h, Rgb c) {
         double s = std::min(w, h), x = (w - s) / 2, y = (h - s) / 2, line = std::max(1.0, s * 0.07);
         double inset = s * 0.08 + line / 2;
         setColour(cr, c);
         cairo_set_line_width(cr, line);
         roundedRect(cr, x + inset, y + inset, s - 2 * inset, s - 2 * inset, s * 0.16);
         cairo_stroke(cr);
       }},
      // A round check mark: a filled disc with a white tick.
      {"check-circle",
       [](cairo_t* cr, double w, double h, Rgb c) {
         double s = std::min(w, h), x = (w - s) / 2, y = (h - s) / 2;
         setColour(cr, c);
         cairo_arc(cr, w / 2, h / 2, s * 0.46, 0, 2 * M_PI);
         cairo_fill(cr);
         cairo_set_source_rgb(cr, 1, 1, 1);
         checkMark(cr, x, y, s, s * 0.1);
       }},
      // A gesture-lock circle, untouched: a thin ring.
      {"lock-ring",
       [](cairo_t* cr, double w, double h, Rgb c) {
         double s = std::min(w, h), line = std::max(1.0, s * 0.03);
         setColour(cr, c);
         cairo_set_line_width(cr, line);
         cairo_arc(cr, w / 2, h / 2, s / 2 - line, 0, 2 * M_PI);
         cairo_stroke(cr);
       }},
      // A gesture-lock circle, touched: the ring, a veil and a dot in its middle.
      {"lock-ring-dot",
       [](cairo_t* cr, double w, double h, Rgb c) {
         double s = std::min(w, h), line = std::max(1.0, s * 0.03);
         setColour(cr, c, 0.12);
         cairo_arc(cr, w / 2, h / 2, s / 2 - line, 0, 2 * M_PI);
         cairo_fill(cr);
         setColour(cr, c);
         cairo_set_line_width(cr, line);
         cairo_arc(cr, w / 2, h / 2, s / 2 - line, 0, 2 * M_PI);
         cairo_stroke(cr);
         cairo_arc(cr, w / 2, h / 2, s * 0.16, 0, 2 * M_PI);
         cairo_fill(cr);
       }},
      // A filled dot (marks, the lock indicator, slider thumbs).
      {"dot",
       [](cairo_t* cr, double w, double h, Rgb c) {
         setColour(cr, c);
         cairo_arc(cr, w / 2, h / 2, std::min(w, h) / 2, 0, 2 * M_PI);
         cairo_fill(cr);
       }},
      // A slider thumb: a dot with a soft edge, to stand out on any track.
      {"thumb",
       [](cairo_t* cr, double w, double h, Rgb c) {
         double r = std::min(w, h) / 2;
         cairo_set_source_rgba(cr, 0, 0, 0, 0.18);
         cairo_arc(cr, w / 2, h / 2, r, 0, 2 * M_PI);
         cairo_fill(cr);
         setColour(cr, c);
         cairo_arc(cr, w / 2, h / 2, r * 0.86, 0, 2 * M_PI);
         cairo_fill(cr);
       }},
      // A rounded bar (slider tracks).
      {"bar",
       [](cairo_t* cr, double w, double h, Rgb c) {
         setColour(cr, c);
         roundedRect(cr, 0, 0, w, h, h / 2);
         cairo_fill(cr);
       }},
      // A small triangle pointing up (the pointer of a drop-down panel).
      {"pointer",
       [](cairo_t* cr, double w, double h, Rgb c) {
         setColour(cr, c);
         cairo_move_to(cr, 0, h);
         cairo_line_to(cr, w / 2, 0);
         cairo_line_to(cr, w, h);
         cairo_close_path(cr);
         cairo_fill(cr);
       }},
      // A field's background: a rounded outline, to be stretched.
      {"field",
       [](cairo_t* cr, double w, double h, Rgb c) {
         double line = std::max(1.0, std::min(w, h) * 0.03);
         cairo_set_source_rgb(cr, 1, 1, 1);
         roundedRect(cr, line / 2, line / 2, w - line, h - line, std::min(w, h) * 0.12);
         cairo_fill_preserve(cr);
         setColour(cr, c);
         cairo_set_line_width(cr, line);
         cairo_stroke(cr);
       }},
      // A button's background: filled and rounded, to be stretched.
      {"button",
       [](cairo_t* cr, double w, double h, Rgb c) {
         setColour(cr, c);
         roundedRect(cr, 0, 0, w, h, std::min(w, h) * 0.12);
         cairo_fill(cr);
       }},
      // One colour all over.
      {"fill",
       [](cairo_t* cr, double, double, Rgb c) {
         setColour(cr, c);
         cairo_paint(cr);
       }},
      // The product's mark, stand-in for the logo.
      {"logo",
       [](cairo_t* cr, double w, double h, Rgb c) {
         double s = std::min(w, h);
         logoMark(cr, (w - s) / 2, (h - s) / 2, s, c);
       }},
      // The mark and the product's name, side by side.
      {"logo-wide",
       [](cairo_t* cr, double w, double h, Rgb c) {
         logoMark(cr, 0, 0, h, c);
         wordmark(cr, h * 1.25, h, c, "Corvane");
         (void)w;
       }},
      // A white page with the mark in its middle (launch and intro pages).
      {"page",
       [](cairo_t* cr, double w, double h, Rgb c) {
         cairo_set_source_rgb(cr, 1, 1, 1);
         cairo_paint(cr);
         double s = std::min(w, h) * 0.24;
         logoMark(cr, (w - s) / 2, (h - s) / 2 - h * 0.08, s, c);
       }},
      // A page in the colour, fading to white at the bottom (backgrounds).
      {"backdrop",
       [](cairo_t* cr, double w, double h, Rgb c) {
         cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, 0, h);
         cairo_pattern_add_color_stop_rgb(fade, 0, c.r, c.g, c.b);
         cairo_pattern_add_color_stop_rgb(fade, 1, 1, 1, 1);
         cairo_set_source(cr, fade);
         cairo_paint(cr);
         cairo_pattern_destroy(fade);
         (void)w;
       }},
      // A guide's explanation card: a bubble with lines standing for text.
      {"guide-card",
       [](cairo_t* cr, double w, double h, Rgb c) {
         double line = std::max(1.0, h * 0.02);
         cairo_set_source_rgb(cr, 1, 1, 1);
         roundedRect(cr, line, line, w - 2 * line, h - 2 * line, h * 0.12);
         cairo_fill_preserve(cr);
         setColour(cr, c);
         cairo_set_line_width(cr, line);
         cairo_set_dash(cr, std::vector<double>{4 * line, 3 * line}.data(), 2, 0);
         cairo_stroke(cr);
         cairo_set_dash(cr, nullptr, 0, 0);
         setColour(cr, c, 0.55);
         for (int i = 0; i < 3; ++i) {
           double y = h * (0.3 + 0.2 * i), width = (w - 0.24 * w) * (i == 2 ? 0.6 : 1);
           roundedRect(cr, 0.12 * w, y, width, h * 0.08, h * 0.04);
           cairo_fill(cr);
         }
       }},
  };
  return table;
}

// ---------------------------------------------------------------- icons

std::string iconPath(const Row& row, const std::string& themes) {
  auto colon = row.source.find(':');
  std::string kind = row.source.substr(0, colon), rest = row.source.substr(colon + 1);
  if (rest.find("..") != std::string::npos) failRow(row, "an icon path stays inside its theme");
  if (kind == "papirus") return themes + "/Papirus/" + rest + ".svg";
  if (kind == "adwaita") return themes + "/Adwaita/scalable/" + rest + ".svg";
  failRow(row, "the source is papirus:, adwaita: or draw:, not '" + row.source + "'");
}

// The icon fitted into the surface, centred, keeping its proportions.
void drawIcon(const Row& row, const std::string& path, cairo_t* cr, double w, double h) {
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &error);
  if (!handle) {
    std::string why = error ? error->message : "unreadable";
    if (error) g_error_free(error);
    failRow(row, path + ": " + why);
  }
  RsvgRectangle viewport{0, 0, w, h};
  bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
  g_object_unref(handle);
  if (!drawn) {
    std::string why = error ? error->message : "cannot draw";
    if (error) g_error_free(error);
    failRow(row, path + ": " + why);
  }
}

// ---------------------------------------------------------------- making

struct Output {
  std::string file;
  int scale;
};

// The package's lookup tries name@1x before name@2x on a scale-1 screen and
// the plain name last, while a path asked for by name and type finds only the
// plain name: the scale-1 picture is written under both names.
std::vector<Output> outputsOf(const Row& row, const Size& size) {
  std::vector<Output> out;
  for (int scale = 1; scale <= 3; ++scale) {
    if (size.onlyScale && *size.onlyScale != scale) continue;
    out.push_back({row.name + "@" + std::to_string(scale) + "x.png", scale});
    if (scale == 1) out.push_back({row.name + ".png", scale});
  }
  return out;
}

void makeRow(const Row& row, const std::string& outDir, const std::string& themes) {
  if (row.name.empty() || row.name.find('/') != std::string::npos || row.name[0] == '.')
    failRow(row, "a name is one file name");
  const Size size = parseSize(row);
  const std::optional<Rgb> tint = parseTint(row);
  const bool shape = row.source.rfind("draw:", 0) == 0;
  const ShapeDrawer* drawer = nullptr;
  std::string icon;
  if (shape) {
    auto found = shapes().find(row.source.substr(5));
    if (found == shapes().end()) failRow(row, "no shape '" + row.source.substr(5) + "'");
    if (!tint) failRow(row, "a drawn shape needs its colour as the tint");
    drawer = &found->second;
  } else {
    icon = iconPath(row, themes);
  }
  for (const Output& output : outputsOf(row, size)) {
    const int pw = static_cast<int>(std::lround(size.width * output.scale));
    const int ph = static_cast<int>(std::lround(size.height * output.scale));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pw, ph);
    cairo_t* cr = cairo_create(surface);
    if (shape) {
      cairo_scale(cr, output.scale, output.scale);
      (*drawer)(cr, size.width, size.height, *tint);
    } else if (tint) {
      // The icon's shape (its coverage) filled with the tint.
      cairo_push_group_with_content(cr, CAIRO_CONTENT_COLOR_ALPHA);
      drawIcon(row, icon, cr, pw, ph);
      cairo_pattern_t* shapeOfIcon = cairo_pop_group(cr);
      setColour(cr, *tint);
      cairo_mask(cr, shapeOfIcon);
      cairo_pattern_destroy(shapeOfIcon);
    } else {
      drawIcon(row, icon, cr, pw, ph);
    }
    cairo_destroy(cr);
    const std::string path = outDir + "/" + output.file;
    cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) failRow(row, "cannot write " + path + ": " + cairo_status_to_string(status));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: draw-pictures TABLE OUTPUT_DIR [ICON_THEMES_DIR]\n");
    return 2;
  }
  const std::string outDir = argv[2];
  const std::string themes = argc == 4 ? argv[3] : "/usr/share/icons";
  try {
    const std::vector<Row> rows = readTable(argv[1]);
    fs::create_directories(outDir);
    for (const auto& entry : fs::directory_iterator(outDir))
      if (entry.path().extension() == ".png") fs::remove(entry.path());

    // Rows are independent: a few threads share them out.
    std::atomic<std::size_t> next{0};
    std::mutex faultMutex;
    std::vector<std::string> faults;
    auto work = [&] {
      for (std::size_t i = next++; i < rows.size(); i = next++) {
        try {
          makeRow(rows[i], outDir, themes);
        } catch (const std::exception& e) {
          std::lock_guard lock(faultMutex);
          faults.push_back(e.what());
        }
      }
    };
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 3u);
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& thread : pool) thread.join();
    if (!faults.empty()) {
      std::sort(faults.begin(), faults.end());
      for (const auto& fault : faults) std::fprintf(stderr, "draw-pictures: %s\n", fault.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "draw-pictures: %s\n", e.what());
    return 1;
  }
  return 0;
}
