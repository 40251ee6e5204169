// Writing the output: unchanged files stay untouched, zips round-trip, the packages and the
// manifest index see what was written, and two writers of one name are caught.
#include "toolkit/files.h"
#include "toolkit/manifest.h"
#include "toolkit/packages.h"
#include "toolkit/plist_doc.h"
#include "toolkit/workshop.h"
#include "toolkit/zip_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <thread>

namespace art {
namespace {

// Gives each test an empty folder of its own under the system's temporary folder and removes it
// afterwards.
class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so tests of this fixture running at the same time in
    // separate processes do not share files.
    m_dir = fs::temp_directory_path() / ("reefshot_art_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an aborted earlier run may have left, since TearDown did not run then.
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }
  fs::path m_dir;
};

TEST_F(OutputTest, UnchangedContentKeepsTheOldFile) {
  fs::path p = m_dir / "sub" / "a.txt";
  // The folder "sub" does not exist yet, so this also covers the creation of parent folders.
  ASSERT_TRUE(writeBytes(p, "one"));
  auto first = fs::last_write_time(p);
  // Lets the clock move on, so that a second write would show as a new time and could not pass by
  // falling into the same tick.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(writeBytes(p, "one"));
  EXPECT_EQ(fs::last_write_time(p), first);
  ASSERT_TRUE(writeBytes(p, "two"));
  std::string back;
  ASSERT_TRUE(readBytes(p, back));
  EXPECT_EQ(back, "two");
  // The temporary file must have been renamed away, not copied and left behind.
  EXPECT_FALSE(fs::exists(m_dir / "sub" / "a.txt.tmp"));
}

// The pixels of a written PNG read back as they were drawn (premultiplied, so straight colour
// is rounded only where alpha is small), and every row is stored unfiltered.
TEST_F(OutputTest, PngRoundTripsItsPixelsWithUnfilteredRows) {
  Image img(5, 3);
  // Covers the cases of the alpha conversion: fully transparent, opaque, half covered, the
  // smallest alpha and one just below opaque. With alpha 1, red 1 is stored as 255 and comes back
  // as 1.
  const uint32_t drawn[] = {0x00000000, 0xff102030, 0x80402010, 0x01010000, 0xfefefefe};
  // Each row starts one colour further on, so swapped or repeated rows would be noticed.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) img.row(y)[x] = drawn[(x + y) % 5];
  img.markDirty();
  const std::string bytes = encodePng(img);
  ASSERT_GT(bytes.size(), 8u);
  // Byte 0 of the PNG signature is not a letter, so the readable part starts at 1.
  EXPECT_EQ(bytes.substr(1, 3), "PNG");

  const fs::path file = m_dir / "round.png";
  ASSERT_TRUE(writeBytes(file, bytes).ok);
  // Cairo's reader premultiplies the colours again, so the pixels can be compared directly with
  // the drawn ones.
  Image back = Image::adopt(cairo_image_surface_create_from_png(file.c_str()));
  ASSERT_EQ(back.width(), 5);
  ASSERT_EQ(back.height(), 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(back.row(y)[x], drawn[(x + y) % 5]) << x << "," << y;

  // The image data: one zlib stream of rows, each led by its filter byte.
  const size_t idat = bytes.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  uint32_t length = 0;
  // A PNG chunk stores its length as four bytes, highest first, just before its type.
  for (int i = 0; i < 4; ++i) length = length << 8 | static_cast<unsigned char>(bytes[idat - 4 + i]);
  // Three rows of one filter byte and five RGBA pixels: 3 * 21 = 63 bytes once unpacked.
  std::vector<unsigned char> rows(3 * (1 + 5 * 4));
  uLongf size = rows.size();
  // The data starts after the four letters of the type. Z_OK needs the complete zlib stream, so
  // this relies on so small a picture fitting in a single IDAT chunk.
  ASSERT_EQ(uncompress(rows.data(), &size, reinterpret_cast<const Bytef*>(bytes.data() + idat + 4), length), Z_OK);
  ASSERT_EQ(size, rows.size());
  // Row y begins at y * 21, and filter byte 0 means no filter.
  for (int y = 0; y < 3; ++y) EXPECT_EQ(rows[static_cast<size_t>(y) * 21], 0) << "row " << y << " is filtered";
}

TEST_F(OutputTest, ZipRoundTripAndMissingInput) {
  ASSERT_TRUE(writeBytes(m_dir / "x.plist", "<plist/>"));
  ASSERT_TRUE(writeBytes(m_dir / "y.png", std::string(1000, 'p')));
  fs::path zip = m_dir / "out.zip";
  ASSERT_TRUE(writeZip(zip, {{"x.plist", m_dir / "x.plist"}, {"y.png", m_dir / "y.png"}}));
  std::vector<std::string> names;
  ASSERT_TRUE(listZip(zip, names));
  EXPECT_EQ(names, (std::vector<std::string>{"x.plist", "y.png"}));
  std::string bytes;
  ASSERT_TRUE(readZipMember(zip, "y.png", bytes));
  EXPECT_EQ(bytes, std::string(1000, 'p'));
  EXPECT_FALSE(readZipMember(zip, "z.png", bytes));

  // The same inputs give the same archive, which is then left as it was.
  auto first = fs::last_write_time(zip);
  // As with plain files, the pause makes a rewritten archive show a later time.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(writeZip(zip, {{"x.plist", m_dir / "x.plist"}, {"y.png", m_dir / "y.png"}}));
  EXPECT_EQ(fs::last_write_time(zip), first);

  // An input that does not exist has to fail the call and give a reason.
  WriteResult bad = writeZip(m_dir / "bad.zip", {{"gone.png", m_dir / "gone.png"}});
  EXPECT_FALSE(bad);
  EXPECT_FALSE(bad.error.empty());
}

TEST_F(OutputTest, PackagesZipEveryRoomFolderAndListTheirInputs) {
  fs::path src = m_dir / "src";
  // Every room in the range needs its folder, because a single absent one makes packRooms fail, as
  // the end of this test shows.
  for (int room = kFirstPackageRoom; room <= kLastPackageRoom; ++room)
    ASSERT_TRUE(writeBytes(src / ("scene" + std::to_string(room)) / ("scene" + std::to_string(room) + "BG.jpg"), "jpg"));
  ASSERT_TRUE(writeBytes(src / "scene5" / "extra.mp3", "from another generator"));
  PackResult r = packRooms(src, m_dir / "out");
  ASSERT_TRUE(r.ok);
  std::vector<std::string> names;
  ASSERT_TRUE(listZip(m_dir / "out" / "scene5.zip", names));
  // The members are expected in name order, although the picture was written before the sound.
  EXPECT_EQ(names, (std::vector<std::string>{"extra.mp3", "scene5BG.jpg"}));
  std::string dep = depfileText(m_dir / "stamp", r.inputs);
  EXPECT_NE(dep.find((src / "scene5" / "extra.mp3").string()), std::string::npos);
  // The space after the name makes this match the folder's own entry; without it, the path of a
  // file inside the folder would match too.
  EXPECT_NE(dep.find((src / "scene12").string() + " "), std::string::npos);  // folders too: a new file rebuilds

  // With one folder gone there must be exactly one error, and it must name that room.
  fs::remove_all(src / "scene9");
  PackResult missing = packRooms(src, m_dir / "out");
  EXPECT_FALSE(missing.ok);
  ASSERT_EQ(missing.errors.size(), 1u);
  EXPECT_NE(missing.errors[0].find("scene9"), std::string::npos);
}

TEST_F(OutputTest, NameListSkipsCommentsAndKeepsInnerSpaces) {
  // The text mixes a comment, an empty line, a Windows line end, blanks around a name and blanks
  // within names.
  std::ofstream(m_dir / "m.txt") << "# heading\n\nfish_22_0 (1).png\r\n  Comp 1_0005.png  \nimg/a.png\n";
  std::vector<std::string> names;
  std::string error;
  ASSERT_TRUE(readNameList(m_dir / "m.txt", names, error));
  EXPECT_EQ(names, (std::vector<std::string>{"fish_22_0 (1).png", "Comp 1_0005.png", "img/a.png"}));
  EXPECT_FALSE(readNameList(m_dir / "absent.txt", names, error));
  EXPECT_FALSE(error.empty());
}

TEST_F(OutputTest, IndexFindsFilesFramesAndPackageMembers) {
  PlistPtr sheet = newDict();
  plist_t frames = putDict(sheet.get(), "frames");
  putDict(frames, "coin_1.png");
  ASSERT_TRUE(writeBytes(m_dir / "res" / "common" / "c.plist", toXml(sheet.get())));
  ASSERT_TRUE(writeBytes(m_dir / "res" / "img" / "d.png", "png"));
  // Has the extension of a sheet but no plist inside; indexing has to get past it and still find
  // the other names.
  ASSERT_TRUE(writeBytes(m_dir / "res" / "notasheet.plist", "not a plist"));
  PlistPtr roomSheet = newDict();
  putDict(putDict(roomSheet.get(), "frames"), "fish_0_0.png");
  ASSERT_TRUE(writeBytes(m_dir / "s" / "scene4fishlist1.plist", toXml(roomSheet.get())));
  ASSERT_TRUE(writeZip(m_dir / "pk" / "scene4.zip", {{"scene4fishlist1.plist", m_dir / "s" / "scene4fishlist1.plist"}}));

  OutputIndex index;
  index.addResources(m_dir / "res");
  index.addPackages(m_dir / "pk");
  // The first six names are there as files, frames, an archive or its members. The last two are
  // not: no sheet has coin_2.png, and d.png is known only by its relative path img/d.png.
  std::vector<std::string> wanted{"coin_1.png", "img/d.png", "common/c.plist", "scene4.zip", "scene4fishlist1.plist",
                                  "fish_0_0.png", "coin_2.png", "d.png"};
  EXPECT_EQ(missingNames(wanted, index), (std::vector<std::string>{"coin_2.png", "d.png"}));
}

TEST_F(OutputTest, WorkshopRefusesTwoWritersOfOneName) {
  WorkshopOptions opt;
  opt.resources = m_dir / "res";
  opt.packageSources = m_dir / "src";
  // With two threads, "a" and "b" may arrive in either order, so the checks below do not depend on
  // which of them is refused.
  opt.threads = 2;
  Workshop ws(opt);
  ws.spawn("a", [](Workshop& w) { w.addBytes(Place::resources(), "same.plist", "a"); });
  ws.spawn("b", [](Workshop& w) { w.addBytes(Place::resources(), "same.plist", "b"); });
  ws.spawn("c", [](Workshop& w) { w.addBytes(Place::package(4), "same.plist", "c"); });  // another place: fine
  ws.runAll();
  // One error for three writers: the clash is reported once and the package's file of the same
  // name does not count.
  ASSERT_EQ(ws.errors().size(), 1u);
  EXPECT_NE(ws.errors()[0].find("same.plist"), std::string::npos);
}

TEST_F(OutputTest, WorkshopRefusesOneFrameInTwoSharedSheets) {
  WorkshopOptions opt;
  opt.resources = m_dir / "res";
  opt.packageSources = m_dir / "src";
  Workshop ws(opt);
  ws.addFrame({Place::resources(), "common/a.plist"}, "x.png", Image(4, 4));
  ws.addFrame({Place::resources(), "common/b.plist"}, "x.png", Image(4, 4));
  // Room fish sheets name their frames alike on purpose.
  ws.addFrame({Place::resources(), "BSscene/BSscene2fishlist1.plist"}, "fish_0_0.png", Image(4, 4));
  // Together with the sheet above and the package's sheet below, this uses one frame name three
  // times without adding an error.
  ws.addFrame({Place::resources(), "BSscene/BSscene3fishlist1.plist"}, "fish_0_0.png", Image(4, 4));
  ws.addFrame({Place::package(5), "scene5fishlist1.plist"}, "fish_0_0.png", Image(4, 4));
  // The repeated x.png makes finish report failure, yet the sheets without a clash must still be
  // written, as the last two checks show.
  EXPECT_FALSE(ws.finish());
  ASSERT_EQ(ws.errors().size(), 1u);
  EXPECT_NE(ws.errors()[0].find("x.png"), std::string::npos);
  EXPECT_TRUE(fs::exists(m_dir / "res" / "BSscene" / "BSscene3fishlist1.png"));
  EXPECT_TRUE(fs::exists(m_dir / "src" / "scene5" / "scene5fishlist1.plist"));
}

}  // namespace
}  // namespace art
