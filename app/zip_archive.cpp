// Zip archives over minizip, with minizip's file access routed through platform::File.
#include "app/zip_archive.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <ctime>
#include <vector>

#include "platform/file.h"
#include "platform/folders.h"

namespace app {

// Keeps the header's constant equal to minizip's end-of-list code, so the result of
// QX_UNZIPFILENEXT can be compared with it.
static_assert(kUnzipEndOfList == UNZ_END_OF_LIST_OF_FILE);

namespace {

// What zlib's deflate uses by default; minizip takes them as arguments.
constexpr int kDeflateWindowBits = 15;
constexpr int kDeflateMemoryLevel = 8;
// Entries at or past this size need the zip64 extension.
constexpr std::int64_t kZip64Size = 0xFFFFFFFFLL;
// Reading a file to compress: large blocks keep the calls few.
constexpr std::size_t kStoreBlock = 1 << 18;
// Times from platform are counted here in nanoseconds: this divides them into seconds for
// localtime_r and multiplies back after mktime.
constexpr std::int64_t kNanosecondsPerSecond = 1000000000LL;

// One open archive file as minizip sees it: a handle and the position minizip reads or writes at.
struct Stream {
    std::unique_ptr<platform::File> file;
    // The position is kept here because File reads and writes at explicit offsets; the read and
    // write callbacks advance it, and seekStream only sets it.
    std::int64_t position = 0;
    bool writing = false;
    // Sticky: once a read or write fails, streamError and closeStream both report it.
    bool failed = false;
};

voidpf ZCALLBACK openStream(voidpf, const void* name, int mode)
{
    // Minizip asks to create when it makes a new archive: the file is then opened exclusively and
    // created or truncated. Otherwise it is opened shared and read-only, and must already exist.
    const bool writing = (mode & ZLIB_FILEFUNC_MODE_CREATE) != 0;
    int err = 0;
    std::unique_ptr<platform::File> file = platform::File::open(
        static_cast<const char*>(name), writing ? platform::Access::ReadWrite : platform::Access::ReadOnly,
        writing ? platform::Share::Exclusive : platform::Share::Shared,
        writing ? platform::Disposition::CreateAlways : platform::Disposition::OpenExisting, err);
    // A null return is minizip's sign that the open failed; the OS error in err is dropped.
    if (!file) return nullptr;
    // Minizip holds this Stream as its handle until closeStream takes it back.
    return new Stream{std::move(file), 0, writing, false};
}

uLong ZCALLBACK readStream(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto* s = static_cast<Stream*>(stream);
    const std::int64_t n = s->file->readAt(s->position, buffer, size);
    // A negative count is an error: no bytes are reported and the stream is marked failed. A short
    // count, as at end of file, is returned as it is and advances the position by that much.
    if (n < 0) {
        s->failed = true;
        return 0;
    }
    s->position += n;
    return static_cast<uLong>(n);
}

// A failed write is recorded in the stream and in the writer's flag (opaque), and minizip is told
// that the bytes went through: minizip loses memory on some of its own write-error paths, and the
// writer stops at the flag and fails the archive anyway.
uLong ZCALLBACK writeStream(voidpf opaque, voidpf stream, const void* buffer, uLong size)
{
    auto* s = static_cast<Stream*>(stream);
    const std::int64_t n = s->file->writeAt(s->position, buffer, size);
    if (n != static_cast<std::int64_t>(size)) {
        s->failed = true;
        *static_cast<bool*>(opaque) = true;
    }
    // The position moves by the full size even after a failure, matching the count minizip is
    // told.
    s->position += static_cast<std::int64_t>(size);
    return size;
}

ZPOS64_T ZCALLBACK tellStream(voidpf, voidpf stream)
{
    return static_cast<ZPOS64_T>(static_cast<Stream*>(stream)->position);
}

long ZCALLBACK seekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* s = static_cast<Stream*>(stream);
    std::int64_t base = 0;
    // SEEK_SET keeps base 0, SEEK_CUR starts from the current position and SEEK_END from the file
    // size; a negative size fails the seek.
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = s->position;
    if (origin == ZLIB_FILEFUNC_SEEK_END) base = s->file->size();
    if (base < 0) return -1;
    s->position = base + static_cast<std::int64_t>(offset);
    return 0;
}

// A written archive reaches the disk before it is closed: the caller may rename it over an
// older one next.
int ZCALLBACK closeStream(voidpf, voidpf stream)
{
    // Moving the pointer into a unique_ptr frees the Stream and its File on every return.
    std::unique_ptr<Stream> s(static_cast<Stream*>(stream));
    // A read stream closes successfully unless a read failed; a write stream also needs its flush
    // to succeed.
    const bool ok = !s->failed && (!s->writing || s->file->flush());
    return ok ? 0 : -1;
}

int ZCALLBACK streamError(voidpf, voidpf stream)
{
    return static_cast<Stream*>(stream)->failed ? 1 : 0;
}

// The file functions; opaque is the writer's failure flag (unused when reading).
zlib_filefunc64_def fileFunctions(bool* opaque)
{
    zlib_filefunc64_def f{};
    // Minizip passes opaque as the first argument of every callback; of these, only writeStream
    // uses it.
    f.opaque = opaque;
    f.zopen64_file = openStream;
    f.zread_file = readStream;
    f.zwrite_file = writeStream;
    f.ztell64_file = tellStream;
    f.zseek64_file = seekStream;
    f.zclose_file = closeStream;
    f.zerror_file = streamError;
    return f;
}

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Programs keep their execute bits in an archive.
bool looksExecutable(const std::string& name)
{
    // The comparison is case-sensitive: "setup.exe" gets execute bits, "SETUP.EXE" does not.
    for (const char* ext : {".exe", ".com", ".bat", ".cmd", ".sh"}) {
        if (endsWith(name, ext)) return true;
    }
    return false;
}

}  // namespace

