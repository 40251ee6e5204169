// The generator's shared context: families hand it pictures, frames and files; it runs their
// jobs on a few threads, packs the sprite sheets at the end and writes everything.
#pragma once

#include "toolkit/files.h"
#include "toolkit/image.h"
#include "toolkit/sheet.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace art {

// Where an output goes: the application resources, or the sources of one room package
// (room 4..12; its files are zipped into "scene<room>.zip" later).
struct Place {
  int room = 0;  // 0: resources
  static Place resources() { return {0}; }
  static Place package(int room) { return {room}; }
  bool operator<(const Place& o) const { return room < o.room; }
  bool operator==(const Place& o) const = default;
};

// A sprite sheet, named by its frame-list path relative to its place ("scene/gameScene1.plist").
// Its texture is the same path with ".png".
struct SheetRef {
  Place place;
  std::string plist;
  bool operator<(const SheetRef& o) const { return place < o.place || (place == o.place && plist < o.plist); }
};

struct WorkshopOptions {
  fs::path resources;        // application resources
  fs::path packageSources;   // package_sources/scene<N>/
  fs::path preview;          // when set, sheets are also written over a dark backdrop here
  int threads = 2;
  int maxSheetSide = 2048;   // the texture limit of many graphics drivers
  bool verbose = false;      // print a line per sheet
};

class Workshop {
 public:
  explicit Workshop(WorkshopOptions options);

  // Queues work; jobs may queue more jobs. Runs everything queued and returns when done.
  void spawn(std::string name, std::function<void(Workshop&)> job);
  void runAll();

  // Outputs (thread-safe). Pictures are PNG unless the path ends in ".jpg".
  void addFrame(const SheetRef& sheet, const std::string& frameName, Image image);
  void addPicture(const Place& place, const std::string& path, const Image& image);
  void addBytes(const Place& place, const std::string& path, const std::string& bytes);
  void copyFile(const Place& place, const std::string& path, const fs::path& source);
  // A key of "gameinfo.plist" that must match the art (collected into the fragment file).
  void addGameInfo(const std::string& key, const std::string& value);
  // Records a failure; the run then ends with an error after finishing what it can.
  void fail(const std::string& message);

  // Packs and writes every sheet (in parallel jobs); true when nothing failed.
  bool finish();
  const std::map<std::string, std::string>& gameInfo() const { return m_gameInfo; }
  std::vector<std::string> errors() const;
  fs::path pathOf(const Place& place, const std::string& path) const;
  // Sheets declared so far and the frame names of each (for the summary and tests).
  std::map<SheetRef, std::vector<std::string>> sheetFrames() const;

 private:
  void worker();
  void writeSheet(const SheetRef& ref, std::vector<SheetFrame>& frames);

  WorkshopOptions m_options;
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<std::pair<std::string, std::function<void(Workshop&)>>> m_queue;
  int m_running = 0;
  std::map<SheetRef, std::vector<SheetFrame>> m_sheets;
  std::map<std::string, std::string> m_gameInfo;
  std::map<std::string, std::string> m_written;  // output path -> who wrote it (a second write is an error)
  std::vector<std::string> m_errors;
};

}  // namespace art
