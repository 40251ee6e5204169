/*
 * Runs the generator's jobs on a small pool of threads and gathers what they produce. Loose
 * pictures and files go to disk at once through addBytes, while sheet frames wait in m_sheets
 * until finish() packs them, one job per sheet on the same queue. The family jobs must have run
 * before finish(), as frames added after it has taken the list are not packed. One mutex guards
 * the queue, the frames, the names written and the errors; failures are collected instead of
 * stopping the run.
 */
#include "toolkit/workshop.h"

#include "toolkit/draw.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <thread>

namespace art {

Workshop::Workshop(WorkshopOptions options) : m_options(std::move(options)) {}

void Workshop::spawn(std::string name, std::function<void(Workshop&)> job) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.emplace_back(std::move(name), std::move(job));
  }
  m_wake.notify_one();
}

void Workshop::worker() {
  for (;;) {
    std::pair<std::string, std::function<void(Workshop&)>> job;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      // An empty queue alone is not the end, because a running job may still spawn more; a worker
      // leaves only when m_running is 0 as well.
      m_wake.wait(lock, [&] { return !m_queue.empty() || m_running == 0; });
      if (m_queue.empty()) return;  // nothing queued and nobody running: all done
      job = std::move(m_queue.front());
      m_queue.pop_front();
      // Counted under the same lock as the pop, so no other worker can see an empty queue and
      // m_running at 0 while this job is in hand.
      ++m_running;
    }
    // Runs with the mutex free, since the job itself may call spawn, addFrame or fail, which lock
    // it.
    job.second(*this);
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      --m_running;
    }
    // After the last job nothing more is queued, so every waiting worker must be woken here to see
    // m_running at 0 and return.
    m_wake.notify_all();
  }
}

void Workshop::runAll() {
  // The calling thread is a worker too: 2 threads start one extra, and 0 or less still runs
  // everything on the caller.
  int n = std::max(1, m_options.threads);
  std::vector<std::thread> threads;
  for (int i = 1; i < n; ++i) threads.emplace_back([this] { worker(); });
  worker();
  for (std::thread& t : threads) t.join();
}

fs::path Workshop::pathOf(const Place& place, const std::string& path) const {
  if (place.room == 0) return m_options.resources / path;
  return m_options.packageSources / ("scene" + std::to_string(place.room)) / path;
}

void Workshop::addFrame(const SheetRef& sheet, const std::string& frameName, Image image) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_sheets[sheet].push_back({frameName, std::move(image)});
}

void Workshop::addPicture(const Place& place, const std::string& path, const Image& image) {
  bool jpeg = path.ends_with(".jpg");
  std::string bytes = jpeg ? encodeJpeg(image, 88) : encodePng(image);
  if (bytes.empty()) {
    fail("cannot encode " + path);
    return;
  }
  addBytes(place, path, bytes);
  if (jpeg && !m_options.preview.empty()) {
    // Previews lie flat in one folder: "bg/sea.jpg" of room 4 becomes "room4_bg_sea.jpg.png".
    std::string flat = (place.room ? "room" + std::to_string(place.room) + "_" : std::string()) + path;
    std::replace(flat.begin(), flat.end(), '/', '_');
    WriteResult r = writeBytes(m_options.preview / (flat + ".png"), encodePng(image));
    if (!r) fail(r.error);
  }
}

void Workshop::addBytes(const Place& place, const std::string& path, const std::string& bytes) {
  // Two families writing one name would leave whichever came last: refuse it instead.
  std::string key = pathOf(place, path).string();
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_written.emplace(key, path).second) {
      // Pushed directly because the lock is already held; fail() would lock the same non-recursive
      // mutex again.
      m_errors.push_back(path + " is written twice");
      return;
    }
  }
  // The name is claimed by now, so the write needs no lock. The claim stays even when the write
  // fails.
  WriteResult r = writeBytes(pathOf(place, path), bytes);
  if (!r) fail(r.error);
}

void Workshop::copyFile(const Place& place, const std::string& path, const fs::path& source) {
  std::string bytes;
  if (!readBytes(source, bytes) || bytes.empty()) {
    fail("cannot read " + source.string());
    return;
  }
  addBytes(place, path, bytes);
}

void Workshop::addGameInfo(const std::string& key, const std::string& value) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_gameInfo[key] = value;
}

void Workshop::fail(const std::string& message) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_errors.push_back(message);
}

std::vector<std::string> Workshop::errors() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_errors;
}

