// Field types of a table file: which letters exist, the lengths they take at create and accept
// at open, the blank value of a new record, and the encoding of values into record bytes.
#pragma once

#include <cstdint>
#include <string>

#include "storage/dbf_format.h"
#include "storage/workarea.h"
#include "xbase/value.h"

namespace storage::dbf {

// Completes a field given to create (length and decimals the type dictates); false for a letter
// no table has or a length the type cannot take.
bool fieldForCreate(Field& f, MemoKind memo);
// Checks and completes a field read from a descriptor; false means a corrupt descriptor.
bool fieldForOpen(Field& f, TableKind kind);
// Whether the field's value lives in the memo file.
bool isMemoType(const Field& f);
// Blanks the field's bytes as a new record or the phantom record holds them.
void blankField(const Field& f, std::uint8_t* p);

// Reads a field of the kinds the table driver itself handles (all but memo values).
// corrupt is set for a malformed memo reference.
xbase::Value readField(const Field& f, const std::uint8_t* p);

enum class PutResult { Ok, WrongType, TooWide };
PutResult writeField(const Field& f, const xbase::Value& v, std::uint8_t* p);

// The memo block number of a memo reference field; -1 when the reference is malformed.
long memoBlock(const Field& f, const std::uint8_t* p);
// Stores a memo block number (0: no memo) into a memo reference field.
void setMemoBlock(const Field& f, long block, std::uint8_t* p);

// Number text: value right-aligned in width with exactly dec decimals, rounded half up at the
// last decimal from at most 15 significant digits; false when it does not fit.
bool formatNumber(double v, int width, int dec, char* out);

}  // namespace storage::dbf
