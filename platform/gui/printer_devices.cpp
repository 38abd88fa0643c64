// Printer contexts over QPrinter. Drawing reaches the printer only between StartPage and
// EndPage; outside a page a printer context still measures and answers its capabilities. A page
// is drawn into a picture first and played onto the sheet at EndPage, so that what it holds so
// far can be read back.
#include "platform/gui/printer_devices.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <cstring>

#include "platform/gui/detail/cp1252.h"
#include "platform/gui/gdi_dc.h"
#include "platform/gui/detail/gdi_state.h"
#include "platform/system_profile.h"

namespace platform {
namespace {

// The resolution of the built-in PDF printer, which printerCaps then reports as both LOGPIXELS
// values.
constexpr int kPdfDpi = 600;
constexpr char kDefaultDocumentName[] = "Documento";

// Any paper code other than the three named ones gives A4.
QPageSize pageSizeOf(short paper)
{
    switch (paper) {
        case DMPAPER_LETTER: return QPageSize(QPageSize::Letter);
        case DMPAPER_LEGAL: return QPageSize(QPageSize::Legal);
        case DMPAPER_A3: return QPageSize(QPageSize::A3);
        default: return QPageSize(QPageSize::A4);
    }
}

// Answers null for a system printer name Qt does not know. The PDF printer prints the full page
// with zero margins, so its paint rectangle is the whole sheet. Without a mode the sheet is A4 and
// the orientation and copies stay as Qt sets them. With a mode, copies below 1 become 1.
std::unique_ptr<QPrinter> makePrinter(const std::string& name, const DEVMODEA* mode)
{
    std::unique_ptr<QPrinter> printer;
    if (name == kPdfPrinterName) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setResolution(kPdfDpi);
        printer->setFullPage(true);
        printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    } else {
        const QPrinterInfo info = QPrinterInfo::printerInfo(fromCp1252(name));
        if (info.isNull()) return nullptr;
        printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    printer->setPageSize(pageSizeOf(mode ? mode->dmPaperSize : DMPAPER_A4));
    if (mode) {
        printer->setPageOrientation(mode->dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
                                                                              : QPageLayout::Portrait);
        printer->setCopyCount(std::max<int>(1, mode->dmCopies));
    }
    return printer;
}

// Sizes are in device pixels at the printer's resolution. width/height cover the printable area,
// the physical values cover the whole sheet, and the offsets are the margin between them. For A4
// at 600 dpi that is about 4958 x 7016 pixels.
DeviceCaps printerCaps(const QPrinter& printer)
{
    DeviceCaps c;
    c.technology = DT_RASPRINTER;
    c.dpiX = c.dpiY = printer.resolution();
    const QPageLayout layout = printer.pageLayout();
    const QRect paint = layout.paintRectPixels(c.dpiX);
    const QRect full = layout.fullRectPixels(c.dpiX);
    c.width = paint.width();
    c.height = paint.height();
    c.physicalWidth = full.width();
    c.physicalHeight = full.height();
    c.offsetX = paint.left() - full.left();
    c.offsetY = paint.top() - full.top();
    return c;
}

// Null for a dead handle and for a context that is not a printer, so every document call on a
// screen context answers SP_ERROR.
DeviceContext* printerContext(HDC hdc)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    return dc && dc->printer ? dc : nullptr;
}

}  // namespace

// The PDF name is filtered out of the system list so that it appears exactly once, last. The list
// is published on each call.
std::vector<std::string> printerNames()
{
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        if (name != QLatin1String(kPdfPrinterName)) names.push_back(toCp1252(name));
    names.push_back(kPdfPrinterName);
    publishPrinters(names);
    return names;
}

std::string defaultPrinterName()
{
    const QString name = QPrinterInfo::defaultPrinterName();
    return name.isEmpty() ? std::string(kPdfPrinterName) : toCp1252(name);
}