std::map<SheetRef, std::vector<std::string>> Workshop::sheetFrames() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::map<SheetRef, std::vector<std::string>> out;
  for (const auto& [ref, frames] : m_sheets) {
    for (const SheetFrame& f : frames) out[ref].push_back(f.name);
    // Jobs add frames in whatever order the threads reach them; sorting makes the result
    // independent of that.
    std::sort(out[ref].begin(), out[ref].end());
  }
  return out;
}

// Repeated names and frames that do not fit are found before anything is written, so such a sheet
// leaves no output.
void Workshop::writeSheet(const SheetRef& ref, std::vector<SheetFrame>& frames) {
  std::set<std::string> seen;
  for (const SheetFrame& f : frames) {
    if (!seen.insert(f.name).second) {
      fail(ref.plist + ": frame " + f.name + " added twice");
      return;
    }
  }
  std::optional<BuiltSheet> sheet = buildSheet(frames, m_options.maxSheetSide);
  if (!sheet) {
    fail(ref.plist + ": frames do not fit in " + std::to_string(m_options.maxSheetSide) + " pixels");
    return;
  }
  // "scene/gameScene1.plist" gives the stem "scene/gameScene1" and the texture name
  // "gameScene1.png", without a folder. The last six characters are cut unchecked, so the path
  // must end in ".plist".
  std::string stem = ref.plist.substr(0, ref.plist.size() - std::string(".plist").size());
  std::string textureFile = fs::path(stem + ".png").filename().string();
  addPicture(ref.place, stem + ".png", sheet->texture);
  addBytes(ref.place, ref.plist, sheetPlistXml(*sheet, textureFile));
  if (!m_options.preview.empty()) {
    Image view(sheet->texture.width(), sheet->texture.height());
    {
      Canvas c(view);
      cairo_set_source_rgb(c, 0.05, 0.18, 0.3);
      cairo_paint(c);
      paste(c, sheet->texture, 0, 0);
    }
    std::string name = (ref.place.room ? "room" + std::to_string(ref.place.room) + "_" : std::string()) + stem;
    std::replace(name.begin(), name.end(), '/', '_');
    WriteResult r = writeBytes(m_options.preview / (name + ".png"), encodePng(view));
    if (!r) fail(r.error);
  }
  if (m_options.verbose)
    std::printf("  %-44s %3zu frames  %4d x %4d\n", (ref.place.room ? "scene" + std::to_string(ref.place.room) + ".zip:" : std::string()).append(ref.plist).c_str(),
              frames.size(), sheet->texture.width(), sheet->texture.height());
}

bool Workshop::finish() {
  std::map<SheetRef, std::vector<SheetFrame>> sheets;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    sheets.swap(m_sheets);
  }
  // The shared sheets are all loaded together, so one frame name must not appear in two of
  // them (the later sheet would silently replace the frame). Room fish sheets are exempt:
  // every room names its fish the same way and only one room is loaded at a time.
  std::map<std::string, std::string> owner;
  for (const auto& [ref, frames] : sheets) {
    if (ref.place.room != 0 || ref.plist.starts_with("BSscene/")) continue;
    for (const SheetFrame& f : frames) {
      auto [it, fresh] = owner.emplace(f.name, ref.plist);
      // A repeat inside one sheet passes here, because writeSheet reports it.
      if (!fresh && it->second != ref.plist) fail("frame " + f.name + " is in both " + it->second + " and " + ref.plist);
    }
  }
  // Largest sheets first so that two threads end at about the same time.
  std::vector<std::pair<long long, SheetRef>> order;
  for (auto& [ref, frames] : sheets) {
    long long px = 0;
    for (const SheetFrame& f : frames) px += static_cast<long long>(f.image.width()) * f.image.height();
    order.emplace_back(px, ref);
  }
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [px, ref] : order) {
    // The pointer stays valid: map elements do not move, and sheets outlives the jobs because
    // runAll() returns only after they end. Each job touches only its own sheet's frames, so they
    // need no lock.
    std::vector<SheetFrame>* frames = &sheets[ref];
    SheetRef r = ref;
    spawn("sheet " + ref.plist, [this, r, frames](Workshop&) { writeSheet(r, *frames); });
  }
  runAll();
  // Keep the frame names for sheetFrames() after the pictures are gone.
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto& [ref, frames] : sheets) {
      for (SheetFrame& f : frames) m_sheets[ref].push_back({f.name, Image()});
    }
  }
  return errors().empty();
}

}  // namespace art
