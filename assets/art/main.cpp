// reefshot_artgen: draws the art of the product data.
//
//   reefshot_artgen generate --resources DIR --package-sources DIR --font TTF --stamp FILE
//                            [--gameinfo-fragment FILE] [--threads N] [--only fam,fam] [--preview DIR]
//   reefshot_artgen pack --package-sources DIR --packages DIR --stamp FILE [--depfile FILE]
//   reefshot_artgen check --resources DIR --packages DIR MANIFEST...
//   reefshot_artgen list
//   reefshot_artgen crop IN.png OUT.png X Y W H [SCALE]   (a closer look at a picture)
//   reefshot_artgen contact OUT.png SHEET.plist... [--match TEXT] [--scale S]
//                            (the frames of sheets, labelled, in a grid over a dark backdrop)
//   reefshot_artgen screen encyclopedia|regret|digits OUT.png --resources DIR --packages DIR
//                            [--room N] [--rank N]
//                            (a screen the game composes from the sheets: the fish encyclopedia
//                            of room N, the match's regret panel, every character map's digits)
//   reefshot_artgen textures --resources DIR --packages DIR [--room N]
//                            (the textures the fishing scene holds in room N, or in every
//                            room, with their decoded sizes)
#include "families/registry.h"
#include "toolkit/files.h"
#include "toolkit/manifest.h"
#include "toolkit/packages.h"
#include "toolkit/plist_doc.h"
#include "toolkit/previews.h"
#include "toolkit/scene_textures.h"
#include "toolkit/text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace art;

// Command line tool that draws the game's art, packs and checks it, and renders pictures and
// tables for inspecting it. main reads the words after the command into an Args and hands that to
// the command's function, whose return value is the exit code: 0 for success, 1 for a failed run
// and 2 for wrong usage. generate draws through a Workshop, and pack works on the package source
// directory that generate is also given. Both write their stamp last and only after success, so a
// failed run leaves the earlier stamp as it was.
struct Args {
  std::map<std::string, std::string> options;
  std::vector<std::string> positional;

  // A missing option and one with an empty value look the same to callers. The string is returned
  // by value, so a c_str() taken straight from the call lasts only until the end of that full
  // expression.
  std::string get(const std::string& key) const {
    auto it = options.find(key);
    return it == options.end() ? std::string() : it->second;
  }
};

// Starts at 2 because argv[1] is the command. Any word beginning with two dashes takes the next
// word as its value, whatever that looks like: "--only --threads 4" stores "--threads" under only
// and leaves 4 as a positional. A repeated option keeps its last value.
bool parseArgs(int argc, char** argv, Args& args) {
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a.rfind("--", 0) == 0) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "reefshot_artgen: %s needs a value\n", a.c_str());
        return false;
      }
      args.options[a.substr(2)] = argv[++i];
    } else {
      args.positional.push_back(a);
    }
  }
  return true;
}

// Reports the first missing key and stops there. Callers turn false into exit code 2.
bool require(const Args& args, std::initializer_list<const char*> keys) {
  for (const char* k : keys) {
    if (args.get(k).empty()) {
      std::fprintf(stderr, "reefshot_artgen: --%s is required\n", k);
      return false;
    }
  }
  return true;
}

// The stamp's time is what the build compares, so it is rewritten on every successful run.
bool touchStamp(const std::string& path) {
  // A directory that cannot be made raises no exception through ec; it shows when the stream fails
  // to open, and the function returns false.
  std::error_code ec;
  fs::path p(path);
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  std::ofstream out(p, std::ios::trunc);
  out << "done\n";
  return static_cast<bool>(out);
}

