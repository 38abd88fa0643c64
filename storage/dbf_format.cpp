// Version byte and code page mark of the table header.
#include "storage/dbf_format.h"

#include <cstring>

namespace storage::dbf {

VersionInfo decodeVersion(std::uint8_t version, std::uint8_t flags)
{
    VersionInfo v;
    // Assumed valid; only the default case clears it.
    v.ok = true;
    switch (version) {
    case 0x02:
    case 0x03: break;
    case 0x04:
    case 0x7B:
    case 0x8B:
        v.table = TableKind::Level4;
        v.memo = MemoKind::Dbt;
        break;
    case 0x06: v.encrypted = true; break;
    case 0x30:
    case 0x31:
    case 0x32:
        v.table = TableKind::Extended;
        // For the extended kinds, an FPT memo is indicated only by the memo flag bit, not by the
        // version byte.
        if ((flags & kFlagMemo) != 0) v.memo = MemoKind::Fpt;
        break;
    case 0x83: v.memo = MemoKind::Dbt; break;
    case 0x86:
        v.memo = MemoKind::Dbt;
        v.encrypted = true;
        break;
    case 0xE5: v.memo = MemoKind::Smt; break;
    case 0xE6:
        v.memo = MemoKind::Smt;
        v.encrypted = true;
        break;
    case 0xF5: v.memo = MemoKind::Fpt; break;
    case 0xF6:
        v.memo = MemoKind::Fpt;
        v.encrypted = true;
        break;
    default: v.ok = false; break;
    }
    return v;
}

VersionBytes encodeVersion(TableKind table, MemoKind memo, bool hasMemo, bool encrypted, bool structuralIndex,
                           bool autoIncrement, int codePageMark)
{
    // The code page mark goes into every kind of table, so that other programs reading the file
    // know its text is Windows-1252 (byte 29 is reserved, and ignored, in the kinds without it).
    VersionBytes b{kVersionPlain, static_cast<std::uint8_t>(structuralIndex ? kFlagStructuralIndex : 0),
                   static_cast<std::uint8_t>(codePageMark)};
    // Standard tables start from kVersionPlain and change only when they have memos or encryption.
    switch (table) {
    case TableKind::Extended:
        b.version = autoIncrement ? kVersionExtendedAutoInc : kVersionExtended;
        // The memo flag is set only for an FPT memo.
        if (hasMemo && memo == MemoKind::Fpt) b.flags |= kFlagMemo;
        break;
    case TableKind::Level4:
        if (hasMemo) b.version = kVersionLevel4Memo;
        break;
    case TableKind::Standard:
        if (hasMemo) {
            b.version = memo == MemoKind::Dbt ? kVersionDbt : memo == MemoKind::Smt ? kVersionSmt : kVersionFpt;
        }
        // Clears bits 0x01 and 0x08 and sets 0x06: 0x83 becomes 0x86, 0xF5 becomes 0xF6, 0xE5
        // becomes 0xE6, and 0x03 becomes 0x06, matching the encrypted bytes decodeVersion accepts.
        if (encrypted) b.version = static_cast<std::uint8_t>((b.version & 0xF6) | 0x06);
        break;
    }
    return b;
}

int codePageMark(const char* name)
{
    static const struct {
        const char* name;
        int mark;
    } kMarks[] = {{"cp437", 1},     {"cp850", 2},   {"cp1252", 3},    {"cp852", 100},  {"cp866", 101},
                  {"cp865", 102},   {"cp861", 103}, {"kamenicky", 104}, {"plmaz", 105}, {"cp737", 106},
                  {"cp857", 107},   {"cp874", 124}, {"cp1255", 125},  {"cp1256", 126}, {"cp1250", 200},
                  {"cp1251", 201},  {"cp1254", 202}, {"cp1253", 203}};
    // An exact, case-sensitive match against each name in turn.
    for (const auto& m : kMarks)
        if (std::strcmp(m.name, name) == 0) return m.mark;
    return 0;
}

}  // namespace storage::dbf
