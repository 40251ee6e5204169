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

}  // namespace data