// Queues one job per chosen family, runs them, then lets the workshop finish the sheets. A
// family's job may spawn further jobs on the workshop it receives, as family_ui_windows does.
int generate(const Args& args) {
  if (!require(args, {"resources", "package-sources", "font", "stamp"})) return 2;
  auto start = std::chrono::steady_clock::now();
  // The font is loaded before any job is queued, so a bad path ends the run before anything is
  // drawn.
  setFontPath(args.get("font"));
  if (!fontFace()) {
    std::fprintf(stderr, "reefshot_artgen: cannot load the font %s\n", args.get("font").c_str());
    return 1;
  }
  WorkshopOptions opt;
  opt.resources = args.get("resources");
  opt.packageSources = args.get("package-sources");
  opt.preview = args.get("preview");
  opt.verbose = true;
  // Two threads without the option. Zero, negative numbers and text that atoi reads as 0 become 1.
  opt.threads = args.get("threads").empty() ? 2 : std::max(1, std::atoi(args.get("threads").c_str()));
  Workshop ws(opt);
  std::set<std::string> only;
  {
    // Splits the list at commas and drops empty items, so "a,,b" selects a and b. Without the
    // option the set stays empty, which the loop below takes as every family.
    std::stringstream ss(args.get("only"));
    for (std::string item; std::getline(ss, item, ',');)
      if (!item.empty()) only.insert(item);
  }
  for (const Family& f : allFamilies()) {
    if (!only.empty() && !only.count(f.name)) continue;
    // The job keeps a reference to the family and uses it only when it runs, so the list behind
    // allFamilies() must live until runAll returns.
    ws.spawn(f.name, [&f](Workshop& w) { f.run(w); });
  }
  ws.runAll();
  std::printf("reefshot_artgen: packing sheets\n");
  bool ok = ws.finish();
  // The fragment is written only by a full run. With --only, the workshop would hold the entries
  // of the chosen families alone, and the file would lose the others.
  if (!args.get("gameinfo-fragment").empty() && only.empty()) {
    PlistPtr root = newDict();
    for (const auto& [k, v] : ws.gameInfo()) putString(root.get(), k, v);
    WriteResult r = writeBytes(args.get("gameinfo-fragment"), toXml(root.get()));
    if (!r) {
      std::fprintf(stderr, "reefshot_artgen: %s\n", r.error.c_str());
      ok = false;
    }
  }
  // The messages are printed once drawing and finishing are both over. The exit code follows ok,
  // not the number of messages.
  for (const std::string& e : ws.errors()) std::fprintf(stderr, "reefshot_artgen: %s\n", e.c_str());
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("reefshot_artgen: %s in %.1f s\n", ok ? "done" : "FAILED", secs);
  if (!ok) return 1;
  return touchStamp(args.get("stamp")) ? 0 : 1;
}

int pack(const Args& args) {
  if (!require(args, {"package-sources", "packages", "stamp"})) return 2;
  PackResult r = packRooms(args.get("package-sources"), args.get("packages"));
  for (const std::string& e : r.errors) std::fprintf(stderr, "reefshot_artgen: %s\n", e.c_str());
  // The depfile is written before r.ok is tested, so a failed pack still records the inputs it
  // reports. It names the stamp as the target, and failing to write it also keeps the stamp
  // untouched.
  if (!args.get("depfile").empty()) {
    WriteResult w = writeBytes(args.get("depfile"), depfileText(args.get("stamp"), r.inputs));
    if (!w) {
      std::fprintf(stderr, "reefshot_artgen: %s\n", w.error.c_str());
      return 1;
    }
  }
  if (!r.ok) return 1;
  return touchStamp(args.get("stamp")) ? 0 : 1;
}

// Missing names are counted over all manifests before the result is given, so one run lists them
// all. A manifest that cannot be read ends the check at once. A name absent from two manifests'
// outputs counts twice.
int check(const Args& args) {
  if (!require(args, {"resources", "packages"})) return 2;
  OutputIndex index;
  index.addResources(args.get("resources"));
  index.addPackages(args.get("packages"));
  int missing = 0;
  for (const std::string& manifest : args.positional) {
    std::vector<std::string> names;
    std::string error;
    if (!readNameList(manifest, names, error)) {
      std::fprintf(stderr, "reefshot_artgen: %s\n", error.c_str());
      return 1;
    }
    for (const std::string& n : missingNames(names, index)) {
      std::printf("missing: %s (%s)\n", n.c_str(), manifest.c_str());
      ++missing;
    }
    std::printf("%s: %zu names checked\n", manifest.c_str(), names.size());
  }
  return missing == 0 ? 0 : 1;
}

// Cuts a rectangle out of a picture, over a dark backdrop, scaled: for looking at the output.
int crop(const Args& args) {
  // Needs input, output, x, y, width and height; a seventh word is the scale.
  if (args.positional.size() < 6) return 2;
  const auto& p = args.positional;
  Image src = Image::adopt(cairo_image_surface_create_from_png(p[0].c_str()));
  if (src.empty()) return 1;
  double scale = p.size() > 6 ? std::atof(p[6].c_str()) : 1.0;
  int x = std::atoi(p[2].c_str()), y = std::atoi(p[3].c_str()), w = std::atoi(p[4].c_str()), h = std::atoi(p[5].c_str());
  // The rectangle is given in source pixels and the scaled size is cut to whole pixels: 45 x 30 at
  // 1.5 becomes 67 x 45.
  Image out(static_cast<int>(w * scale), static_cast<int>(h * scale));
  {
    Canvas c(out);
    cairo_set_source_rgb(c, 0.05, 0.18, 0.3);
    cairo_paint(c);
    cairo_scale(c, scale, scale);
    // Shifting the source by -x, -y brings the wanted corner to the origin. The scale is already
    // set, so the shift counts in source pixels. Parts of the rectangle outside the picture keep
    // the backdrop.
    cairo_set_source_surface(c, src.surface(), -x, -y);
    // The filter belongs to the current source pattern, so it has to be set after the source.
    // Nearest keeps enlarged pixels sharp.
    cairo_pattern_set_filter(cairo_get_source(c), CAIRO_FILTER_NEAREST);
    cairo_paint(c);
  }
  return writeBytes(p[1], encodePng(out)) ? 0 : 1;
}