class ZipWriter {
public:
    // The flag's address is the opaque pointer that this zip's write callback sets, so the writer
    // owns it on the heap, keeping that address valid while zip_ is open.
    ZipWriter(zipFile zip, std::unique_ptr<bool> failed) : zip_(zip), failed_(std::move(failed)) {}
    ~ZipWriter()
    {
        // zip_ is null once QX_ZIPCLOSE has closed it, which prevents a second close; otherwise
        // the destructor closes the archive and ignores the result.
        if (zip_ != nullptr) zipClose(zip_, nullptr);
    }
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;
    zipFile zip_;
    std::unique_ptr<bool> failed_;  // a write to the archive failed
};

class ZipReader {
public:
    explicit ZipReader(unzFile zip) : zip_(zip) {}
    // The reader is closed here on every path, including through QX_UNZIPCLOSE.
    ~ZipReader() { unzClose(zip_); }
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;
    unzFile zip_;
};

void ZipHandleRelease::operator()(ZipWriter* zip) const
{
    delete zip;
}
void ZipHandleRelease::operator()(ZipReader* zip) const
{
    delete zip;
}

ZipWriterHandle QX_ZIPOPEN(const std::string& archive)
{
    // The flag is allocated before the open because the callbacks need its address; if zipOpen2_64
    // fails, it is freed with the unique_ptr.
    auto failed = std::make_unique<bool>(false);
    zlib_filefunc64_def functions = fileFunctions(failed.get());
    // APPEND_STATUS_CREATE makes a new archive, which openStream opens with CreateAlways,
    // replacing any file of that name.
    zipFile zip = zipOpen2_64(archive.c_str(), APPEND_STATUS_CREATE, nullptr, &functions);
    return ZipWriterHandle(zip == nullptr ? nullptr : new ZipWriter(zip, std::move(failed)));
}

