// Draws the picture the README converts for a 128x64 SSD1306: dotmold's logo,
// made for the project with the project's own code (MIT, as the rest).
//
//   dotmold_readme_logo OUT.png
//
// Runs on Qt's offscreen platform; the text is set in WenQuanYi Zen Hei.

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>

#include <cstdio>

namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 128;

// A sphere lit from the top left: the greys a dither has to show.
void drawSphere(QPainter& painter) {
    QRadialGradient shade(QPointF(46, 40), 62, QPointF(40, 34));
    shade.setColorAt(0.0, QColor(255, 255, 255));
    shade.setColorAt(0.6, QColor(190, 190, 190));
    shade.setColorAt(1.0, QColor(70, 70, 70));
    painter.setPen(QPen(Qt::black, 3));
    painter.setBrush(shade);
    painter.drawEllipse(QPointF(60, 64), 50, 50);
}

void drawName(QPainter& painter) {
    QFont latin("WenQuanYi Zen Hei");
    latin.setPixelSize(34);
    latin.setBold(true);
    painter.setFont(latin);
    painter.setPen(Qt::black);
    painter.drawText(QRect(118, 22, 136, 44), Qt::AlignLeft | Qt::AlignVCenter, "dotmold");
    painter.fillRect(QRect(120, 70, 128, 4), Qt::black);
    QFont chinese("WenQuanYi Zen Hei");
    chinese.setPixelSize(24);
    painter.setFont(chinese);
    painter.drawText(QRect(118, 78, 136, 32), Qt::AlignLeft | Qt::AlignVCenter, "字模生成");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QImage logo(kWidth, kHeight, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    QPainter painter(&logo);
    painter.setRenderHint(QPainter::Antialiasing);
    drawSphere(painter);
    drawName(painter);
    painter.end();
    if (!logo.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
