// Wave files checked by their RIFF layout and played by the desktop's sound player.
#include "platform/gui/sound_wave.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>

#include "platform/gui/detail/cp1252.h"

namespace platform {
namespace {

// RIFF wave layout: "RIFF", size, "WAVE", then chunks of a 4-byte name and a 4-byte
// little-endian size, padded to even sizes. A playable file has a "fmt " chunk of at least 16
// bytes whose format tag is 1 (PCM), followed somewhere by its "data" chunk.
constexpr std::size_t kRiffHeader = 12;
constexpr std::size_t kChunkHeader = 8;
constexpr std::size_t kFormatSize = 16;
constexpr std::uint16_t kPcm = 1;

std::uint32_t le32(const std::string& b, std::size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | (std::uint32_t(std::uint8_t(b[at + 1])) << 8) |
           (std::uint32_t(std::uint8_t(b[at + 2])) << 16) | (std::uint32_t(std::uint8_t(b[at + 3])) << 24);
}

bool isPcmWave(const std::string& b) {
    if (b.size() < kRiffHeader || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return false;
    bool format = false;
    for (std::size_t at = kRiffHeader; at + kChunkHeader <= b.size();) {
        const std::uint32_t size = le32(b, at + 4);
        const std::size_t body = at + kChunkHeader;
        if (size > b.size() - body) return false;  // a chunk running past the end: damaged
        if (b.compare(at, 4, "fmt ") == 0) {
            if (size < kFormatSize) return false;
            format = (std::uint8_t(b[body]) | (std::uint8_t(b[body + 1]) << 8)) == kPcm;
            if (!format) return false;
        } else if (b.compare(at, 4, "data") == 0) {
            return format;
        }
        at = body + size + (size & 1);
    }
    return false;
}

std::vector<std::string>& sounds() {
    static std::vector<std::string> list;
    return list;
}

}  // namespace

bool PlaySound(std::string_view fileName, DWORD flags) {
    if (fileName.empty()) return true;
    std::string path(fileName);
    std::replace(path.begin(), path.end(), '\\', '/');
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.good() && !in.eof()) return false;
    if (!isPcmWave(bytes)) return false;
    sounds().emplace_back(fileName);
    QString player = QStandardPaths::findExecutable(QStringLiteral("paplay"));
    if (player.isEmpty()) player = QStandardPaths::findExecutable(QStringLiteral("aplay"));
    if (player.isEmpty()) return true;  // no player: silent
    const QStringList arguments{fromCp1252(path)};
    if (flags & SND_ASYNC) {
        QProcess::startDetached(player, arguments);
    } else {
        QProcess run;
        run.start(player, arguments);
        run.waitForFinished(-1);
    }
    return true;
}

const std::vector<std::string>& recordedSounds() { return sounds(); }

void clearRecordedSounds() { sounds().clear(); }

}  // namespace platform
