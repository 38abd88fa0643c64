// Order headers (1024 bytes): root page, key length, options, direction and the key and
// condition texts. The file header at offset 0 has the same shape and adds the free-page list
// head and the change counter.
#pragma once

#include <cstdint>
#include <string>

namespace storage::cdx {

struct OrderHeader {
    std::uint32_t root = 0;
    std::uint32_t freeHead = 0;  // file header only
    std::uint32_t counter = 0;   // file header only
    int keyLength = 0;
    std::uint8_t options = 0;
    bool upper = false;
    bool descending = false;
    std::string keyExpr;
    std::string forExpr;
};

// Whether key and condition texts fit the expression area.
bool expressionsFit(const std::string& keyExpr, const std::string& forExpr);

// Writes the 1024-byte header; texts that do not fit are left out.
void encodeHeader(const OrderHeader& h, std::uint8_t* buf);

// Reads a header; false when it cannot describe a usable order in a file of fileSize bytes
// (root offset, key length, expression positions).
bool decodeHeader(const std::uint8_t* buf, std::int64_t fileSize, OrderHeader& out);

}  // namespace storage::cdx
