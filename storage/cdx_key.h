// Index keys as sortable bytes: numbers, dates and time stamps become 8 big-endian bytes whose
// unsigned byte order is the order of the values, logicals one letter, texts their own bytes cut
// or padded with blanks. Keys of every type then compare byte by byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "xbase/value.h"

namespace storage::cdx {

// Key type letters.
namespace keytype {
inline constexpr char kCharacter = 'C';
inline constexpr char kNumeric = 'N';
inline constexpr char kDate = 'D';
inline constexpr char kTimeStamp = 'T';
inline constexpr char kLogical = 'L';
}  // namespace keytype

// The byte that pads a key of a type: blank for character keys, zero for the others.
inline std::uint8_t padByte(char keyType) { return keyType == keytype::kCharacter ? 0x20 : 0x00; }

std::string numericKey(double value);
std::string dateKey(std::int32_t day);
std::string logicalKey(bool value);
// The text cut or padded with blanks to length, upper-cased (a-z only) when asked.
std::string characterKey(std::string_view text, int length, bool upper);

// The key type a value gives ('C', 'N', 'D', 'L'), or 0 when no key can be made of it.
char keyTypeOf(const xbase::Value& value);

// Full key bytes of a value for an order of the given type and length; nullopt when the value
// has another type than the order.
std::optional<std::string> keyFromValue(const xbase::Value& value, char keyType, int length, bool upper);

// Search bytes of a value, by the value's own type: character values are not padded (a partial
// search), but cut to the key length.
std::string searchKeyFromValue(const xbase::Value& value, int length, bool upper);

// Byte-wise comparison. In a partial comparison a search text shorter than the key compares
// equal to every key that begins with it; otherwise the shorter of two texts sorts first.
int compareKeys(std::string_view key, std::string_view search, bool partial);

// Number of trailing pad bytes of a key.
int trailingCount(std::string_view key, std::uint8_t pad);

}  // namespace storage::cdx
