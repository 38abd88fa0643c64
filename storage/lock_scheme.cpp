// The lock layouts of the five schemes.
#include "storage/lock_scheme.h"

namespace storage {

namespace {
// The header byte of each scheme and the length of its table lock, which starts right after it
// (scheme 3 with a structural index: right below it, ending one byte short of it).
constexpr std::int64_t kBase1 = 1000000000LL;
constexpr std::int64_t kTable1 = 1000000000LL;
constexpr std::int64_t kBase3Indexed = 0x7FFFFFFELL;
constexpr std::int64_t kTable3Indexed = 0x7FFFFFFLL;
constexpr std::int64_t kBase3Plain = 0x40000000LL;
constexpr std::int64_t kTable3Plain = 0x3FFFFFFDLL;
constexpr std::int64_t kBase4 = 4000000000LL;
constexpr std::int64_t kTable4 = 294967295LL;  // up to the 32-bit limit
constexpr std::int64_t kBase5 = 0x7FFFFFFF00000001LL;
constexpr std::int64_t kTable5 = 0x7FFFFFFELL;
}  // namespace

LockScheme::LockScheme(int scheme, bool structuralIndex, long headerLength, long recordLength)
    : scheme_(scheme < 1 || scheme > 5 ? 1 : scheme),
      descending_(false),
      byOffset_(false),
      base_(kBase1),
      table_{kBase1 + 1, kTable1},
      headerLength_(headerLength),
      recordLength_(recordLength)
{
    switch (scheme_) {
    case 3:
        if (structuralIndex) {
            descending_ = true;
            base_ = kBase3Indexed;
            table_ = {kBase3Indexed - kTable3Indexed, kTable3Indexed};
        } else {
            byOffset_ = true;
            base_ = kBase3Plain;
            table_ = {kBase3Plain + 1, kTable3Plain};
        }
        break;
    case 4:
        base_ = kBase4;
        table_ = {kBase4 + 1, kTable4};
        break;
    case 5:
        base_ = kBase5;
        table_ = {kBase5 + 1, kTable5};
        break;
    default:
        break;
    }
}

LockRange LockScheme::record(long recNo) const
{
    if (descending_) return {base_ - recNo, 1};
    if (byOffset_) return {base_ + static_cast<std::int64_t>(recNo - 1) * recordLength_ + headerLength_, 1};
    return {base_ + recNo, 1};
}

}  // namespace storage
