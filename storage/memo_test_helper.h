// Test support for memo files: a fresh folder per test, byte access to files, random texts, and
// a checker that reads a memo file on its own (without the memo code) and reports overlapping
// chains, a malformed free-space list or lost blocks.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <optional>
#include <vector>

#include "tests/scratch_folder.h"

namespace storage::testhelp {

class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override { dir_.emplace("memo"); }
    void TearDown() override { dir_.reset(); }
    std::string dir() const { return dir_->path(); }
    std::string path(const std::string& name) const { return dir_->file(name); }

private:
    std::optional<testing_support::ScratchFolder> dir_;
};

using testing_support::readFile;
using testing_support::writeFile;

inline std::uint32_t byteAt(const std::string& s, std::size_t i)
{
    return i < s.size() ? static_cast<unsigned char>(s[i]) : 0;
}
inline std::uint32_t be32(const std::string& s, std::size_t at)
{
    return byteAt(s, at) << 24 | byteAt(s, at + 1) << 16 | byteAt(s, at + 2) << 8 | byteAt(s, at + 3);
}
inline std::uint32_t le32(const std::string& s, std::size_t at)
{
    return byteAt(s, at + 3) << 24 | byteAt(s, at + 2) << 16 | byteAt(s, at + 1) << 8 | byteAt(s, at);
}
inline void putBe32(std::string& s, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}
inline void putLe32(std::string& s, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

// Text with line breaks, accented letters and every other byte value.
inline std::string randomText(std::mt19937& rng, std::size_t n)
{
    static const std::string common = "abc XYZ 0123\r\n\xE0\xE8\xE9\xEC\xF2\xF9\x80";
    std::string s(n, '\0');
    for (char& c : s) c = rng() % 4 == 0 ? static_cast<char>(rng() % 256) : common[rng() % common.size()];
    return s;
}

// Checks a version-3 memo file whose stored values start at the blocks in live: every chain,
// free range and list block lies inside the used part of the file and none overlaps another;
// the two list blocks agree and are well formed; free ranges carry their markers, are merged,
// none ends the file; the file ends at the next free block; every block is accounted for.
// afterStop checks what a writer stopped at any moment may leave: blocks may be unaccounted
// for (leaked), the file may run on past the next free block (bytes the next write covers), and
// the marker of a free range grown by a merge may carry the new length while the list still
// names the old one (the list alone says what is free). Reports through gtest and returns
// whether all held.
inline bool expectSound(const std::string& path, const std::vector<std::uint32_t>& live, bool afterStop = false)
{
    const int failuresBefore = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    std::string f = readFile(path);
    std::uint32_t nextFree = be32(f, 0), bs = be32(f, 4);
    EXPECT_GT(bs, 0u);
    if (bs == 0) return false;
    const std::uint32_t headerBlocks = (1024 + bs - 1) / bs;
    if (afterStop) {
        EXPECT_GE(f.size(), std::uint64_t(nextFree) * bs) << "next free block past the end of the file";
    } else {
        EXPECT_EQ(f.size(), std::uint64_t(nextFree) * bs) << "file end and next free block differ";
    }
    struct Span {
        std::uint32_t start, count;
        const char* what;
    };
    std::vector<Span> spans;
    auto chainBlocks = [&](std::uint32_t length) { return std::uint32_t((length + 8ull + bs - 1) / bs); };
    for (std::uint32_t b : live) {
        std::uint64_t at = std::uint64_t(b) * bs;
        EXPECT_EQ(be32(f, at), 1u) << "chain at " << b << " is not a text";
        std::uint32_t length = be32(f, at + 4);
        std::uint32_t blocks = chainBlocks(length);
        spans.push_back({b, blocks, "chain"});
        if ((length + 8) % bs != 0 && at + std::uint64_t(blocks) * bs <= f.size()) {
            EXPECT_EQ(f[at + std::uint64_t(blocks) * bs - 1], '\0') << "chain at " << b << " lacks its end byte";
        }
    }
    std::uint32_t first = le32(f, 564), second = le32(f, 560);
    EXPECT_EQ(first == 0, second == 0);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> byFirst, bySecond;  // (offset, size)
    if (first != 0 && second != 0) {
        for (std::uint32_t at : {first, second}) {
            EXPECT_EQ(at % bs, 0u);
            EXPECT_EQ(be32(f, at), 1000u) << "list block type";
            EXPECT_EQ(be32(f, at + 4), 1010u) << "list block length";
            std::uint32_t word = byteAt(f, at + 8) | byteAt(f, at + 9) << 8;
            EXPECT_EQ((word - 3) % 4, 0u);
            std::uint32_t n = (word - 3) / 4;
            EXPECT_LE(n, 126u);
            n = std::min(n, 126u);
            for (std::uint32_t i = 0; i < n; ++i) {
                std::uint32_t x = le32(f, at + 10 + 8 * i), y = le32(f, at + 14 + 8 * i);
                (at == first ? byFirst : bySecond).push_back(at == first ? std::make_pair(x, y) : std::make_pair(y, x));
            }
            for (std::uint32_t i = 2 + 8 * n; i < 1010; ++i) {
                if (byteAt(f, at + 8 + i) != 0xAD) {
                    ADD_FAILURE() << "list block fill at " << i;
                    break;
                }
            }
            spans.push_back({at / bs, chainBlocks(1010), "list block"});
        }
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> a = byFirst, b = bySecond;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    // The free space is read from the first list block alone and both blocks are rewritten with
    // every change, so after a stop between the two writes (when the blocks are not side by side)
    // the second one may still tell the earlier state until the next change.
    if (!afterStop) {
        EXPECT_EQ(a, b) << "the two list blocks disagree";
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto [offset, size] = a[i];
        EXPECT_TRUE(offset % bs == 0 && size % bs == 0 && size > 0) << "free range " << offset;
        if (size == 0 || bs == 0) continue;
        spans.push_back({offset / bs, size / bs, "free range"});
        EXPECT_EQ(be32(f, offset), 1001u) << "free range marker at " << offset;
        if (afterStop) {
            EXPECT_GE(be32(f, offset + 4), size - 8) << "free range marker length at " << offset;
        } else {
            EXPECT_EQ(be32(f, offset + 4), size - 8) << "free range marker length at " << offset;
        }
        EXPECT_NE(offset / bs + size / bs, nextFree) << "free range at the end of the file";
        if (i > 0) {
            EXPECT_NE(a[i - 1].first + a[i - 1].second, offset) << "free ranges not merged at " << offset;
        }
    }
    std::sort(spans.begin(), spans.end(), [](const Span& x, const Span& y) { return x.start < y.start; });
    std::uint64_t covered = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        const Span& s = spans[i];
        EXPECT_GE(s.start, headerBlocks) << s.what << " inside the header";
        EXPECT_LE(std::uint64_t(s.start) + s.count, nextFree) << s.what << " at " << s.start << " past the end";
        if (i > 0) {
            const Span& p = spans[i - 1];
            EXPECT_LE(std::uint64_t(p.start) + p.count, s.start)
                << p.what << " at " << p.start << " overlaps " << s.what << " at " << s.start;
        }
        covered += s.count;
    }
    if (!afterStop) {
        EXPECT_EQ(covered + headerBlocks, nextFree) << "blocks neither used nor free";
    }
    return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() == failuresBefore;
}

}  // namespace storage::testhelp
