// Zip archives through minizip over zlib's deflate, with every byte of the archive and of the
// files going through platform::File, so that the fault hook of platform/file.h reaches them too.
//
// Writing: QX_ZIPOPEN, then QX_ZIPSTOREFILE per file, then QX_ZIPCLOSE. Entries are deflated at
// the default level (raw stream, window bits 15, memory level 8, default strategy), without
// password or comment, dated with the file's last-write time in local time, with the file's
// attribute bits (read-only, hidden, system, folder, archive) in the low byte of the external
// attributes and the POSIX kind and permissions of a regular file readable by all above them.
//
// Reading: QX_UNZIPOPEN, then QX_UNZIPFILEFIRST / QX_UNZIPFILENEXT (0 while an entry is current),
// QX_UNZIPFILEINFO for the current entry and QX_UNZIPEXTRACTCURRENTFILE to write it out. An
// extraction never trusts the archive: it writes no more than the size the entry declares (longer
// data show as a CRC that differs), and a short entry, damaged deflate data or a CRC that differs
// all fail it.
//
// Handles belong to one thread, as everything else in the program.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace app {

// The external attributes of an entry for a regular file and for a folder (POSIX kind and
// permissions in the high half, readable by all), and the execute bits added for programs.
inline constexpr std::uint32_t kZipFileAttributes = 0x81240000u;
inline constexpr std::uint32_t kZipFolderAttributes = 0x41240000u;
inline constexpr std::uint32_t kZipExecuteAttributes = 0x00490000u;
// The file attribute bits an entry carries in its low byte.
inline constexpr std::uint32_t kZipAttributeMask = 0x37u;
// The block size of an extraction.
inline constexpr std::size_t kUnzipBlock = 16384;

class ZipWriter;
class ZipReader;
// Handles free what they hold when they go; an open archive being written is then closed as it
// stands.
struct ZipHandleRelease {
    void operator()(ZipWriter* zip) const;
    void operator()(ZipReader* zip) const;
};
using ZipWriterHandle = std::unique_ptr<ZipWriter, ZipHandleRelease>;
using ZipReaderHandle = std::unique_ptr<ZipReader, ZipHandleRelease>;

// Creates (or truncates) the archive; nullptr when it cannot be created.
[[nodiscard]] ZipWriterHandle QX_ZIPOPEN(const std::string& archive);
// Adds the file as one entry named nameInArchive. False when the file cannot be read to its end
// or the entry cannot be written; the archive is then not to be trusted.
[[nodiscard]] bool QX_ZIPSTOREFILE(ZipWriter& zip, const std::string& file, const std::string& nameInArchive);
// Writes the central directory and closes the archive; false when that failed.
[[nodiscard]] bool QX_ZIPCLOSE(ZipWriterHandle zip);

// What the central directory says of the current entry.
struct ZipEntryInfo {
    std::string name;        // as stored, "/" or "\" between folders
    std::uint64_t size = 0;  // uncompressed
    std::uint32_t externalAttributes = 0;
    int method = 0;             // 0 stored, 8 deflated
    std::int64_t modified = 0;  // last-write time, nanoseconds since 1970, read as local time
    bool folder = false;        // a folder entry: its name ends with a separator or it says so
};

// How an extraction ended.
enum class ExtractResult {
    Ok,
    Damaged,      // the entry cannot be read: bad local header, damaged deflate data, unknown method
    WrongSize,    // the data end before the size the entry declares
    CrcMismatch,  // the data are whole but their CRC differs from the entry's
    WriteFailed,  // the target could not be created or written (disk full, no permission)
};

// Opens the archive for reading; nullptr when it is missing or not a zip archive (a truncated
// archive has lost its central directory and is refused here).
[[nodiscard]] ZipReaderHandle QX_UNZIPOPEN(const std::string& archive);
// What QX_UNZIPFILEFIRST and QX_UNZIPFILENEXT answer past the last entry.
inline constexpr int kUnzipEndOfList = -100;
// Makes the first (next) entry current: 0 when there is one, kUnzipEndOfList after the last,
// another code when the central directory is damaged.
int QX_UNZIPFILEFIRST(ZipReader& zip);
int QX_UNZIPFILENEXT(ZipReader& zip);
// The current entry's information; false when the central directory cannot be read there.
[[nodiscard]] bool QX_UNZIPFILEINFO(ZipReader& zip, ZipEntryInfo& info);
// Writes the current entry to target (created or replaced) in blocks of kUnzipBlock bytes and
// gives it the entry's date and its read-only and hidden bits. On failure the partial target is
// removed; osError then tells a write failure's system error.
[[nodiscard]] ExtractResult QX_UNZIPEXTRACTCURRENTFILE(ZipReader& zip, const std::string& target, int& osError);
void QX_UNZIPCLOSE(ZipReaderHandle zip);

}  // namespace app
