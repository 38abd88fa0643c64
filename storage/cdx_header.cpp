// Order header codec.
#include "storage/cdx_header.h"

#include <cstring>

#include "storage/cdx_layout.h"

namespace storage::cdx {

bool expressionsFit(const std::string& keyExpr, const std::string& forExpr)
{
    // Each text also needs a closing zero in the area, but the sum of the bare lengths is what is
    // compared with kMaxExprText.
    return keyExpr.size() + forExpr.size() <= hdr::kMaxExprText;
}

void encodeHeader(const OrderHeader& h, std::uint8_t* buf)
{
    // Zeroing first supplies the closing zeros after both texts and leaves unused fields empty.
    std::memset(buf, 0, kHeaderSize);
    put32(buf + hdr::kRoot, h.root);
    put32(buf + hdr::kFreeHead, h.freeHead);
    // The counter is stored big-endian, unlike the other numeric fields.
    put32be(buf + hdr::kCounter, h.counter);
    put16(buf + hdr::kKeyLength, static_cast<std::uint32_t>(h.keyLength));
    buf[hdr::kOptions] = h.options;
    buf[hdr::kSignature] = hdr::kSignatureValue;
    buf[hdr::kUpper] = h.upper ? 1 : 0;
    put16(buf + hdr::kDescending, h.descending ? 1 : 0);
    // When the texts do not fit, all positions and lengths stay zero, which decodeHeader reads
    // back as no key text and no condition.
    if (!expressionsFit(h.keyExpr, h.forExpr)) return;
    std::uint32_t keyLen = static_cast<std::uint32_t>(h.keyExpr.size()) + 1;
    std::uint32_t forLen = static_cast<std::uint32_t>(h.forExpr.size()) + 1;
    put16(buf + hdr::kKeyPos, 0);
    put16(buf + hdr::kKeyLen, keyLen);
    // The condition follows the key text and its zero. For "CNAME" with no condition, the key is
    // at 0 with length 6 and the condition at 6 with length 1.
    put16(buf + hdr::kForPos, keyLen);
    put16(buf + hdr::kForLen, forLen);
    std::memcpy(buf + hdr::kExprArea, h.keyExpr.data(), h.keyExpr.size());
    std::memcpy(buf + hdr::kExprArea + keyLen, h.forExpr.data(), h.forExpr.size());
}

namespace {

// The text at pos/len of the expression area (len counts the closing zero; 0 or 1 is none);
// false when it reaches outside the area.
bool exprText(const std::uint8_t* buf, std::size_t pos, std::size_t len, std::string& out)
{
    out.clear();
    // Checked before the length, so even an empty text at an out-of-range position is refused.
    if (pos + len > hdr::kExprAreaSize) return false;
    if (len <= 1) return true;
    const char* p = reinterpret_cast<const char*>(buf + hdr::kExprArea + pos);
    // strnlen stops at the first zero within len - 1 bytes, so a missing terminator cannot extend
    // the text past its slot.
    out.assign(p, strnlen(p, len - 1));
    return true;
}

}  // namespace

bool decodeHeader(const std::uint8_t* buf, std::int64_t fileSize, OrderHeader& out)
{
    out.root = get32(buf + hdr::kRoot);
    out.freeHead = get32(buf + hdr::kFreeHead);
    out.counter = get32be(buf + hdr::kCounter);
    out.keyLength = get16(buf + hdr::kKeyLength);
    out.options = buf[hdr::kOptions];
    // Upper is trusted only when the signature byte matches and the upper byte is exactly 1.
    out.upper = buf[hdr::kSignature] == hdr::kSignatureValue && buf[hdr::kUpper] == 1;
    out.descending = get16(buf + hdr::kDescending) != 0;
    // The root must be nonzero, on a page boundary and start inside the file; otherwise the order
    // is unusable.
    if (out.root == 0 || out.root % kPageSize != 0 || out.root >= fileSize) return false;
    if (out.keyLength > kMaxKeyLength) return false;
    return exprText(buf, get16(buf + hdr::kKeyPos), get16(buf + hdr::kKeyLen), out.keyExpr) &&
           exprText(buf, get16(buf + hdr::kForPos), get16(buf + hdr::kForLen), out.forExpr);
}

}  // namespace storage::cdx