bool QX_ZIPSTOREFILE(ZipWriter& zip, const std::string& file, const std::string& nameInArchive)
{
    int err = 0;
    std::unique_ptr<platform::File> in = platform::File::open(file, platform::Access::ReadOnly, platform::Share::Shared,
                                                              platform::Disposition::OpenExisting, err);
    const std::int64_t size = in ? in->size() : -1;
    const std::int64_t written = platform::lastWriteTime(file);
    // A file that cannot be opened, sized or dated adds no entry, and neither does any call made
    // after a write to the archive has failed.
    if (size < 0 || written < 0 || *zip.failed_) return false;

    zip_fileinfo info{};
    // Whole seconds of the file's last write are turned into local broken-down time for the
    // entry's date.
    const std::time_t seconds = static_cast<std::time_t>(written / kNanosecondsPerSecond);
    std::tm local{};
    localtime_r(&seconds, &local);
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    // The month stays 0-based as in std::tm, and the year becomes the full year, so 126 becomes
    // 2026.
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
    const std::uint32_t attributes = platform::fileAttributes(file);
    // The attributes are the bits kZipAttributeMask lets through, plus the folder or file bits by
    // kind, plus execute bits for names that looksExecutable accepts.
    info.external_fa = (attributes & kZipAttributeMask) |
                       ((attributes & platform::kAttrDirectory) != 0 ? kZipFolderAttributes : kZipFileAttributes) |
                       (looksExecutable(nameInArchive) ? kZipExecuteAttributes : 0u);

    // The window is passed negated, which in zlib means raw deflate data without the zlib wrapper.
    // The last argument asks for zip64 when the size reaches kZip64Size.
    if (zipOpenNewFileInZip4_64(zip.zip_, nameInArchive.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -kDeflateWindowBits, kDeflateMemoryLevel, Z_DEFAULT_STRATEGY,
                                nullptr, 0, 0, 0, size >= kZip64Size ? 1 : 0) != ZIP_OK) {
        return false;
    }
    // Blocks of kStoreBlock bytes, which is 262144.
    std::vector<char> buffer(kStoreBlock);
    bool ok = true;
    for (std::int64_t at = 0;;) {
        const std::int64_t n = in->readAt(at, buffer.data(), buffer.size());
        // readAt returning 0 marks end of file and ends the loop successfully; a negative count
        // ends it as a failure.
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        // The failure flag is checked after every block because writeStream tells minizip that
        // each write went through.
        if (zipWriteInFileInZip(zip.zip_, buffer.data(), static_cast<unsigned>(n)) != ZIP_OK || *zip.failed_) {
            ok = false;
            break;
        }
        at += n;
    }
    // zipCloseFileInZip runs first, on every path past the entry's opening, so no entry is left
    // open; the result also needs a clean loop and no failed write.
    return zipCloseFileInZip(zip.zip_) == ZIP_OK && ok && !*zip.failed_;
}

bool QX_ZIPCLOSE(ZipWriterHandle zip)
{
    // zip must be a live handle. A failed write makes closeStream return -1, which zipClose
    // reports as an error.
    const int rc = zipClose(zip->zip_, nullptr);
    // Nulling zip_ keeps ~ZipWriter, which runs when the handle is destroyed at the end of this
    // call, from closing the archive a second time.
    zip->zip_ = nullptr;
    return rc == ZIP_OK;
}

ZipReaderHandle QX_UNZIPOPEN(const std::string& archive)
{
    // Reading never calls writeStream, so no failure flag is needed.
    zlib_filefunc64_def functions = fileFunctions(nullptr);
    unzFile zip = unzOpen2_64(archive.c_str(), &functions);
    return ZipReaderHandle(zip == nullptr ? nullptr : new ZipReader(zip));
}

int QX_UNZIPFILEFIRST(ZipReader& zip)
{
    return unzGoToFirstFile(zip.zip_);
}
int QX_UNZIPFILENEXT(ZipReader& zip)
{
    return unzGoToNextFile(zip.zip_);
}

