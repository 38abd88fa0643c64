// Wave sounds: a PCM wave file plays (silently on a machine without audio), anything else does
// not, and the call says which.
#include "platform/gui/sound_wave.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdint>
#include <fstream>

#include "platform/gui/gui_test_support.h"

namespace platform {
namespace {

void put32(std::string& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(char((v >> (8 * i)) & 0xFF));
}
void put16(std::string& b, std::uint16_t v) {
    b.push_back(char(v & 0xFF));
    b.push_back(char(v >> 8));
}

// A wave file of the given format tag holding a few milliseconds of silence.
std::string wave(std::uint16_t formatTag, bool withData = true) {
    std::string fmt;
    put16(fmt, formatTag);
    put16(fmt, 1);       // mono
    put32(fmt, 8000);    // samples per second
    put32(fmt, 16000);   // bytes per second
    put16(fmt, 2);       // block align
    put16(fmt, 16);      // bits per sample
    std::string body = "WAVE";
    body += "fmt ";
    put32(body, std::uint32_t(fmt.size()));
    body += fmt;
    if (withData) {
        body += "data";
        put32(body, 80);
        body.append(80, '\0');
    }
    std::string file = "RIFF";
    put32(file, std::uint32_t(body.size()));
    return file + body;
}

TEST(SoundTest, APcmWaveFilePlaysAndAnythingElseIsRefused) {
    testing::application();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string base = dir.path().toStdString();
    struct Case {
        const char* name;
        std::string bytes;
        bool plays;
    };
    std::string cut = wave(1);
    cut.resize(cut.size() - 40);  // the data chunk runs past the end
    for (const Case& c : {Case{"ok.wav", wave(1), true}, Case{"compressed.wav", wave(2), false},
                          Case{"nodata.wav", wave(1, false), false}, Case{"cut.wav", cut, false},
                          Case{"text.wav", "non sono un suono", false}}) {
        SCOPED_TRACE(c.name);
        const std::string path = base + "/" + c.name;
        std::ofstream(path, std::ios::binary) << c.bytes;
        clearRecordedSounds();
        EXPECT_EQ(PlaySound(path, SND_FILENAME | SND_ASYNC | SND_NODEFAULT), c.plays);
        EXPECT_EQ(recordedSounds().size(), c.plays ? 1u : 0u);
    }
    clearRecordedSounds();
    EXPECT_FALSE(PlaySound(base + "/manca.wav", SND_FILENAME | SND_ASYNC));
    EXPECT_TRUE(PlaySound("", SND_ASYNC));
    EXPECT_TRUE(recordedSounds().empty());
}

}  // namespace
}  // namespace platform
