// Byte layout of a table file:
//
//   offset              length        content
//   0                   32            table header (below)
//   32                  32 x n        field descriptors, in field order
//   32 + 32n            1             terminator 0x0D
//   33 + 32n            1             0x00 (written at create, ignored when read)
//   header length       reclen x count  the records, record 1 first
//   end                 0 or 1        end-of-file byte 0x1A
//
// All integers are little-endian. A record starts with its deletion flag (blank or '*').
#pragma once

#include <cstdint>

namespace storage::dbf {

// Table header.
inline constexpr int kHeaderSize = 32;
inline constexpr int kVersion = 0;
inline constexpr int kYear = 1;  // year - 1900, modulo 256
inline constexpr int kMonth = 2;
inline constexpr int kDay = 3;
inline constexpr int kRecordCount = 4;   // 4 bytes
inline constexpr int kHeaderLength = 8;  // 2 bytes
inline constexpr int kRecordLength = 10; // 2 bytes
inline constexpr int kTableFlags = 28;
inline constexpr int kCodePageMark = 29;

inline constexpr std::uint8_t kFlagStructuralIndex = 0x01;
inline constexpr std::uint8_t kFlagMemo = 0x02;

// Field descriptor.
inline constexpr int kDescriptorSize = 32;
inline constexpr int kFieldName = 0;  // 11 bytes, zero-filled
inline constexpr int kFieldNameSize = 11;
inline constexpr int kMaxFieldName = 10;
inline constexpr int kFieldType = 11;
inline constexpr int kFieldOffset = 12;  // extended kind only
inline constexpr int kFieldLength = 16;
inline constexpr int kFieldDecimals = 17; // high byte of the length for C fields
inline constexpr int kFieldFlags = 18;
inline constexpr int kFieldNextValue = 19;  // 4 bytes
inline constexpr int kFieldStep = 23;

inline constexpr std::uint8_t kTerminator = 0x0D;
inline constexpr std::uint8_t kEofByte = 0x1A;
inline constexpr std::uint8_t kLiveFlag = ' ';
inline constexpr std::uint8_t kDeletedFlag = '*';

// The largest header: more fields than this do not fit the 16-bit header length.
inline constexpr int kMaxHeaderLength = 65535;

// Version bytes written by this engine.
inline constexpr std::uint8_t kVersionPlain = 0x03;
inline constexpr std::uint8_t kVersionDbt = 0x83;
inline constexpr std::uint8_t kVersionFpt = 0xF5;
inline constexpr std::uint8_t kVersionSmt = 0xE5;
inline constexpr std::uint8_t kVersionLevel4Memo = 0x8B;
inline constexpr std::uint8_t kVersionExtended = 0x30;
inline constexpr std::uint8_t kVersionExtendedAutoInc = 0x31;

enum class TableKind { Standard = 1, Level4 = 2, Extended = 3 };
enum class MemoKind { None = 0, Dbt = 1, Fpt = 2, Smt = 3 };

// What a version byte says; ok is false for a byte no table kind uses.
struct VersionInfo {
    bool ok = false;
    TableKind table = TableKind::Standard;
    MemoKind memo = MemoKind::None;
    bool encrypted = false;
};
VersionInfo decodeVersion(std::uint8_t version, std::uint8_t flags);

// The version byte, flags byte and code page mark to write.
struct VersionBytes {
    std::uint8_t version;
    std::uint8_t flags;
    std::uint8_t codePageMark;
};
VersionBytes encodeVersion(TableKind table, MemoKind memo, bool hasMemo, bool encrypted, bool structuralIndex,
                           bool autoIncrement, int codePageMark);
// The code page mark of a code page name ("cp1252" -> 3), 0 when unknown.
int codePageMark(const char* name);

}  // namespace storage::dbf
