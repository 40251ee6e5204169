#pragma once
// Reader of binary property lists ("bplist00"), written against the format itself rather
// than through libplist, whose reader aborts the process on some damaged inputs. Strict:
// every offset and size is checked, and damage of any kind gives nothing.

#include <cstdint>
#include <optional>
#include <span>

#include "engine/resource/value.h"

namespace eng {

bool looksLikeBinaryPlist(std::span<const uint8_t> bytes);
std::optional<Value> parseBinaryPlist(std::span<const uint8_t> bytes);

}  // namespace eng
