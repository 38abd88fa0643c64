// Draws the program's pictures into PNG files: the program icon, the maker's logo of the
// information dialog and the four bitmaps of the main window's button bar. They are drawn as
// shapes (no pixel art), so each is made at the size it is shown at, or larger for the icon, and
// stays crisp. Run as `palombra-artwork resources/images` when a picture changes; the files
// it writes are part of the sources.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <functional>

namespace {

// One palette for all the pictures: a deep blue for outlines, a light blue for surfaces, an
// orange accent, and white.
const QColor kInk(0x1F, 0x4E, 0x79);
const QColor kSurface(0x9D, 0xC3, 0xE6);
const QColor kDeep(0x2E, 0x75, 0xB6);
const QColor kAccent(0xED, 0x7D, 0x31);
const QColor kPaper(Qt::white);

// Every picture is drawn on a 32-unit square canvas, scaled to the size of the file.
constexpr double kCanvas = 32.0;

QPen ink(double width = 1.6) { return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// A spanner lying from bottom-left to top-right, its jaw at the top.
void spanner(QPainter& p, QPointF at, double size)
{
    p.save();
    p.translate(at);
    p.rotate(-45);
    p.scale(size / 20.0, size / 20.0);
    QPainterPath path;
    path.addRoundedRect(QRectF(-1.6, -2, 3.2, 14), 1.4, 1.4);
    QPainterPath head;
    head.addEllipse(QPointF(0, -4), 4.2, 4.2);
    QPainterPath jaw;
    jaw.addRect(QRectF(-1.5, -9.5, 3, 6));
    p.setPen(ink(1.2));
    p.setBrush(kAccent);
    p.drawPath(path.united(head).subtracted(jaw));
    p.restore();
}

// A gear of n teeth around a centre.
void gear(QPainter& p, QPointF c, double r, int teeth, const QColor& fill)
{
    QPainterPath body;
    body.addEllipse(c, r * 0.78, r * 0.78);
    for (int k = 0; k < teeth; ++k) {
        QPainterPath tooth;
        tooth.addRoundedRect(QRectF(-r * 0.16, -r, r * 0.32, r * 0.4), r * 0.06, r * 0.06);
        QTransform t;
        t.translate(c.x(), c.y());
        t.rotate(360.0 * k / teeth);
        body = body.united(t.map(tooth));
    }
    QPainterPath hole;
    hole.addEllipse(c, r * 0.3, r * 0.3);
    p.setPen(ink(1.4));
    p.setBrush(fill);
    p.drawPath(body.subtracted(hole));
}

// A person's bust: head and shoulders.
void person(QPainter& p, QPointF c, double s, const QColor& fill)
{
    p.setPen(ink(1.4));
    p.setBrush(fill);
    QPainterPath shoulders;
    shoulders.moveTo(c.x() - 7 * s, c.y() + 9 * s);
    shoulders.cubicTo(c.x() - 7 * s, c.y() + 1 * s, c.x() + 7 * s, c.y() + 1 * s, c.x() + 7 * s, c.y() + 9 * s);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
    p.drawEllipse(QPointF(c.x(), c.y() - 3.5 * s), 3.8 * s, 3.8 * s);
}

// A sheet on a clipboard with written lines, the intervention sheet.
void clipboard(QPainter& p)
{
    p.setPen(ink());
    p.setBrush(kSurface);
    p.drawRoundedRect(QRectF(6, 4, 18, 25), 2, 2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(8.5, 7.5, 13, 19));
    p.setBrush(kDeep);
    p.drawRoundedRect(QRectF(11, 2.5, 8, 4), 1.2, 1.2);
    p.setPen(QPen(kDeep, 1.3, Qt::SolidLine, Qt::RoundCap));
    for (double y : {11.5, 15.0, 18.5}) p.drawLine(QPointF(11, y), QPointF(19, y));
}

void drawInterventi(QPainter& p)
{
    clipboard(p);
    spanner(p, QPointF(23, 23), 15);
}

void drawClienti(QPainter& p)
{
    person(p, QPointF(20.5, 13), 0.95, kSurface);
    person(p, QPointF(12, 17), 1.1, kDeep);
    p.setPen(Qt::NoPen);
}

void drawMacchine(QPainter& p)
{
    gear(p, QPointF(13, 13), 10, 8, kSurface);
    gear(p, QPointF(23.5, 23.5), 6.5, 6, kAccent);
}

void drawArticoli(QPainter& p)
{
    // A closed carton seen from a corner: top, left and right faces, with its tape.
    const QPointF top(16, 4), left(4, 10), right(28, 10), mid(16, 16);
    const QPointF bottom(16, 29), bl(4, 23), br(28, 23);
    p.setPen(ink());
    p.setBrush(kSurface);
    p.drawPolygon(QPolygonF({top, right, mid, left}));
    p.setBrush(kDeep);
    p.drawPolygon(QPolygonF({left, mid, bottom, bl}));
    p.setBrush(QColor(0x6A, 0xA3, 0xD8));
    p.drawPolygon(QPolygonF({mid, right, br, bottom}));
    p.setPen(QPen(kAccent, 2.2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(10, 7), QPointF(22, 13));
}

// The program icon: a rounded blue tile with the intervention sheet and the spanner.
void drawIcona(QPainter& p)
{
    QLinearGradient g(0, 0, 0, kCanvas);
    g.setColorAt(0, QColor(0x4A, 0x90, 0xD0));
    g.setColorAt(1, kInk);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    p.save();
    p.translate(3.2, 3.2);
    p.scale(0.8, 0.8);
    drawInterventi(p);
    p.restore();
}

// The maker's logo: a blue disc with a white R and an orange arc around it, like a gear's rim.
void drawRudo(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kDeep);
    p.drawEllipse(QPointF(16, 16), 13, 13);
    p.setPen(QPen(kAccent, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(1.5, 1.5, 29, 29), 30 * 16, 300 * 16);
    QFont f("DejaVu Sans");
    f.setBold(true);
    f.setPixelSize(17);
    p.setFont(f);
    p.setPen(kPaper);
    p.drawText(QRectF(0, 0, kCanvas, kCanvas), Qt::AlignCenter, "R");
}

struct Picture {
    const char* file;
    int size;
    std::function<void(QPainter&)> draw;
    // Pictures shown by a picture control get an opaque background: the control does not blend.
    QColor background = Qt::transparent;
};

bool write(const QString& folder, const Picture& pic)
{
    QImage image(pic.size, pic.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(pic.background);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(pic.size / kCanvas, pic.size / kCanvas);
    pic.draw(p);
    p.end();
    return image.save(folder + "/" + pic.file, "PNG");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "uso: palombra-artwork CARTELLA\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    // Bar buttons are 65 by 55 pixels with their caption under the picture.
    const Picture pictures[] = {{"INTERVENTI.png", 32, drawInterventi},
                                {"CLIENTI.png", 32, drawClienti},
                                {"MACCHINE.png", 32, drawMacchine},
                                {"ARTICOLI.png", 32, drawArticoli},
                                {"RUDO.png", 96, drawRudo, Qt::white},
                                {"ICONA.png", 256, drawIcona}};
    for (const Picture& pic : pictures) {
        if (!write(folder, pic)) {
            std::fprintf(stderr, "Impossibile scrivere %s\n", pic.file);
            return 1;
        }
    }
    return 0;
}
