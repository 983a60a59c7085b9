#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QtTest>

#include "ui/fonts.h"
#include "ui_fixture.h"

namespace dotmold {

namespace {

const QStringList kChineseFallbacks = {"WenQuanYi Zen Hei", "AR PL UMing CN"};

// A character no font of the test machine holds: the last private-use code
// point of plane 16.
const char32_t kHeldByNone = 0x10FFFD;

// A default family as a desktop without that face names it (Qt's generic
// theme says "Sans Serif"): a name no installed face has.
const QString kUninstalledFamily = QStringLiteral("dotmold No Such Sans");

// A family the setup scripts install (fonts-dejavu-core) that is neither one
// of the Chinese fallbacks nor a stand-in for 宋体 or 隶书, which a machine
// may lack.
const QString kInstalledFamily = QStringLiteral("DejaVu Sans");

// The picture of a text in a font: a label of fixed size on the window colour.
QImage drawn(const QFont& font, const QString& text) {
    QLabel label(text);
    label.setFont(font);
    label.setFixedSize(360, 40);
    return label.grab().toImage();
}

// Sets the application's default font for one test, then puts it back.
class DefaultFamily {
  public:
    explicit DefaultFamily(const QString& family) : saved_(QApplication::font()) {
        QFont font = saved_;
        font.setFamilies({family});
        QApplication::setFont(font);
    }
    ~DefaultFamily() { QApplication::setFont(saved_); }

  private:
    QFont saved_;
};

}  // namespace

class FontsTest : public QObject {
    Q_OBJECT

  private slots:
    void fixedTextFamilyIsTheTypefaceQtShowsTheNameWith_data() {
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("text");
        QTest::newRow("宋体") << QString::fromUtf8(kSongTypeface)
                              << QString::fromUtf8("汉字输入：C语言字模：点阵字模");
        QTest::newRow("隶书") << QString::fromUtf8(kLishuTypeface)
                              << QString::fromUtf8("许可证：MITdotmold 字模工具");
    }

    void fixedTextFamilyIsTheTypefaceQtShowsTheNameWith() {
        QFETCH(QString, named);
        QFETCH(QString, text);
        const QByteArray name = named.toUtf8();
        const QString shownWith = QFontInfo(namedFont(name.constData(), 12)).family();
        QCOMPARE(fixedTextFamily(name.constData(), text), shownWith);
    }

    void fixedTextFamilyKeepsTheNameWhereTheStandInLacksACharacter() {
        const QString text = QString::fromUtf8("汉字") + QString::fromUcs4(&kHeldByNone, 1);
        QCOMPARE(fixedTextFamily(kSongTypeface, text), QString::fromUtf8(kSongTypeface));
        QCOMPARE(fixedTextFamily("No Such Typeface", QStringLiteral("x")),
                 QStringLiteral("No Such Typeface"));
    }

    void fixedTextFontsDrawWhatTheNamedFontsDraw_data() {
        QTest::addColumn<QString>("named");
        QTest::addColumn<double>("points");
        QTest::addColumn<QString>("text");
        QTest::newRow("Label1") << QString::fromUtf8(kSongTypeface) << 12.0
                                << QString::fromUtf8("汉字输入：");
        QTest::newRow("Label4") << QString::fromUtf8(kLishuTypeface) << 14.25
                                << QString::fromUtf8("许可证：MIT");
        QTest::newRow("Label5") << QString::fromUtf8(kLishuTypeface) << 15.75
                                << QString::fromUtf8("dotmold 字模工具");
    }

    void fixedTextFontsDrawWhatTheNamedFontsDraw() {
        QFETCH(QString, named);
        QFETCH(double, points);
        QFETCH(QString, text);
        const QByteArray name = named.toUtf8();
        const QImage expected = drawn(namedFont(name.constData(), points), text);
        const QImage fixed =
            drawn(fontOfSize(fixedTextFamily(name.constData(), text), points), text);
        QCOMPARE(fixed, expected);
    }

    void standardFontLeavesOutAGenericNameNoFaceHas() {
        const DefaultFamily generic(kUninstalledFamily);
        QCOMPARE(standardFont().families(), kChineseFallbacks);
        const DefaultFamily installed(kInstalledFamily);
        QCOMPARE(standardFont().families(), QStringList{kInstalledFamily} + kChineseFallbacks);
    }

    void standardFontDrawsWhatTheFullListDraws() {
        const DefaultFamily generic(kUninstalledFamily);
        QFont fullList = standardFont();
        fullList.setFamilies(QStringList{kUninstalledFamily} + kChineseFallbacks);
        const QString text = QString::fromUtf8("ASCII取模8x12 状态：见项目 README");
        QCOMPARE(drawn(standardFont(), text), drawn(fullList, text));
    }
};

namespace {
const testing::RegisterUiTest<FontsTest> registration;
}  // namespace

}  // namespace dotmold

#include "fonts_test.moc"