// The first positional is the output and the rest are sheets. It cuts the frames out of their
// textures, sorts them by name across all sheets and lays them out in a grid. A sheet whose plist
// or texture cannot be read is skipped without a message.
int contact(const Args& args) {
  if (args.positional.size() < 2) return 2;
  double scale = args.get("scale").empty() ? 1.0 : std::atof(args.get("scale").c_str());
  std::string match = args.get("match");
  struct Cell {
    std::string name;
    Image image;
  };
  std::vector<Cell> cells;
  for (size_t i = 1; i < args.positional.size(); ++i) {
    fs::path plistPath = args.positional[i];
    std::string bytes;
    if (!readBytes(plistPath, bytes)) continue;
    PlistPtr root = parsePlist(bytes);
    plist_t frames = dictItem(root.get(), "frames");
    std::string texName = stringValue(dictItem(dictItem(root.get(), "meta"), "texture"));
    Image tex = Image::adopt(cairo_image_surface_create_from_png((plistPath.parent_path() / texName).c_str()));
    if (tex.empty()) continue;
    for (const std::string& name : dictKeys(frames)) {
      if (!match.empty()) {
        bool any = false;
        std::stringstream alternatives(match);
        // The text is split at "|" and a frame is kept if its name contains one of the parts:
        // "HB_|XR_" keeps both groups.
        for (std::string m; std::getline(alternatives, m, '|');) any = any || name.find(m) != std::string::npos;
        if (!any) continue;
      }
      plist_t f = dictItem(frames, name);
      // A key missing from the frame leaves the value at 0; the same holds for getr.
      auto geti = [&](const char* k) {
        uint64_t v = 0;
        plist_t n = dictItem(f, k);
        if (n) plist_get_uint_val(n, &v);
        return static_cast<int>(v);
      };
      auto getr = [&](const char* k) {
        double v = 0;
        plist_t n = dictItem(f, k);
        if (n) plist_get_real_val(n, &v);
        return v;
      };
      int sw = geti("sourceW"), sh = geti("sourceH"), w = geti("w"), h = geti("h");
      Image img(sw, sh);
      {
        Canvas c(img);
        // Puts the trimmed frame back where it sat in its full-size source. The offsets run from
        // centre to centre with y upwards, hence the minus for y. A 60 x 40 frame from a 100 x 80
        // source with offsets 5 and 10 lands at dx = 50 + 5 - 30 = 25 and dy = 40 - 10 - 20 = 10.
        double dx = sw / 2.0 + getr("offsetX") - w / 2.0, dy = sh / 2.0 - getr("offsetY") - h / 2.0;
        // The clip keeps neighbouring frames of the texture from showing in the margins around
        // this one.
        cairo_rectangle(c, dx, dy, w, h);
        cairo_clip(c);
        cairo_set_source_surface(c, tex.surface(), dx - geti("x"), dy - geti("y"));
        cairo_paint(c);
      }
      cells.push_back({name, std::move(img)});
    }
  }
  std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.name < b.name; });
  int cellW = 60, cellH = 40;
  for (const Cell& c : cells) {
    // Cells share one size, taken from the largest scaled frame plus a margin and a strip for the
    // label. The caps below bound it, and a frame larger than the cap is cut off by the clip while
    // drawing.
    cellW = std::max(cellW, static_cast<int>(c.image.width() * scale) + 8);
    cellH = std::max(cellH, static_cast<int>(c.image.height() * scale) + 20);
  }
  cellW = std::min(cellW, 420);
  cellH = std::min(cellH, 460);
  int cols = std::max(1, 1800 / cellW);
  // Rounds up: 9 frames in 4 columns give (9 + 3) / 4 = 3 rows. With no frames rows is 0, and the
  // max on the next line still gives the picture a height.
  int rows = static_cast<int>((cells.size() + cols - 1) / cols);
  Image out(cols * cellW, std::max(1, rows) * cellH);
  Canvas c(out);
  cairo_set_source_rgb(c, 0.05, 0.18, 0.3);
  cairo_paint(c);
  TextStyle label;
  label.size = 11;
  label.outlineWidth = 0;
  label.shadowDy = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    int cx = static_cast<int>(i % cols) * cellW, cy = static_cast<int>(i / cols) * cellH;
    cairo_save(c);
    cairo_rectangle(c, cx, cy, cellW, cellH);
    cairo_clip(c);
    cairo_set_source_rgba(c, 1, 1, 1, 0.25);
    cairo_rectangle(c, cx + 0.5, cy + 0.5, cellW - 1, cellH - 1);
    cairo_set_line_width(c, 1);
    cairo_stroke(c);
    cairo_translate(c, cx + 4, cy + 16);
    cairo_scale(c, scale, scale);
    cairo_set_source_surface(c, cells[i].image.surface(), 0, 0);
    cairo_paint(c);
    // Restoring before the label is drawn drops the scale and the clip, so the text keeps its size
    // at any --scale.
    cairo_restore(c);
    drawTextCentred(c, cells[i].name, cx + cellW / 2.0, cy + 8, label);
  }
  std::printf("%zu frames\n", cells.size());
  return writeBytes(args.positional[0], encodePng(out)) ? 0 : 1;
}

}  // namespace

