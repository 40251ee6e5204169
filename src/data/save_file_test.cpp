/*
 * Tests the save files both as plain text conversion and through files in a scoped writable
 * directory. Many cases compare the stored bytes as well as the value read back, so a mistake made
 * alike in encoding and decoding still shows. Failures are made for real: a directory in the
 * file's place, a zero file-size limit, a full or read-only filesystem, and a plain file where a
 * directory is needed.
 */
#include "data/save_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "engine/resource/resource_test_support.h"
#include "engine/resource/scratch_fs_test_support.h"

namespace data {
namespace {

std::string stored(const eng::ScopedFileDirs& dirs, const std::string& file) {
    // The marker makes an unreadable file differ from an empty one in a comparison.
    return eng::FileUtils::instance().readText(dirs.writable.file(file)).value_or("<none>");
}

// Builds the expected bytes without encodeSaveValue, so the tests check the format itself: "7"
// (55) becomes character 92.
std::string raised(std::string plain) {
    for (char& c : plain) c = static_cast<char>(c + kSaveOffset);
    return plain;
}

TEST(SaveFile, MissingFilesReadAsDefaultsAndAreCreated) {
    eng::ScopedFileDirs dirs;
    struct Case {
        const char* file;
        int32_t expected;
    } cases[] = {
        {kGameMoney, 200}, {kGameExp, 0},    {kGameZuanshi, 0}, {kGamePlayerlv, 1},
        {kGameMaxPao, 0},  {kTypeJiGuang, 0}, {kTypeFanWei, 0}, {kHbLastTime, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(readSaveFile(c.file), c.expected);
        EXPECT_EQ(stored(dirs, c.file), encodeSaveValue(c.expected));
        // The first read created the file, so this one takes the value from its contents and not
        // from the default.
        EXPECT_EQ(readSaveFile(c.file), c.expected);
    }
}

// A write is whole at once (readers see it), and waits for the next sync to reach the disk.
TEST(SaveFile, WritesAreWholeAtOnceAndReachTheDiskInOneSync) {
    eng::ScopedFileDirs dirs;
    // The list of unsynced paths belongs to the process, so whatever an earlier test left in it is
    // cleared first.
    syncSaveFiles();
    EXPECT_FALSE(hasUnsyncedSaveFiles());
    // Each path enters the unsynced list once, so these fifty writes and the one below leave two
    // paths to sync.
    for (int v = 1; v <= 50; ++v) ASSERT_TRUE(writeSaveFile(kGameMoney, v));
    ASSERT_TRUE(writeSaveFile(kGameZuanshi, 7));
    EXPECT_TRUE(hasUnsyncedSaveFiles());
    EXPECT_EQ(readSaveFile(kGameMoney), 50);
    EXPECT_EQ(stored(dirs, kGameMoney), encodeSaveValue(50));
    EXPECT_TRUE(syncSaveFiles());
    EXPECT_FALSE(hasUnsyncedSaveFiles());
    EXPECT_TRUE(syncSaveFiles()) << "nothing left to sync";
    // No temporary is left beside the files.
    for (const auto& e : std::filesystem::directory_iterator(dirs.writable.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// Zero is the special case: it is stored as a raised "/", which is no digit, so decoding finds no
// number and returns 0. The lowest value is spelled -2147483647 - 1 because 2147483648 does not
// fit an int.
TEST(SaveFile, ValuesRoundTripInTheStoredForm) {
    eng::ScopedFileDirs dirs;
    struct Case {
        int32_t value;
        std::string plain;  // the text before raising
    } cases[] = {
        {0, "/"},
        {-5, "-5"},
        {7, "7"},
        {2147483647, "2147483647"},
        {-2147483647 - 1, "-2147483648"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ASSERT_TRUE(writeSaveFile(kGameMoney, c.value));
        EXPECT_EQ(stored(dirs, kGameMoney), raised(c.plain));
        EXPECT_EQ(readSaveFile(kGameMoney), c.value);
    }
}

TEST(SaveFile, StoredTextHasNoNulOrLineBreak) {
    // These are all the characters encodeSaveValue can raise. The lowest, "-" (45), becomes 82 and
    // the highest, "9" (57), becomes 94, so a stored value stays one line of 7-bit text.
    for (char c : std::string("-/0123456789")) {
        int raisedChar = static_cast<unsigned char>(c) + kSaveOffset;
        EXPECT_NE(raisedChar, 0);
        EXPECT_NE(raisedChar, '\n');
        EXPECT_NE(raisedChar, '\r');
        EXPECT_LT(raisedChar, 128);
    }
}

TEST(SaveFile, NamesSelectFilesByPart) {
    struct Case {
        const char* name;
        const char* file;
    } cases[] = {
        {"gameMoney.txt", kGameMoney},
        {"typeJiGuang", kTypeJiGuang},
        {"typeFanWei", kTypeFanWei},
        {"Playerlv", kGamePlayerlv},
        {"game", kGameMaxPao},      // part of five names: the last wins
        {".txt", kHongbao},         // part of all nine
        {"hongbao1.txt", kHongbao},
        {"gameMoney.txt.bak", ""},  // longer than every name
        {"money", ""},              // parts are case-sensitive
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(selectSaveFile(c.name), c.file);
    }
}

TEST(SaveFile, PartialNamesReadAndWriteTheSameFile) {
    eng::ScopedFileDirs dirs;
    ASSERT_TRUE(writeSaveFile("typeFanWei", 3));
    EXPECT_EQ(readSaveFile("typeFanWei.txt"), 3);
    EXPECT_EQ(stored(dirs, kTypeFanWei), raised("3"));
}

TEST(SaveFile, NameSelectingNothing) {
    eng::ScopedFileDirs dirs;
    // Writing takes only names that select one of kSaveFiles, while reading falls back to the name
    // itself.
    EXPECT_FALSE(writeSaveFile("other.dat", 5));
    EXPECT_FALSE(std::filesystem::exists(dirs.writable.file("other.dat")));
    // Reading takes the name as the file name, with default 0.
    dirs.writable.write("other.dat", raised("12"));
    EXPECT_EQ(readSaveFile("other.dat"), 12);
    EXPECT_EQ(readSaveFile("absent.dat"), 0);
    EXPECT_EQ(stored(dirs, "absent.dat"), raised("/"));
}

// Plain "1234" reads as 0 because lowering turns "1" into a form feed and "2" into a carriage
// return, both skipped as blanks, and "3" into 14, which is no digit. In the 99-character case, 98
// blanks leave room for just the first 5. Digits beyond the range are held at 2147483648 while
// reading goes on, then end at 2147483647, or at -2147483648 after a minus sign.
TEST(SaveFile, DamagedContentsReadAsTheSurvivingLeadingNumber) {
    struct Case {
        const char* what;
        std::string bytes;
        int32_t expected;
    } cases[] = {
        {"empty file", "", 0},
        {"not a number", raised("abc"), 0},
        {"number then junk", raised("42x9"), 42},
        {"leading blanks", raised("  -17"), -17},
        {"plain digits (not raised)", "1234", 0},
        {"second line ignored", raised("8") + "\n" + raised("9"), 8},
        {"too large saturates", raised("99999999999"), 2147483647},
        {"too small saturates", raised("-99999999999"), -2147483647 - 1},
        {"only the first 99 characters count", std::string(98, raised(" ")[0]) + raised("55"), 5},
        {"binary garbage", std::string("\x00\xff\x10", 3), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decodeSaveText(c.bytes), c.expected);
        eng::ScopedFileDirs dirs;
        dirs.writable.write(kGameExp, c.bytes);
        EXPECT_EQ(readSaveFile(kGameExp), c.expected);
        EXPECT_EQ(stored(dirs, kGameExp), c.bytes);  // reading never rewrites it
    }
}

// Where decodeSaveText gives 0 for text without a number, decodeSaveNumber gives nothing; only the
// raised "/" is accepted as a true zero. A digit must follow the optional blanks and sign, but
// junk after the digits is tolerated, so "42x9" is still 42.
TEST(SaveFile, ANumberOrNothing) {
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<int32_t> expected;
    } cases[] = {
        {"zero as the game writes it", encodeSaveValue(0), 0},
        {"a time", encodeSaveValue(1801483200), 1801483200},
        {"a negative number", encodeSaveValue(-5), -5},
        {"number then junk", raised("42x9"), 42},
        {"empty file", "", std::nullopt},
        {"not a number", raised("abc"), std::nullopt},
        {"a sign alone", raised("-"), std::nullopt},
        {"plain digits (not raised)", "1234", std::nullopt},
        {"binary garbage", std::string("\x00\xff\x10", 3), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decodeSaveNumber(c.bytes), c.expected);
        eng::ScopedFileDirs dirs;
        dirs.writable.write(kHbLastTime, c.bytes);
        EXPECT_EQ(readSaveNumber(kHbLastTime), c.expected);
    }
    eng::ScopedFileDirs dirs;
    EXPECT_EQ(readSaveNumber(kHbLastTime), 0);  // a missing file reads as its default
}

TEST(SaveFile, FileThatCannotBeReadIsNotOverwritten) {
    eng::ScopedFileDirs dirs;
    // A directory under the file's name exists but cannot be read as a file, which sends
    // readSaveFile down the branch that returns the default without storing it.
    std::filesystem::create_directories(dirs.writable.file(kGameMoney) + "/inside");
    eng::LogCapture log;
    EXPECT_EQ(readSaveFile(kGameMoney), 200);
    EXPECT_EQ(readSaveFile(kGameMoney), 200);
    EXPECT_TRUE(std::filesystem::is_directory(dirs.writable.file(kGameMoney) + "/inside"));
    EXPECT_EQ(log.count(kGameMoney), 1u);
}

// Writes fail with EFBIG under a zero file-size limit, even for root.
class FileSizeLimit {
public:
    FileSizeLimit() {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // Crossing the limit raises SIGXFSZ, which by default ends the process; once it is
        // ignored, the write returns an error instead.
        m_oldHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit zero = m_old;
        // Only the soft limit drops. The hard limit stays, so the destructor can raise the soft
        // one again without privileges.
        zero.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &zero);
    }
    ~FileSizeLimit() {
        // The limit goes back before the handler, so no write meets the zero limit with the signal
        // active again.
        setrlimit(RLIMIT_FSIZE, &m_old);
        signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    sighandler_t m_oldHandler;
};

TEST(SaveFile, UnwritableFileKeepsItsOldValueAndLogsOnce) {
    eng::ScopedFileDirs dirs;
    ASSERT_TRUE(writeSaveFile(kGameZuanshi, 77));
    eng::LogCapture log;
    {
        // The limit holds for every file the process writes, so it is kept to this block.
        FileSizeLimit noRoom;
        EXPECT_FALSE(writeSaveFile(kGameZuanshi, 123456));
        EXPECT_FALSE(writeSaveFile(kGameZuanshi, 5));
    }
    EXPECT_EQ(readSaveFile(kGameZuanshi), 77);
    // The first failure puts the path on the failing list, and the second finds it there and stays
    // silent.
    EXPECT_EQ(log.count(kGameZuanshi), 1u);
    for (const auto& e : std::filesystem::directory_iterator(dirs.writable.path())) {
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
    }
}

// On a real filesystem that fills up under play: the coins keep their last whole value, the
// log names the file and the reason once however many shots fail, and the first write after
// space comes back reaches the file and says so.
TEST(SaveFile, AFullDiskKeepsTheLastValueAndTheNextWriteAfterFreeingSpaceSucceeds) {
    eng::ScopedFileDirs dirs;
    eng::ScratchFs scratch(dirs.writable.path(), 32 * 1024);
    if (!scratch.skipReason().empty()) GTEST_SKIP() << scratch.skipReason();
    // This value must be stored before the disk fills, as it is the one the failed writes have to
    // leave alone.
    ASSERT_TRUE(writeSaveFile(kGameMoney, 1500));
    ASSERT_TRUE(scratch.fill());
    eng::LogCapture log;
    // Ninety-nine writes, 1499 down to 1401, all fail, yet the log may hold one line.
    for (int coins = 1499; coins > 1400; --coins) EXPECT_FALSE(writeSaveFile(kGameMoney, coins));
    EXPECT_EQ(readSaveFile(kGameMoney), 1500);
    EXPECT_EQ(stored(dirs, kGameMoney), encodeSaveValue(1500));
    EXPECT_EQ(log.count("gameMoney.txt (No space left on device)"), 1u);
    EXPECT_EQ(log.lines().size(), 1u);

    ASSERT_TRUE(scratch.unfill());
    EXPECT_TRUE(writeSaveFile(kGameMoney, 1400));
    EXPECT_EQ(readSaveFile(kGameMoney), 1400);
    EXPECT_EQ(log.count("save file written again: gameMoney.txt"), 1u);
    EXPECT_TRUE(syncSaveFiles());
    // A second spell of trouble is told again.
    ASSERT_TRUE(scratch.setReadOnly(true));
    // The successful write of 1400 took the path off the failing list, so this failure is logged
    // anew with its own reason.
    EXPECT_FALSE(writeSaveFile(kGameMoney, 1399));
    EXPECT_EQ(log.count("gameMoney.txt (Read-only file system)"), 1u);
    EXPECT_EQ(readSaveFile(kGameMoney), 1400);
    ASSERT_TRUE(scratch.setReadOnly(false));
}

TEST(SaveFile, MissingFileThatCannotBeCreatedStillGivesTheDefault) {
    eng::ScopedFileDirs dirs;
    // "blocker" is a plain file, so nothing can be created beneath it: the store fails and the
    // default is returned all the same.
    eng::FileUtils::instance().setWritableDir(dirs.writable.write("blocker", "x") + "/sub");
    EXPECT_EQ(readSaveFile(kGamePlayerlv), 1);
    // FileUtils is one shared instance, so the directory is put back before the test ends.
    eng::FileUtils::instance().setWritableDir(dirs.writable.path());
}

}  // namespace
}  // namespace data
