// Shared by the printing tests: a fresh working folder that is also the private temporary
// folder, the library's messages captured as text, jobs on the built-in PDF printer, and the
// words of a PDF file with their boxes, as pdftotext reads them back.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QString>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lib/private_folder.h"
#include "lib/user_prompt.h"
#include "platform/gui/gdi_test_support.h"
#include "platform/gui/printer_devices.h"
#include "print/line_printer.h"
#include "print/printer.h"
#include "tests/scratch_folder.h"
#include "ui/ui_test_support.h"

namespace print::testing {

// 600 pixels per inch on the PDF printer; PDF positions are in points.
inline constexpr double kPointsPerPixel = 72.0 / 600.0;

struct PdfWord {
    int nPage = 0;
    double x = 0, y = 0;  // top-left corner in points
    double xMax = 0;      // right edge in points
    std::string cText;    // UTF-8
};

// Every word of the file, page by page, in reading order.
inline std::vector<PdfWord> pdfWords(const std::string& cFile)
{
    const QString boxes = QString::fromUtf8(platform::testing::run("pdftotext -bbox '" + cFile + "' -").c_str());
    static const QRegularExpression word(
        QStringLiteral("<page |xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    std::vector<PdfWord> out;
    int nPage = 0;
    for (auto it = word.globalMatch(boxes); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0) == QLatin1String("<page ")) {
            ++nPage;
            continue;
        }
        out.push_back({nPage, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                       m.captured(4).toStdString()});
    }
    return out;
}

// The first word with that text (nPage 0 when there is none).
inline PdfWord findWord(const std::vector<PdfWord>& words, const std::string& cText, int nPage = 0)
{
    for (const PdfWord& w : words)
        if (w.cText == cText && (nPage == 0 || w.nPage == nPage)) return w;
    return {};
}

// The text of the file as pdftotext lays it out, pages separated by form feeds.
inline std::string pdfLayout(const std::string& cFile)
{
    return platform::testing::run("pdftotext -layout '" + cFile + "' -");
}

// A folder for pictures the tests leave to be looked at.
inline std::string artefacts()
{
    const std::string dir = std::string(PALOMBRA_BUILD_DIR) + "/artefacts/print";
    QDir().mkpath(QString::fromStdString(dir));
    return dir;
}

// Page n of a PDF as a picture in the artefacts folder, for a person to look at.
inline void keepPagePicture(const std::string& cPdf, int nPage, const std::string& cName)
{
    platform::testing::run("pdftoppm -r 60 -f " + std::to_string(nPage) + " -l " + std::to_string(nPage) +
                           " -png -singlefile '" + cPdf + "' '" + artefacts() + "/" + cName + "'");
}

class PrintFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::testing::application();
        savedTemp_ = lib::SETTEMP();
        lib::SETTEMP(folder_.path() + "/");
        previousPrompt_ = lib::setUserPrompt(std::make_shared<lib::ConsolePrompt>(messages_, true));
        PRNMARGIN(5);
        SETPROW(0);
    }
    void TearDown() override
    {
        lib::setUserPrompt(previousPrompt_);
        lib::SETTEMP(savedTemp_);
    }
    // Everything the program told the user so far.
    std::string messages() const { return messages_.str(); }
    // The page files in the private temporary folder.
    std::vector<std::string> pageFiles() const
    {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(folder_.path()))
            if (e.path().filename().string().front() == '\x7F') out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    testing_support::ScratchFolder folder_{"print"};

private:
    std::string savedTemp_;
    std::ostringstream messages_;
    std::shared_ptr<lib::UserPrompt> previousPrompt_;
};

}  // namespace print::testing