bool QX_UNZIPFILEINFO(ZipReader& zip, ZipEntryInfo& info)
{
    unz_file_info64 fi{};
    // The first call only learns the name's length; the second reads the name into a string of
    // exactly that size.
    if (unzGetCurrentFileInfo64(zip.zip_, &fi, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    std::string name(fi.size_filename, '\0');
    if (unzGetCurrentFileInfo64(zip.zip_, &fi, name.data(), static_cast<uLong>(name.size()), nullptr, 0, nullptr, 0) !=
        UNZ_OK) {
        return false;
    }
    std::tm local{};
    local.tm_sec = static_cast<int>(fi.tmu_date.tm_sec);
    local.tm_min = static_cast<int>(fi.tmu_date.tm_min);
    local.tm_hour = static_cast<int>(fi.tmu_date.tm_hour);
    local.tm_mday = static_cast<int>(fi.tmu_date.tm_mday);
    local.tm_mon = static_cast<int>(fi.tmu_date.tm_mon);
    local.tm_year = static_cast<int>(fi.tmu_date.tm_year) - 1900;
    // tmu_date holds a full year and a 0-based month, and tm_isdst = -1 lets mktime decide
    // daylight saving for that local date.
    local.tm_isdst = -1;
    info.name = std::move(name);
    info.size = fi.uncompressed_size;
    info.externalAttributes = static_cast<std::uint32_t>(fi.external_fa);
    info.method = static_cast<int>(fi.compression_method);
    // Whole seconds scaled to the nanoseconds that setLastWriteTime is given after extraction.
    info.modified = static_cast<std::int64_t>(std::mktime(&local)) * kNanosecondsPerSecond;
    // An entry counts as a folder when its name ends in either kind of slash or its attributes
    // carry the directory bit.
    info.folder = endsWith(info.name, "/") || endsWith(info.name, "\\") ||
                  (info.externalAttributes & platform::kAttrDirectory) != 0;
    return true;
}

ExtractResult QX_UNZIPEXTRACTCURRENTFILE(ZipReader& zip, const std::string& target, int& osError)
{
    // osError stays 0 unless opening or writing the target failed.
    osError = 0;
    ZipEntryInfo info;
    // The entry is described and opened before the target is created, so a damaged entry leaves no
    // file behind.
    if (!QX_UNZIPFILEINFO(zip, info) || unzOpenCurrentFile(zip.zip_) != UNZ_OK) return ExtractResult::Damaged;
    std::unique_ptr<platform::File> out = platform::File::open(
        target, platform::Access::ReadWrite, platform::Share::Exclusive, platform::Disposition::CreateAlways, osError);
    if (!out) {
        // The entry opened above is closed before returning.
        unzCloseCurrentFile(zip.zip_);
        return ExtractResult::WriteFailed;
    }
    // minizip never hands out more than the size the entry declares: longer data show up as a
    // CRC that differs, shorter ones as a count that falls short.
    std::vector<char> buffer(kUnzipBlock);
    ExtractResult result = ExtractResult::Ok;
    std::uint64_t total = 0;
    for (;;) {
        const int n = unzReadCurrentFile(zip.zip_, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (n == 0) break;
        if (n < 0) {
            result = ExtractResult::Damaged;
            break;
        }
        // Each block is written at the count so far; a short write is a write failure, and the OS
        // error is kept.
        if (out->writeAt(static_cast<std::int64_t>(total), buffer.data(), static_cast<std::size_t>(n)) != n) {
            osError = out->lastError();
            result = ExtractResult::WriteFailed;
            break;
        }
        total += static_cast<std::uint64_t>(n);
    }
    // Closing the entry is where minizip reports a CRC mismatch, so it runs whatever the loop's
    // outcome.
    const int closed = unzCloseCurrentFile(zip.zip_);
    // Only a clean loop is graded further: the size first, then the CRC, then other close errors,
    // then the flush to disk.
    if (result == ExtractResult::Ok) {
        if (total != info.size) {
            result = ExtractResult::WrongSize;
        } else if (closed == UNZ_CRCERROR) {
            result = ExtractResult::CrcMismatch;
        } else if (closed != UNZ_OK) {
            result = ExtractResult::Damaged;
        } else if (!out->flush()) {
            osError = out->lastError();
            result = ExtractResult::WriteFailed;
        }
    }
    // The file is closed before it is removed or has its time and attributes set.
    out.reset();
    if (result != ExtractResult::Ok) {
        // Any failure deletes the partly written target.
        platform::removeFile(target);
        return result;
    }
    platform::setLastWriteTime(target, info.modified);
    // Only the read-only and hidden bits are taken from the entry.
    platform::setFileAttributes(target, info.externalAttributes & (platform::kAttrReadOnly | platform::kAttrHidden));
    return result;
}

void QX_UNZIPCLOSE(ZipReaderHandle zip)
{
    // Resetting destroys the ZipReader, whose destructor calls unzClose.
    zip.reset();
}

}  // namespace app