int textures(const Args& args) {
  if (!require(args, {"resources", "packages"})) return 2;
  int first = 1, last = 12;
  // A given room makes the range a single one and is clamped to 1 to 12: 20 means room 12, and
  // text that is no number means room 1.
  if (!args.get("room").empty()) first = last = std::clamp(std::atoi(args.get("room").c_str()), 1, 12);
  for (int room = first; room <= last; ++room) {
    std::vector<SceneTexture> list;
    std::string error;
    if (!fishingSceneTextures(args.get("resources"), args.get("packages"), room, list, error)) {
      std::fprintf(stderr, "reefshot_artgen: room %d: %s\n", room, error.c_str());
      return 1;
    }
    long long total = 0;
    std::printf("room %d\n", room);
    for (const SceneTexture& t : list) {
      total += t.decodedBytes();
      // The divisor is 1024 * 1024, so the sizes are in binary megabytes, here and in the total.
      std::printf("  %-32s %5d x %-5d %7.2f MB\n", t.name.c_str(), t.width, t.height, t.decodedBytes() / 1048576.0);
    }
    std::printf("  %-32s %15s %7.2f MB\n", "total", "", total / 1048576.0);
  }
  return 0;
}

// Picks a preview by name and writes it as a PNG. The previews report failure by an empty image
// together with a text in error.
int screen(const Args& args) {
  if (args.positional.size() < 2 || !require(args, {"resources", "packages"})) return 2;
  const std::string kind = args.positional[0];
  std::string error;
  Image img;
  if (kind == "encyclopedia") {
    int room = args.get("room").empty() ? 1 : std::clamp(std::atoi(args.get("room").c_str()), 1, 12);
    img = encyclopediaPreview(args.get("resources"), args.get("packages"), room, error);
  } else if (kind == "regret") {
    // Without the option rank 201 is shown; negative values become 0.
    int rank = args.get("rank").empty() ? 201 : std::max(0, std::atoi(args.get("rank").c_str()));
    img = regretPreview(args.get("resources"), args.get("packages"), rank, error);
  } else if (kind == "digits") {
    img = digitsPreview(args.get("resources"), error);
  } else {
    // img stays empty here, so an unknown name takes the same way out as a failed preview.
    error = "unknown screen " + kind;
  }
  if (img.empty()) {
    std::fprintf(stderr, "reefshot_artgen: %s\n", error.c_str());
    return 1;
  }
  WriteResult r = writeBytes(args.positional[1], encodePng(img));
  if (!r) std::fprintf(stderr, "reefshot_artgen: %s\n", r.error.c_str());
  return r ? 0 : 1;
}

int main(int argc, char** argv) {
  std::string cmd = argc > 1 ? argv[1] : "";
  Args args;
  // The options are parsed before the command is looked at, so an option without a value ends the
  // run even for an unknown command. With no command at all, cmd is empty and the usage text at
  // the end is printed.
  if (!parseArgs(argc, argv, args)) return 2;
  if (cmd == "generate") return generate(args);
  if (cmd == "pack") return pack(args);
  if (cmd == "check") return check(args);
  if (cmd == "crop") return crop(args);
  if (cmd == "textures") return textures(args);
  if (cmd == "screen") {
    // Here and for contact the font is optional and falls back to a system font. generate demands
    // its own and sets it itself.
    setFontPath(args.get("font").empty() ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" : args.get("font"));
    return screen(args);
  }
  if (cmd == "contact") {
    setFontPath(args.get("font").empty() ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" : args.get("font"));
    return contact(args);
  }
  if (cmd == "list") {
    for (const art::Family& f : art::allFamilies()) std::printf("%-12s %s\n", f.name, f.what);
    return 0;
  }
  std::fprintf(stderr, "usage: reefshot_artgen generate|pack|check|list [options] (see main.cpp)\n");
  return 2;
}