HDC CreateDCA(const char*, const char* device, const char*, const DEVMODEA* mode)
{
    // No device name, or "DISPLAY", gives an information context rather than a printer.
    if (!device || std::strcmp(device, "DISPLAY") == 0) return createInfoDC();
    std::unique_ptr<QPrinter> printer = makePrinter(device, mode);
    if (!printer) return nullptr;
    auto* dc = new DeviceContext(DeviceContext::Kind::Printer);
    dc->caps = printerCaps(*printer);
    dc->printer = std::move(printer);
    return handleOf(dc);
}

int StartDocA(HDC hdc, const DOCINFOA* info)
{
    DeviceContext* dc = printerContext(hdc);
    if (!dc || dc->inDocument) return SP_ERROR;
    // A missing or empty document name falls back to "Documento". The PDF printer without an
    // output then writes "Documento.pdf".
    const std::string name = info && info->lpszDocName && *info->lpszDocName ? info->lpszDocName : kDefaultDocumentName;
    dc->printer->setDocName(fromCp1252(name));
    if (info && info->lpszOutput && *info->lpszOutput)
        dc->printer->setOutputFileName(localPath(info->lpszOutput));
    else if (dc->printer->outputFormat() == QPrinter::PdfFormat)
        dc->printer->setOutputFileName(localPath((name + ".pdf").c_str()));
    dc->inDocument = true;
    // Resetting the count makes the first StartPage of this document begin the painter on the
    // printer.
    dc->pagesStarted = 0;
    return 1;
}

int StartPage(HDC hdc)
{
    DeviceContext* dc = printerContext(hdc);
    if (!dc || !dc->inDocument || dc->inPage) return SP_ERROR;
    // The painter on the printer is begun only for the first page, because beginning it starts the
    // print job. Later pages advance the sheet with newPage instead.
    if (dc->pagesStarted == 0) {
        dc->ownPainter = std::make_unique<QPainter>();
        if (!dc->ownPainter->begin(dc->printer.get())) {
            dc->ownPainter.reset();
            return SP_ERROR;
        }
        // Pictures and pattern brushes keep their exact pixels rather than being compressed as
        // photographs: pages hold line art, logos and images combined by raster operations.
        dc->ownPainter->setRenderHint(QPainter::LosslessImageRendering);
    } else if (!dc->printer->newPage()) {
        return SP_ERROR;
    }
    // Each page gets a fresh recording. The context's painter is pointed at the picture's painter,
    // so drawing until EndPage lands in the picture, where it can still be read back.
    dc->recording = std::make_unique<MetaFile>();
    dc->pagePainter = std::make_unique<QPainter>(&dc->recording->picture);
    dc->painter = dc->pagePainter.get();
    dc->forgetPainterState();
    dc->syncPainter();
    ++dc->pagesStarted;
    dc->inPage = true;
    return 1;
}

int EndPage(HDC hdc)
{
    DeviceContext* dc = printerContext(hdc);
    if (!dc || !dc->inPage) return SP_ERROR;
    // The picture's painter is ended (reset) before playback, because a QPicture holds its full
    // content only once its painter has ended.
    dc->inPage = false;
    dc->painter = nullptr;
    dc->pagePainter.reset();
    playPicture(*dc->ownPainter, dc->recording->picture);
    dc->recording.reset();
    return 1;
}

int EndDoc(HDC hdc)
{
    DeviceContext* dc = printerContext(hdc);
    if (!dc || !dc->inDocument) return SP_ERROR;
    // A page still open is ended first, so its drawing reaches the sheet before the job closes.
    if (dc->inPage) EndPage(hdc);
    // A document that never started a page has no painter and counts as written; otherwise the
    // answer is whether ending the painter succeeded.
    const bool written = !dc->ownPainter || dc->ownPainter->end();
    dc->ownPainter.reset();
    dc->inDocument = false;
    return written ? 1 : SP_ERROR;
}

int AbortDoc(HDC hdc)
{
    DeviceContext* dc = printerContext(hdc);
    if (!dc || !dc->inDocument) return SP_ERROR;
    // The job is aborted only if a first page began it, that is, if a painter exists.
    if (dc->ownPainter) dc->printer->abort();
    dc->ownPainter.reset();
    dc->pagePainter.reset();
    dc->recording.reset();
    dc->painter = nullptr;
    dc->inDocument = dc->inPage = false;
    return 1;
}

}  // namespace platform
