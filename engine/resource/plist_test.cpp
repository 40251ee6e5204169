/*
 * Checks property lists by writing Value trees and parsing them back, and by feeding readPlistDict
 * hand-made, missing and damaged files. Log lines are counted as well, since a bad file must give
 * an empty dictionary and a single line however often it is read.
 */
#include "engine/resource/plist.h"

#include <gtest/gtest.h>

#include "engine/resource/missing_names.h"
#include "engine/resource/resource_test_support.h"

namespace eng {
namespace {

Value sampleTree() {
    Value inner = Value::array();
    inner.push(1);
    inner.push("two");
    inner.push(Value::dict({{"deep", -2.25}}));
    // The values sit at the edges of their types: the lowest 32-bit integer, 2^40 which needs 64
    // bits, 0.1 which has no exact binary form, text with UTF-8 and XML markup characters, and
    // data bytes from 0 to 255.
    return Value::dict({
        {"bool", true},
        {"no", false},
        {"int", 42},
        {"negative", -2147483647 - 1},
        {"wide", int64_t{1} << 40},
        {"real", 0.1},
        {"text", "caf\xc3\xa9 <&> \"q\""},
        {"empty", ""},
        {"data", Value(Value::Bytes{0, 1, 254, 255})},
        {"list", inner},
        {"nested", Value::dict({{"a", Value::dict({{"b", 7}})}})},
    });
}

TEST(Plist, RoundTripsEveryTypeInBothFormats) {
    for (PlistFormat format : {PlistFormat::Xml, PlistFormat::Binary}) {
        SCOPED_TRACE(format == PlistFormat::Xml ? "xml" : "binary");
        auto bytes = plistBytes(sampleTree(), format);
        auto back = parsePlist(bytes);
        ASSERT_TRUE(back.has_value());
        // Compared for exact equality, so 0.1 must also survive being written as text in the XML
        // format.
        EXPECT_EQ(*back, sampleTree());
    }
}

TEST(Plist, NullValuesAreLeftOut) {
    Value v = Value::dict({{"keep", 1}, {"drop", Value()}});
    auto back = parsePlist(plistBytes(v));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, Value::dict({{"keep", 1}}));
}

TEST(Plist, ReadsHandWrittenXml) {
    ScopedFileDirs dirs;
    dirs.resources.write("t.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>fish_0_num</key><string>12</string>
  <key>fish_frame_delay</key><real>0.1</real>
  <key>count</key><integer>-3</integer>
</dict></plist>)");
    Value v = readPlistDict("t.plist");
    EXPECT_EQ(v.getString("fish_0_num"), "12");
    EXPECT_DOUBLE_EQ(v.getReal("fish_frame_delay"), 0.1);
    // Covers the sign: libplist returns the number as unsigned, and fromNode casts it back.
    EXPECT_EQ(v.getInt("count"), -3);
}

TEST(Plist, MissingFileGivesEmptyDictionaryAndIsRecorded) {
    ScopedFileDirs dirs;
    // Without this, a report of the same name by an earlier test would suppress the log line
    // counted below.
    MissingNames::clear();
    LogCapture log;
    Value v = readPlistDict("nowhere.plist");
    EXPECT_TRUE(v.isDict());
    EXPECT_EQ(v.size(), 0u);
    EXPECT_TRUE(MissingNames::contains("file", "nowhere.plist"));
    EXPECT_EQ(log.count("nowhere.plist"), 1u);
}

TEST(Plist, DamagedFilesGiveEmptyDictionaryAndOneLogLine) {
    // The pointer and the length come from two separate but equal results. Both temporaries live
    // until the end of the statement, by which time the text has been copied.
    std::string xml = std::string(reinterpret_cast<const char*>(plistBytes(sampleTree()).data()),
                                  plistBytes(sampleTree()).size());
    auto bin = plistBytes(sampleTree(), PlistFormat::Binary);
    std::string binText(bin.begin(), bin.end());
    // Cutting 20 bytes from the binary list damages its 32-byte trailer, without which the objects
    // cannot be located. The last two cases are well formed and fail only because their top level
    // is not a dictionary.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"garbage", "\x01\x02 not a property list \xff"},
        {"truncated xml", xml.substr(0, xml.size() / 2)},
        {"truncated binary", binText.substr(0, binText.size() - 20)},
        {"binary magic only", "bplist00"},
        {"top level array", "<plist><array><integer>1</integer></array></plist>"},
        {"top level string", "<plist><string>x</string></plist>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case gives "bad.plist" a new full path; with the same path,
        // logOnce would stay silent from the second case on.
        ScopedFileDirs dirs;
        std::string path = dirs.writable.write("bad.plist", c.bytes);
        LogCapture log;
        Value first = readPlistDict(path);
        Value second = readPlistDict(path);
        EXPECT_TRUE(first.isDict());
        EXPECT_EQ(first.size(), 0u);
        EXPECT_EQ(second.size(), 0u);
        EXPECT_EQ(log.count("bad.plist"), 1u);
    }
}

TEST(Plist, WritePlistReplacesTheFileWhole) {
    ScopedFileDirs dirs;
    std::string path = dirs.writable.file("out.plist");
    ASSERT_TRUE(writePlist(path, Value::dict({{"v", 1}})));
    // Binary replaces XML under the same name; the reader goes by the content, so the ".plist"
    // name does not matter.
    ASSERT_TRUE(writePlist(path, Value::dict({{"v", 2}}), PlistFormat::Binary));
    EXPECT_EQ(readPlistDict(path).getInt("v"), 2);
    // Missing parent folders are not created, so the write reports failure.
    EXPECT_FALSE(writePlist(dirs.writable.file("no/such/dir/out.plist"), Value::dict()));
}

}  // namespace
}  // namespace eng
