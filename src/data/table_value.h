#pragma once
// How configuration tables turn their values into what readers ask for. Tables keep
// numbers as decimal text; a number read from text takes the leading number as atoi
// ("12abc" is 12, "abc" is 0) or atof would, in the C locale. Values the table stores as
// property-list numbers convert directly. Anything else reads as 0 or empty text.

#include <string>

#include "engine/resource/value.h"

namespace data {

int tableInt(const eng::Value& v);
float tableFloat(const eng::Value& v);
std::string tableString(const eng::Value& v);

// A configured text with one number in it: the first "%d" becomes `value`, "%%" becomes
// "%", and any other conversion is kept as written. Configuration texts are filled this
// way rather than handed to printf, which would read arguments a damaged text asks for.
std::string fillNumber(const std::string& format, int value);
// The same for a text: the first "%s" becomes `value`.
std::string fillText(const std::string& format, const std::string& value);

// The most frames one animation may have: more than any of our sprite sheets holds, few
// enough that building the frame names stays cheap.
constexpr int kMaxAnimationFrames = 256;

// A count read from a table before a loop or an allocation uses it: `n` when it lies in
// 1..`max`, otherwise 0, with one log line naming `key` and `source` (the table's file).
// Zero and negative counts are "none" for every reader and are refused the same way.
int boundedCount(int n, int max, const std::string& key, const std::string& source);

}  // namespace data
