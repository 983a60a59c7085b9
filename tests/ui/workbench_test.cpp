/*
 * Drives a WorkbenchWindow through its named child controls and checks the glyph bytes, generated
 * text, previews, saved files and patch file it produces. Expected values come from fixture
 * drawings worked out by hand and from running dotmold-cli with the same settings. Before a test,
 * a fresh temporary directory is filled with fonts, the settings are cleared and a window is
 * opened; the test then changes controls, waits until the window is no longer busy and reads its
 * result. Reading the result before that wait may show the previous settings. A second, windowless
 * group of tests calls the rendering, mock screen and byte map functions directly.
 */
#include <sys/resource.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>
#include <cctype>
#include <csignal>
#include <map>
#include <memory>

#include "core/files.h"
#include "core/layout.h"
#include "fontdata/bdf_fixture.h"
#include "patch/patch_file.h"
#include "ui/workbench/glyph_pipeline.h"
#include "ui/workbench/glyph_sheet.h"
#include "ui/workbench/mock_screen.h"
#include "ui/workbench/workbench_window.h"
#include "ui_fixture.h"

namespace dotmold {

namespace {

using workbench::GlyphSheet;
using workbench::MockScreen;
using workbench::WorkbenchWindow;

// The fixture font's 中 (U+4E2D) and 文 (U+6587), drawn by hand in ui_fixture.cpp.
bool drawnPixel(const testing::Drawing& drawing, int x, int y) { return drawing[y][x] == '#'; }

// Bytes parsed from C text: every 0xNN literal, in order (not the "0x20" of
// a "20x20" in a comment).
std::vector<std::uint8_t> literals(const QByteArray& source) {
    // Works on text from the output pane, from saved files and from dotmold-cli alike, so one
    // parser serves both sides of a comparison. Bytes come back in the order they are written,
    // which makes the index of a byte in the glyph array its index here, as long as the arrays
    // precede any tables.
    std::vector<std::uint8_t> bytes;
    // The search resumes two characters after the last match, also after a skipped one, because
    // continue still runs the loop's step. Without that step the same match would be found for
    // ever.
    for (qsizetype at = source.indexOf("0x"); at >= 0; at = source.indexOf("0x", at + 2)) {
        // In "20x20" the match starts at the first 0, and the 2 before it is alphanumeric, so it
        // is passed over. The test at > 0 keeps the index in range for a literal that opens the
        // text, and the cast is needed because isalnum is undefined for negative values, which
        // bytes of UTF-8 comments can be when char is signed.
        if (at > 0 && std::isalnum(static_cast<unsigned char>(source[at - 1]))) continue;
        bool ok = false;
        // Takes exactly two hex digits. Something like "0x7," fails to parse, leaves ok false and
        // adds nothing, while a longer literal would give its first two digits.
        const int value = source.mid(at + 2, 2).toInt(&ok, 16);
        if (ok) bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return bytes;
}

// An 8-pixel BDF font drawn by hand: 中 rows 0-6 of an 8x8 cell (its baseline
// on row 6), A rows 1-5, g rows 4-7.
testing::BdfFont halfWidthFont() {
    // The third value of a glyph lowers it against the baseline: A with 0 ends on row 5 of the
    // cell, 中 with -1 on row 6, g with -2 on row 7 and j with -3 on row 8. The byte values
    // expected in the tests below depend on these positions, so moving a glyph here means working
    // those bytes out again.
    testing::BdfFont font;
    font.pixelSize = 8;
    font.ascent = 7;
    font.descent = 1;
    font.glyphs = {
        {U'中',
         0,
         -1,
         {"...#...", "#######", "#..#..#", "#######", "...#...", "...#...", "...#..."}},
        {U'A', 0, 0, {".#.", "#.#", "###", "#.#", "#.#"}},
        {U'g', 0, -2, {".##", "#.#", ".##", "##."}},
        {U'j', 0, -3, {"..#", "..#", "..#", "##."}},  // rows 5-8: one below the 8x8 cell
    };
    return font;
}

// Values are meant to be 0 to 255, as the cast keeps just the low eight bits of each.
std::vector<std::uint8_t> bytesFrom(std::initializer_list<int> values) {
    std::vector<std::uint8_t> bytes;
    for (int value : values) bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

// Sends a press, moves and a release with the left button held, as a drag.
void drag(QWidget* widget, const std::vector<QPoint>& points) {
    // Qt describes a mouse event by the button that caused it and the buttons held. A move is
    // caused by no button, so it carries NoButton as its cause while the left button stays in the
    // held set; a widget that tracks drags looks at the held set.
    const auto send = [widget](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        // sendEvent delivers the event before it returns, so the widget has handled the whole drag
        // when drag() ends and a test can check the result on its next line.
        QApplication::sendEvent(widget, &event);
    };
    // The list must hold at least one point, since front() and back() are read without a check.
    // With exactly one point this is a click: a press and a release at the same place with no move
    // between.
    send(QEvent::MouseButtonPress, points.front(), Qt::LeftButton);
    for (std::size_t i = 1; i < points.size(); ++i) {
        send(QEvent::MouseMove, points[i], Qt::LeftButton);
    }
    // The held set of a release no longer contains the released button, hence NoButton here
    // although the left button is the cause.
    send(QEvent::MouseButtonRelease, points.back(), Qt::NoButton);
}

}  // namespace

// Qt Test runs the private slots as test functions. A slot named X_data fills a table first, and X
// then runs once for each row of it, with init and cleanup around each run, so no row sees a
// window or a patch file left by another. The private members above the slots are helpers and are
// not run as tests.
class WorkbenchTest : public QObject {
    Q_OBJECT

  private:
    // Replaced by init for each test. It is declared before window_, so the window is destroyed
    // first when the test object goes, while the directory with its fonts and patch file still
    // exists.
    std::unique_ptr<testing::TempDir> directory_;
    std::unique_ptr<WorkbenchWindow> window_;
    // Shared by the whole run, unlike directory_: its path is set once in initTestCase and init
    // empties the settings kept there before each test.
    QTemporaryDir settingsDirectory_;

    std::string file(const char* name) const { return directory_->file(name); }
    QString patchPath() const { return QString::fromStdString(file("fixes.patch")); }

    // Finds a descendant of the window by object name and type, so renaming a control in the
    // window breaks the tests that use its name. A missing control aborts the run through qFatal,
    // because QVERIFY returns without a value and cannot be used in a function that returns a
    // pointer.
    template <typename T = QWidget>
    T* control(const char* name) const {
        T* found = window_->findChild<T*>(QString::fromUtf8(name));
        if (!found) qFatal("no control %s", name);
        return found;
    }
    GlyphSheet* sheet() const { return control<GlyphSheet>("glyphPreview"); }

    // The new window is constructed before the assignment destroys the old one. A test that wants
    // the new window to read what the old one remembers must therefore close or reset the old one
    // first, as the tests of settings and patch files do.
    void openWindow() {
        window_ = std::make_unique<WorkbenchWindow>(directory_->path());
        window_->show();
        // A failed check returns from this helper and not from the test that called it, though the
        // test is still marked as failed. When init is the caller, Qt Test then skips the test
        // function.
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        settle();
    }
    // Keeps the event loop running until the window's job is done, and fails after 20 seconds. It
    // belongs between a change of the controls and a look at result(). Pixel edits, undo and redo
    // are checked without it, because their effect is expected as soon as the call returns.
    void settle() { QTRY_VERIFY_WITH_TIMEOUT(!window_->isBusy(), 20000); }

    // Selects by the item's data, the enum value or number behind it, so the tests do not depend
    // on the labels shown. findData gives -1 for an unknown value, and the failure then names the
    // control. It does not wait: a caller can change several boxes and settle once.
    void choose(const char* name, int data) {
        auto* box = control<QComboBox>(name);
        const int index = box->findData(data);
        QVERIFY2(index >= 0, name);
        box->setCurrentIndex(index);
    }
    // Includes the wait, so tests set the other controls first and the text last; one call then
    // covers the changes before it too.
    void setText(const QString& text) {
        control<QPlainTextEdit>("textInput")->setPlainText(text);
        settle();
    }
    // The reference points into the window's current result, so copy the bytes if they are to be
    // compared after a further change. at() throws for a glyph the result does not have.
    const std::vector<std::uint8_t>& bytesOf(int glyph) const {
        return window_->result().glyphs.at(static_cast<std::size_t>(glyph)).bytes;
    }
    // The point is in the widget's own coordinates, while the grabbed image counts device pixels.
    // At a ratio of 2, point (10, 5) is read at (20, 10); without the factor the check would look
    // at the wrong dot on a high density screen.
    QColor shownColour(QWidget* widget, QPoint at) const {
        return widget->grab().toImage().pixelColor(at * widget->devicePixelRatioF());
    }

  private slots:
    // Must come before the first QSettings is created, since setPath does not affect existing
    // objects. It also keeps the clear() in init away from the settings of the person running the
    // tests.
    void initTestCase() {
        QVERIFY(settingsDirectory_.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           settingsDirectory_.path());
    }

    // The order matters: the fonts must be in the directory and the settings in place before the
    // window is opened, as the window picks its default font, its text and its patch file from
    // them.
    void init() {
        directory_ = std::make_unique<testing::TempDir>();
        testing::writeFixtureFonts(directory_->path());
        QSettings settings;
        settings.clear();
        // Every window of a test keeps its fixes in the test's directory.
        settings.setValue(QStringLiteral("workbench/patchFile"), patchPath());
        settings.setValue(QStringLiteral("workbench/text"), QString::fromUtf8("中文"));
        openWindow();
    }

    // The window goes before the next init replaces the directory that holds its fonts and its
    // patch file. The directory itself stays until then.
    void cleanup() { window_.reset(); }

    // The default font is the Hzk16 file of the application directory, 16x16.
    void opensOnTheApplicationDirectorysHzk16File() {
        // The settings were cleared in init, so these are the window's own defaults. The expected
        // bytes are the drawings scanned row by row with the left pixel in the high bit, 32 bytes
        // for a 16x16 glyph.
        QCOMPARE(control<QLineEdit>("fontChoice")->text(),
                 QString::fromStdString(file("Hzk16.fnb")));
        QCOMPARE(window_->error(), QString());
        QCOMPARE(window_->result().glyphs.size(), std::size_t(2));
        QCOMPARE(bytesOf(0), testing::rowScanBytes(testing::zhongDrawing()));
        QCOMPARE(bytesOf(1), testing::rowScanBytes(testing::wenDrawing()));
    }

    // The first four columns hold the item data of the layout boxes. For word, 8 means plain bytes
    // and -16 means 16-bit words with the low byte first. The byte column is an index into the
    // first glyph's 32 bytes, and value is what that byte must be.
    void layoutControlsGiveTheBytesWorkedByHand_data() {
        QTest::addColumn<int>("scan");
        QTest::addColumn<int>("bitOrder");
        QTest::addColumn<int>("polarity");
        QTest::addColumn<int>("word");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("value");
        // 中, row 1 "........#......." and row 3 "..###########...".
        QTest::newRow("rows msb, row 1 right")
            << int(Scan::Rows) << int(BitOrder::MsbFirst) << int(Polarity::LitIsOne) << 8
            << "rows-msb" << 3 << 0x80;
        // Row 1 takes bytes 2 and 3, and its right half is "#.......". With the first pixel in the
        // low bit, that one lit pixel in column 8 is bit 0, so the 0x80 of the row above becomes
        // 0x01.
        QTest::newRow("rows lsb, row 1 right")
            << int(Scan::Rows) << int(BitOrder::LsbFirst) << int(Polarity::LitIsOne) << 8
            << "rows-lsb" << 3 << 0x01;
        // Inversion complements the stored byte: 0x80 becomes 0x7F.
        QTest::newRow("rows msb inverted, row 1 right")
            << int(Scan::Rows) << int(BitOrder::MsbFirst) << int(Polarity::LitIsZero) << 8
            << "rows-msb,invert" << 3 << 0x7F;
        // Row 3 splits into "..######", 0x3F, and "#####...", 0xF8. Plain bytes would put 0x3F at
        // index 6 and 0xF8 at index 7; a little-endian word exchanges the two. This row and the
        // next check both halves of the swap.
        QTest::newRow("rows msb 16-bit little, row 3 low byte first")
            << int(Scan::Rows) << int(BitOrder::MsbFirst) << int(Polarity::LitIsOne) << -16
            << "rows-msb,word16le" << 6 << 0xF8;
        QTest::newRow("rows msb 16-bit little, row 3 high byte second")
            << int(Scan::Rows) << int(BitOrder::MsbFirst) << int(Polarity::LitIsOne) << -16
            << "rows-msb,word16le" << 7 << 0x3F;
        // Column 8, rows 0..7: lit from row 1 down; rows 8..14 lit, 15 clear.
        QTest::newRow("pages lsb, column 8 page 0")
            << int(Scan::Pages) << int(BitOrder::LsbFirst) << int(Polarity::LitIsOne) << 8
            << "pages-lsb" << 8 << 0xFE;
        // Page 1 follows the 16 columns of page 0, so its column 8 is byte 16 + 8 = 24. Rows 8 to
        // 14 fill bits 0 to 6, which is 0x7F, and the clear row 15 leaves bit 7 at 0.
        QTest::newRow("pages lsb, column 8 page 1")
            << int(Scan::Pages) << int(BitOrder::LsbFirst) << int(Polarity::LitIsOne) << 8
            << "pages-lsb" << 24 << 0x7F;
        // Here the top row of a page is bit 7. The clear row 0 drops that bit and rows 1 to 7 set
        // the rest, 0x7F, where the low-bit-first order gave 0xFE for the same pixels.
        QTest::newRow("pages msb, column 8 page 0")
            << int(Scan::Pages) << int(BitOrder::MsbFirst) << int(Polarity::LitIsOne) << 8
            << "pages-msb" << 8 << 0x7F;
        // Column 2, rows 3..7 lit.
        QTest::newRow("pages lsb, column 2 page 0")
            << int(Scan::Pages) << int(BitOrder::LsbFirst) << int(Polarity::LitIsOne) << 8
            << "pages-lsb" << 2 << 0xF8;
        // Column 2 from the top: rows 3..7 lit, in two bytes of one column.
        QTest::newRow("columns msb, column 2 upper")
            << int(Scan::Columns) << int(BitOrder::MsbFirst) << int(Polarity::LitIsOne) << 8
            << "columns-msb" << 4 << 0x1F;
    }

    void layoutControlsGiveTheBytesWorkedByHand() {
        QFETCH(int, scan);
        QFETCH(int, bitOrder);
        QFETCH(int, polarity);
        QFETCH(int, word);
        QFETCH(QString, name);
        QFETCH(int, byte);
        QFETCH(int, value);
        // Changing a box may start work with a half-set layout. The single settle() after the four
        // changes makes sure that the bytes read below belong to the complete one.
        choose("scan", scan);
        choose("bitOrder", bitOrder);
        choose("polarity", polarity);
        choose("word", word);
        settle();
        QCOMPARE(control<QLabel>("layoutName")->text(), name);
        QCOMPARE(int(bytesOf(0).at(static_cast<std::size_t>(byte))), value);
        // The output pane holds the same bytes, both glyphs one after another.
        const std::vector<std::uint8_t> shown =
            literals(control<QPlainTextEdit>("output")->toPlainText().toUtf8());
        // Two glyphs of 16 rows of 2 bytes make 64. An exact count also shows that no literal in
        // the pane's comments was taken for data, so index byte means the same in the pane as in
        // the glyph.
        QCOMPARE(shown.size(), std::size_t(64));
        QCOMPARE(int(shown.at(static_cast<std::size_t>(byte))), value);
        QCOMPARE(window_->result().image.size(), std::size_t(64));
    }

    // The four orders the first window writes equal what dotmold-cli prints for them.
    void theFirstWindowsOrdersEqualTheCommandLine_data() {
        QTest::addColumn<QString>("order");
        for (const char* order : {"row-msb", "row-lsb", "column-lsb", "column-msb"}) {
            QTest::newRow(order) << QString::fromUtf8(order);
        }
    }

    // These are the older names of the orders, such as row-msb, which parseLayout accepts as well.
    // The command is the CLI's single with --order, whose text has a form of its own, so the test
    // compares the bytes and not the text.
    void theFirstWindowsOrdersEqualTheCommandLine() {
        QFETCH(QString, order);
        const Expected<Layout> layout = parseLayout(order.toStdString());
        QVERIFY(layout.ok());
        workbench::WorkbenchStart start;
        start.text = QString::fromUtf8("中文");
        start.font = QString::fromStdString(file("Hzk16.fnb"));
        start.layout = *layout;
        window_->start(start);
        settle();
        // Starts at -1 so that a value nobody set cannot pass for the success code 0. The same
        // holds wherever exitCode is used below.
        int exitCode = -1;
        // --dir points the command at the test's directory, the one the window was given as its
        // application directory, so both read the same fixture font files.
        const QByteArray cli = testing::runCli(
            QStringList{"--dir", QString::fromStdString(directory_->path().string())} +
                QStringList{"--order", order, "single", QString::fromUtf8("中文")},
            &exitCode);
        QCOMPARE(exitCode, 0);
        QCOMPARE(literals(cli), window_->result().image);
    }

    // The workbench writes what dotmold-cli glyphs prints for the same settings.
    void theTextEqualsDotmoldCliGlyphs_data() {
        // The rows together cover four scans, both word widths and byte orders, inversion,
        // rotation and mirroring. The strings must be written in the form the window shows,
        // because the test compares the layoutName label with them character by character.
        QTest::addColumn<QString>("layout");
        for (const char* layout : {"rows-msb", "pages-lsb", "columns-msb,word16le,invert",
                                   "groups-lsb,rot90,mirror", "rows-msb,word32be,rot270"}) {
            QTest::newRow(layout) << QString::fromUtf8(layout);
        }
    }

    void theTextEqualsDotmoldCliGlyphs() {
        QFETCH(QString, layout);
        const Expected<Layout> parsed = parseLayout(layout.toStdString());
        QVERIFY(parsed.ok());
        workbench::WorkbenchStart start;
        // The text repeats 中 and contains a line break, so the test also shows that both programs
        // treat repeats and breaks the same way.
        start.text = QString::fromUtf8("文中\n中");
        start.font = QString::fromStdString(file("Hzk16.fnb"));
        start.layout = *parsed;
        window_->start(start);
        settle();
        QCOMPARE(control<QLabel>("layoutName")->text(), layout);
        int exitCode = -1;
        const QByteArray cli = testing::runCli(
            {"glyphs", "--font", start.font, "--size", "16", "--layout", layout, start.text},
            &exitCode);
        QCOMPARE(exitCode, 0);
        QCOMPARE(QString::fromStdString(window_->result().source), QString::fromUtf8(cli));
    }

    // Both front ends run one job: the same settings give the same bytes.
    void theTextEqualsDotmoldCliGlyphsForEachSetting_data() {
        // An empty name stands for leaving --name out. The rows pair each style with one or two
        // settings instead of trying every combination.
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("proportional");
        QTest::newRow("keil proportional") << "keil"
                                           << "" << true;
        QTest::newRow("sdcc") << "sdcc"
                              << "" << false;
        QTest::newRow("arduino named") << "arduino"
                                       << "menu_" << false;
        QTest::newRow("a51 proportional") << "a51"
                                          << "" << true;
        QTest::newRow("python named") << "python"
                                      << "big_" << false;
    }

    void theTextEqualsDotmoldCliGlyphsForEachSetting() {
        QFETCH(QString, style);
        QFETCH(QString, name);
        QFETCH(bool, proportional);
        auto* styles = control<QComboBox>("style");
        // The styles are selected by the text of the item, which is also the word passed to
        // --style, so one column of the table serves both sides.
        styles->setCurrentIndex(styles->findText(style));
        control<QLineEdit>("arrayName")->setText(name);
        control<QCheckBox>("proportional")->setChecked(proportional);
        setText(QString::fromUtf8("文中\n中"));
        QCOMPARE(window_->error(), QString());
        QStringList arguments{"glyphs", "--font", QString::fromStdString(file("Hzk16.fnb")),
                              "--style", style};
        // --name is left out for an empty prefix, as the command is then run the way a user
        // without a prefix would run it.
        if (!name.isEmpty()) arguments << "--name" << name;
        if (proportional) arguments << "--proportional";
        int exitCode = -1;
        const QByteArray cli =
            testing::runCli(arguments << QString::fromUtf8("文中\n中"), &exitCode);
        QCOMPARE(exitCode, 0);
        QCOMPARE(QString::fromStdString(window_->result().source), QString::fromUtf8(cli));
    }

    // 半角 and 超出格子 are glyphs' --halfwidth and --overflow, with its defaults:
    // the window's glyphs are drawn by hand (rows-msb, one byte a row) and its
    // text is what dotmold-cli glyphs prints for the same options.
    void halfWidthCellsAndOverflowAreDotmoldClisOptions_data() {
        // halfwidth and overflow set the window, and options says the same to dotmold-cli; the row
        // of defaults passes no options, which ties the defaults of both programs together.
        // narrowWidth is the cell width expected for A and g, and a and g are their bytes.
        QTest::addColumn<bool>("halfwidth");
        QTest::addColumn<int>("overflow");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("narrowWidth");
        QTest::addColumn<std::vector<std::uint8_t>>("a");
        QTest::addColumn<std::vector<std::uint8_t>>("g");
        // A and g in 4x8 half cells at column floor((4 - 3) / 2) = 0.
        QTest::newRow("defaults") << true << int(Overflow::Fit) << QStringList() << 4
                                  << bytesFrom({0x00, 0x40, 0xA0, 0xE0, 0xA0, 0xA0, 0x00, 0x00})
                                  << bytesFrom({0x00, 0x00, 0x00, 0x00, 0x60, 0xA0, 0x60, 0xC0});
        // Whole 8x8 cells: A and g at column floor((8 - 3) / 2) = 2.
        QTest::newRow("halfwidth off, overflow clip")
            << false << int(Overflow::Clip)
            << QStringList{"--halfwidth", "off", "--overflow", "clip"} << 8
            << bytesFrom({0x00, 0x10, 0x28, 0x38, 0x28, 0x28, 0x00, 0x00})
            << bytesFrom({0x00, 0x00, 0x00, 0x00, 0x18, 0x28, 0x18, 0x30});
    }

    void halfWidthCellsAndOverflowAreDotmoldClisOptions() {
        QFETCH(bool, halfwidth);
        QFETCH(int, overflow);
        QFETCH(QStringList, options);
        QFETCH(int, narrowWidth);
        QFETCH(std::vector<std::uint8_t>, a);
        QFETCH(std::vector<std::uint8_t>, g);
        // A fresh window shows glyphs' defaults.
        QVERIFY(control<QCheckBox>("halfwidth")->isChecked());
        // Checked before any control is touched. If the window's default moved away from the
        // command's, the defaults row would otherwise fail later with a byte difference that is
        // harder to read.
        QCOMPARE(control<QComboBox>("overflow")->currentData().toInt(), int(Overflow::Fit));
        const QString font =
            QString::fromStdString(testing::writeBdf(*directory_, "half.bdf", halfWidthFont()));
        control<QLineEdit>("fontChoice")->setText(font);
        // Setting the width is enough for an 8x8 cell: the square size box is ticked by default
        // and the height follows.
        control<QSpinBox>("cellWidth")->setValue(8);
        control<QCheckBox>("halfwidth")->setChecked(halfwidth);
        choose("overflow", overflow);
        setText(QStringLiteral("Ag") + QString::fromUtf8("中"));
        QCOMPARE(window_->error(), QString());
        QCOMPARE(control<QLabel>("layoutName")->text(), QStringLiteral("rows-msb"));
        const std::vector<workbench::WorkbenchGlyph>& glyphs = window_->result().glyphs;
        QCOMPARE(glyphs.size(), std::size_t(3));
        QCOMPARE(glyphs.at(0).pixels.width(), narrowWidth);
        QCOMPARE(glyphs.at(1).pixels.width(), narrowWidth);
        QCOMPARE(glyphs.at(2).pixels.width(), 8);
        QCOMPARE(bytesOf(0), a);
        QCOMPARE(bytesOf(1), g);
        // 中 is expected to be the same in both rows of the table. It is 7 pixels wide, so it needs
        // a whole cell and starts at column floor((8 - 7) / 2) = 0: "...#..." is 0x10, "#######"
        // is 0xFE and "#..#..#" has bits 7, 4 and 1, 0x92.
        QCOMPARE(bytesOf(2), bytesFrom({0x10, 0xFE, 0x92, 0xFE, 0x10, 0x10, 0x10, 0x00}));
        int exitCode = -1;
        const QByteArray cli =
            testing::runCli(QStringList{"glyphs", "--font", font, "--size", "8"} + options +
                                QStringList{QStringLiteral("Ag") + QString::fromUtf8("中")},
                            &exitCode);
        QCOMPARE(exitCode, 0);
        QCOMPARE(QString::fromStdString(window_->result().source), QString::fromUtf8(cli));
    }

    // 每像素 gives glyphs --bpp: the hand-drawn 8 px font's A (a 4x8 half cell)
    // and 中 (8x8) packed row by row, each row ending on a byte, a bitmap
    // font's lit pixels at the top level (15 at 4 bits, 3 at 2, 255 at 8).
    // A's rows 1-5 are ".#.." "#.#." "###." "#.#." "#.#."; 中's rows 0-6
    // "...#...." "#######." "#..#..#." "#######." and "...#...." three times.
    // The pointer is on A's column 2 of row 3, "###.".
    void greyLevelsAreSavedAsWorkedByHand_data() {
        // An empty display means that depth and bit order are chosen by hand; otherwise the preset
        // alone must set them. options is the same choice for the command, and pointed is the text
        // expected for the byte under the pointer.
        QTest::addColumn<QString>("display");
        QTest::addColumn<int>("bpp");
        QTest::addColumn<int>("bitOrder");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("layoutName");
        QTest::addColumn<std::vector<std::uint8_t>>("a");
        QTest::addColumn<std::vector<std::uint8_t>>("zhong");
        QTest::addColumn<QString>("pointed");
        // 4 bits: two pixels a byte, the left in the high nibble.
        const std::vector<std::uint8_t> a4 =
            bytesFrom({0x00, 0x00, 0x0F, 0x00, 0xF0, 0xF0, 0xFF, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0x00,
                       0x00, 0x00, 0x00});
        // Eight pixels take 4 bytes a row, 32 in all. Row 1, "#######.", is seven levels of 15 and
        // one 0, FF FF FF F0; row 2, "#..#..#.", puts its levels in pixels 0, 3 and 6, F0 0F 00
        // F0.
        const std::vector<std::uint8_t> zhong4 =
            bytesFrom({0x00, 0x0F, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xF0, 0xF0, 0x0F, 0x00,
                       0xF0, 0xFF, 0xFF, 0xFF, 0xF0, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x0F,
                       0x00, 0x00, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
        // Row 3 is bytes 6 and 7; column 2 the high nibble of byte 7.
        const QString pointed4 = QString::fromUtf8("第 7 字节 = 0xf0（列 2，行 3，灰度 15）");
        QTest::newRow("4 bpp rows-msb")
            << QString() << 4 << int(BitOrder::MsbFirst) << QStringList{"--bpp", "4"} << "rows-msb"
            << a4 << zhong4 << pointed4;
        // Expects exactly the values of the row above, which shows that picking the display sets 4
        // bits and the high nibble first with no other control touched.
        QTest::newRow("SSD1322") << "SSD1322" << 4 << int(BitOrder::MsbFirst)
                                 << QStringList{"--display", "SSD1322"} << "rows-msb" << a4
                                 << zhong4 << pointed4;
        // 2 bits, the first pixel in the low bits: A's row 2 "#.#." is
        // 3 | 3 << 4 = 0x33; 中's row 2 "#..#" "..#." is 3 | 3 << 6, 3 << 4.
        QTest::newRow("2 bpp rows-lsb")
            << QString() << 2 << int(BitOrder::LsbFirst)
            << QStringList{"--bpp", "2", "--layout", "rows-lsb"} << "rows-lsb"
            << bytesFrom({0x00, 0x0C, 0x33, 0x3F, 0x33, 0x33, 0x00, 0x00})
            << bytesFrom({0xC0, 0x00, 0xFF, 0x3F, 0xC3, 0x30, 0xFF, 0x3F, 0xC0, 0x00, 0xC0, 0x00,
                          0xC0, 0x00, 0x00, 0x00})
            << QString::fromUtf8("第 3 字节 = 0x3f（列 2，行 3，灰度 3）");
        // 8 bits: a byte a pixel.
        std::vector<std::uint8_t> a8(32, 0x00);
        // The lit pixels of A as column and row, from the drawing moved down to rows 1 to 5. In a
        // 4-pixel row the byte of a pixel is y * 4 + x, so the pixel under the pointer, column 2
        // of row 3, is byte 3 * 4 + 2 = 14.
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{
                 {1, 1}, {0, 2}, {2, 2}, {0, 3}, {1, 3}, {2, 3}, {0, 4}, {2, 4}, {0, 5}, {2, 5}}) {
            a8[static_cast<std::size_t>(y * 4 + x)] = 0xFF;
        }
        std::vector<std::uint8_t> zhong8(64, 0x00);
        // Rows 0, 2, 4, 5 and 6 have the middle stroke in column 3, rows 1 and 3 are lit from
        // column 0 to 6, and row 2 gets its two outer pixels afterwards. With a byte a pixel the
        // index is y * 8 + x.
        for (int y : {0, 2, 4, 5, 6}) zhong8[static_cast<std::size_t>(y * 8 + 3)] = 0xFF;
        for (int y : {1, 3}) {
            for (int x = 0; x < 7; ++x) zhong8[static_cast<std::size_t>(y * 8 + x)] = 0xFF;
        }
        zhong8[2 * 8 + 0] = zhong8[2 * 8 + 6] = 0xFF;
        QTest::newRow("8 bpp rows-msb")
            << QString() << 8 << int(BitOrder::MsbFirst) << QStringList{"--bpp", "8"} << "rows-msb"
            << a8 << zhong8 << QString::fromUtf8("第 14 字节 = 0xff（列 2，行 3，灰度 255）");
    }

    void greyLevelsAreSavedAsWorkedByHand() {
        QFETCH(QString, display);
        QFETCH(int, bpp);
        QFETCH(int, bitOrder);
        QFETCH(QStringList, options);
        QFETCH(QString, layoutName);
        QFETCH(std::vector<std::uint8_t>, a);
        QFETCH(std::vector<std::uint8_t>, zhong);
        QFETCH(QString, pointed);
        const QString font =
            QString::fromStdString(testing::writeBdf(*directory_, "half.bdf", halfWidthFont()));
        control<QLineEdit>("fontChoice")->setText(font);
        control<QSpinBox>("cellWidth")->setValue(8);
        // The two ways must lead to the same state, so the checks after this branch, including the
        // one of the bpp box, do not ask which was taken.
        if (display.isEmpty()) {
            choose("bpp", bpp);
            choose("bitOrder", bitOrder);
        } else {
            auto* presets = control<QComboBox>("displayPreset");
            presets->setCurrentIndex(presets->findText(display));
        }
        const QString text = QStringLiteral("A") + QString::fromUtf8("中");
        setText(text);
        QCOMPARE(window_->error(), QString());
        QCOMPARE(control<QComboBox>("bpp")->currentData().toInt(), bpp);
        QCOMPARE(control<QLabel>("layoutName")->text(), layoutName);
        // Only the bit order is chosen in grey.
        QVERIFY(!control<QComboBox>("scan")->isEnabled());
        QVERIFY(control<QComboBox>("bitOrder")->isEnabled());
        QCOMPARE(bytesOf(0), a);
        QCOMPARE(bytesOf(1), zhong);

        // The pointer first goes to the other glyph so that the second move is a real change of
        // position, whatever place an earlier row left it in. The readout is then waited for, as
        // the move may reach the sheet a little later.
        QTest::mouseMove(sheet(), sheet()->dotCentre(1, 0, 0));
        QTest::mouseMove(sheet(), sheet()->dotCentre(0, 2, 3));
        QTRY_COMPARE(control<QLabel>("byteUnderPointer")->text(), pointed);

        // Stands in for the file dialog: the window calls it with a filter and saves to the name
        // it returns. Answering by the filter lets one chooser serve both save buttons.
        window_->setFileChooser([this](const QString&, const QString& filter, auto) {
            return QString::fromStdString(
                file(filter.contains(QStringLiteral("*.bin")) ? "grey.bin" : "grey.c"));
        });
        QTest::mouseClick(control<QPushButton>("saveBinButton"), Qt::LeftButton);
        // The .bin file holds the glyphs' bytes one after another with nothing between them, so
        // the expected file is A's bytes followed by 中's. The same sequence must come out of the
        // literals in the C text.
        std::vector<std::uint8_t> both = a;
        both.insert(both.end(), zhong.begin(), zhong.end());
        QCOMPARE(testing::readFile(file("grey.bin")), both);
        QTest::mouseClick(control<QPushButton>("saveCButton"), Qt::LeftButton);
        int exitCode = -1;
        const QByteArray cli = testing::runCli(
            QStringList{"glyphs", "--font", font, "--size", "8"} + options + QStringList{text},
            &exitCode);
        QCOMPARE(exitCode, 0);
        QCOMPARE(QString::fromStdString(testing::readText(file("grey.c"))), QString::fromUtf8(cli));
        QCOMPARE(literals(cli), both);
    }

    // An outline font's coverage: the saved C file and header are dotmold-cli
    // glyphs' with --header for the same settings, the .bin their bytes; the
    // sheet draws each level as its share of the ink, the mock screen as its
    // share of the light; pixels are not edited in grey.
    void greyGlyphsOfAnOutlineFontAreDotmoldClis() {
        const QString dejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        if (!QFileInfo::exists(dejaVu)) QSKIP("DejaVu Sans is not installed (fonts-dejavu-core)");
        control<QLineEdit>("fontChoice")->setText(dejaVu);
        control<QSpinBox>("cellWidth")->setValue(20);
        auto* styles = control<QComboBox>("style");
        styles->setCurrentIndex(styles->findText(QStringLiteral("c")));
        choose("bpp", 4);
        setText(QStringLiteral("Ag"));
        QCOMPARE(window_->error(), QString());
        // Three buttons share this chooser, so the filter decides the name. The C source is the
        // case that remains when neither *.bin nor *.h is in the filter.
        window_->setFileChooser([this](const QString&, const QString& filter, auto) {
            if (filter.contains(QStringLiteral("*.bin")))
                return QString::fromStdString(file("g.bin"));
            if (filter.contains(QStringLiteral("*.h")))
                return QString::fromStdString(file("glyphs.h"));
            return QString::fromStdString(file("g.c"));
        });
        for (const char* button : {"saveCButton", "saveHeaderButton", "saveBinButton"}) {
            QTest::mouseClick(control<QPushButton>(button), Qt::LeftButton);
        }
        // The C file declares its names itself, as glyphs writes it without
        // --header; the header is the one glyphs writes with --header glyphs.h.
        const QStringList options{"glyphs", "--font", dejaVu,    "--size", "20",
                                  "--bpp",  "4",      "--style", "c"};
        int exitCode = -1;
        const QByteArray cli = testing::runCli(options + QStringList{"Ag"}, &exitCode);
        QCOMPARE(exitCode, 0);
        QCOMPARE(QString::fromStdString(testing::readText(file("g.c"))), QString::fromUtf8(cli));
        // The command's header goes into a subdirectory so that it can have the same file name,
        // glyphs.h, without overwriting the one the window saved.
        QVERIFY(QDir().mkpath(QString::fromStdString(file("cli"))));
        const QString header = QString::fromStdString(file("cli/glyphs.h"));
        testing::runCli(options + QStringList{"--header", header, "Ag"}, &exitCode);
        QCOMPARE(exitCode, 0);
        QCOMPARE(QString::fromStdString(testing::readText(file("glyphs.h"))),
                 QString::fromStdString(testing::readText(header.toStdString())));
        // The .bin: the arrays' bytes, which come before the width and offset tables.
        const testing::Bytes bin = testing::readFile(file("g.bin"));
        // The text's literals go on past the bitmaps into the tables, so just the first 300 are
        // compared. At two pixels a byte, 300 bytes are one whole cell, 20 rows of 10, and one
        // half cell, 20 rows of 5.
        const std::vector<std::uint8_t> written = literals(cli);
        QCOMPARE(bin.size(), std::size_t(200 + 100));
        QCOMPARE(bin, std::vector<std::uint8_t>(written.begin(), written.begin() + 300));

        // Each pixel's colour is its level's: paper at 0, ink at 15, and a
        // colour of its own for each level between.
        const workbench::WorkbenchGlyph& glyph = window_->result().glyphs.at(0);
        QCOMPARE(glyph.bpp, 4);
        const QImage shown = sheet()->grab().toImage();
        const qreal ratio = sheet()->devicePixelRatioF();
        // An ordered map, so that walking it visits the levels from paper to full ink and
        // neighbours can be compared.
        std::map<int, int> greyOfLevel;
        for (int y = 0; y < glyph.pixels.height(); ++y) {
            for (int x = 0; x < glyph.pixels.width(); ++x) {
                const int level = glyph.levelAt(x, y);
                const int grey = qGray(shown.pixel(sheet()->dotCentre(0, x, y) * ratio));
                // emplace stores the grey of a level when it is first met and leaves a stored one
                // alone. The comparison that follows therefore checks each later pixel against the
                // first pixel of the same level.
                const auto [at, fresh] = greyOfLevel.emplace(level, grey);
                QCOMPARE(at->second, grey);
            }
        }
        // Fewer than five levels would mean hardly any partly covered pixels, and the comparison
        // of neighbours would show little. It also makes sure that the map has entries before
        // std::next is used on its beginning.
        QVERIFY(greyOfLevel.size() >= 5);
        // Stops one before the last entry, since each step looks at an entry and the next one. The
        // comparison is strict, so two levels drawn in the same grey fail as well.
        for (auto it = greyOfLevel.begin(); std::next(it) != greyOfLevel.end(); ++it) {
            QVERIFY2(it->second > std::next(it)->second, "a higher level is darker");
        }
        // The mock screen: A from its top left, each pixel lit by its level.
        auto* screen = control<MockScreen>("mockScreen");
        for (int y = 0; y < glyph.pixels.height(); ++y) {
            for (int x = 0; x < glyph.pixels.width(); ++x) {
                // The mock screen's grid knows just lit or not, so any level above 0 counts as
                // lit. The brightness is a matter of shade(), whose two ends are checked below:
                // level 0 is the glass and level 15, the highest at 4 bits, full light.
                QCOMPARE(screen->screen().at(x, y), glyph.levelAt(x, y) > 0);
            }
        }
        QCOMPARE(MockScreen::shade(0, 4), MockScreen::kGlass);
        QCOMPARE(MockScreen::shade(15, 4), MockScreen::kLit);
        // A click does not fix a grey pixel.
        const std::vector<std::uint8_t> before = bytesOf(0);
        // before is a copy and not a reference, as a reference would follow the window's result
        // and compare it with itself. The empty undo stack shows that no edit was recorded either,
        // not just that the bytes came out the same.
        QTest::mouseClick(sheet(), Qt::LeftButton, Qt::NoModifier, sheet()->dotCentre(0, 0, 0));
        settle();
        QCOMPARE(bytesOf(0), before);
        QCOMPARE(window_->undoStack()->count(), 0);
    }

    // The grey path of a font drawn smaller to fit: DejaVu Sans's W and m do
    // not fit a 9x12 cell at 12 px; the window says so as for one bit, and
    // writes glyphs' bytes.
    void greyGlyphsDrawnSmallerSaySo() {
        const QString dejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        if (!QFileInfo::exists(dejaVu)) QSKIP("DejaVu Sans is not installed (fonts-dejavu-core)");
        control<QLineEdit>("fontChoice")->setText(dejaVu);
        // Must come before the width and height are set. While the box is ticked the height
        // follows the width, and a 9x12 cell could not be entered.
        control<QCheckBox>("squareSize")->setChecked(false);
        control<QSpinBox>("cellWidth")->setValue(9);
        control<QSpinBox>("cellHeight")->setValue(12);
        control<QCheckBox>("halfwidth")->setChecked(false);
        choose("bpp", 2);
        setText(QStringLiteral("Wm"));
        QCOMPARE(window_->error(), QString());
        // em is the size the font was really drawn at. The request was for 12 pixels, and 8 is
        // where the wide letters fit the 9 pixels; the message checked below must name the same
        // number.
        QCOMPARE(window_->result().em, 8);
        const QString message = control<QLabel>("message")->text();
        QVERIFY2(message.contains(QString::fromUtf8("字体按 8 像素画")), qPrintable(message));
        int exitCode = -1;
        const QByteArray cli = testing::runCli({"glyphs", "--font", dejaVu, "--size", "9x12",
                                                "--halfwidth", "off", "--bpp", "2", "Wm"},
                                               &exitCode);
        QCOMPARE(exitCode, 0);
        QCOMPARE(QString::fromStdString(window_->result().source), QString::fromUtf8(cli));
    }

    // What grey cannot take is refused in Chinese: a GFX font.
    void greyRefusesWhatItCannotWrite() {
        // The refusal depends on the combination of 4 bits and the gfx style. Going back to style
        // c must clear the error although the depth stays at 4.
        choose("bpp", 4);
        auto* styles = control<QComboBox>("style");
        styles->setCurrentIndex(styles->findText(QStringLiteral("gfx")));
        settle();
        QVERIFY2(window_->error().startsWith(
                     QString::fromUtf8("无法生成字模：Adafruit GFX 字体每像素 1 位")),
                 qPrintable(window_->error()));
        styles->setCurrentIndex(styles->findText(QStringLiteral("c")));
        settle();
        QCOMPARE(window_->error(), QString());
        // Back to one bit, the layout's parts are chosen again.
        choose("bpp", 1);
        settle();
        QVERIFY(control<QComboBox>("scan")->isEnabled());
        // The window opened with the text 中文, and after the detour through grey the first glyph
        // must again be the one-bit rows of the drawing.
        QCOMPARE(bytesOf(0), testing::rowScanBytes(testing::zhongDrawing()));
    }

    // The status line counts every glyph's bytes: in pages-lsb A and g take 4
    // columns of one byte, 中 8; a GFX font of A and g its bitmap (A 15 bits in
    // 2 bytes, g 12 in 2) and 8 bytes for each code from A (0x41) to g (0x67).
    void theStatusLineCountsTheBytesOfTheWholeJob_data() {
        QTest::addColumn<bool>("halfwidth");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("said");
        QTest::newRow("half-width cells")
            << true << QStringLiteral("keil") << QString::fromUtf8("Ag中")
            << QString::fromUtf8("3 个字符，每字 4–8 字节，共 16 字节");
        QTest::newRow("whole cells") << false << QStringLiteral("keil") << QString::fromUtf8("Ag中")
                                     << QString::fromUtf8("3 个字符，每字 8 字节，共 24 字节");
        // The codes run from 65 to 103, which is 103 - 65 + 1 = 39 table entries. At 8 bytes each
        // they take 312 bytes, and with the 4 bytes of bitmaps the total is 316.
        QTest::newRow("gfx") << true << QStringLiteral("gfx") << QStringLiteral("Ag")
                             << QString::fromUtf8(
                                    "2 个字符，GFX 字体共 316 字节（位图 4 字节，字形表 39 项共 "
                                    "312 字节）");
    }

    void theStatusLineCountsTheBytesOfTheWholeJob() {
        QFETCH(bool, halfwidth);
        QFETCH(QString, style);
        QFETCH(QString, text);
        QFETCH(QString, said);
        control<QLineEdit>("fontChoice")
            ->setText(QString::fromStdString(
                testing::writeBdf(*directory_, "half.bdf", halfWidthFont())));
        control<QSpinBox>("cellWidth")->setValue(8);
        control<QCheckBox>("halfwidth")->setChecked(halfwidth);
        // With cells 8 rows high a glyph is one page, so its byte count equals its width, and half
        // and whole cells differ: 4 and 8. In a row scan both would take 8 bytes, one for each
        // row, and the range of sizes in the message would not be tested.
        choose("scan", int(Scan::Pages));
        auto* styles = control<QComboBox>("style");
        styles->setCurrentIndex(styles->findText(style));
        setText(text);
        QCOMPARE(window_->error(), QString());
        QCOMPARE(control<QLabel>("message")->text(), said);
    }

    // With 不裁切 the status line says how the ink was fitted, as glyphs warns:
    // j (rows 5-8 beside 中's 0-6) moves up a row on its own, into rows 4-7 of
    // its half cell; a glyph too tall for the cell draws the font a pixel
    // smaller. The bytes are dotmold-cli glyphs' in both.
    void theStatusLineSaysHowTheInkWasFitted() {
        const QString half =
            QString::fromStdString(testing::writeBdf(*directory_, "half.bdf", halfWidthFont()));
        control<QLineEdit>("fontChoice")->setText(half);
        control<QSpinBox>("cellWidth")->setValue(8);
        setText(QString::fromUtf8("中j"));
        QCOMPARE(window_->error(), QString());
        QVERIFY(!window_->result().glyphs.at(0).moved);
        QVERIFY(window_->result().glyphs.at(1).moved);
        // j's strokes "..#" give 0x20 and its foot "##." gives 0xC0. They stand in rows 4 to 7
        // here, a row higher than in the drawing, where the foot would be on row 8 outside the
        // cell.
        QCOMPARE(bytesOf(1), bytesFrom({0x00, 0x00, 0x00, 0x00, 0x20, 0x20, 0x20, 0xC0}));
        QString message = control<QLabel>("message")->text();
        QCOMPARE(message, QString::fromUtf8("2 个字符，每字 8 字节，共 16 字节\n"
                                            "「j」的笔画上下超出 8×8 的格子，已单独移进格子，"
                                            "离开其他字的基线：放大尺寸可让它们留在基线上，"
                                            "或选「裁切」裁掉超出的部分"));
        int exitCode = -1;
        QByteArray cli = testing::runCli(
            {"glyphs", "--font", half, "--size", "8", QString::fromUtf8("中j")}, &exitCode);
        QCOMPARE(exitCode, 0);
        QCOMPARE(QString::fromStdString(window_->result().source), QString::fromUtf8(cli));
        // With clipping, j stays on the baseline and loses the row below the cell, so neither the
        // moved flag nor the sentence about moving may remain.
        choose("overflow", int(Overflow::Clip));
        settle();
        QVERIFY(!window_->result().glyphs.at(1).moved);
        QVERIFY(!control<QLabel>("message")->text().contains(QString::fromUtf8("移进格子")));

        // DejaVu Sans's Ĵ is 9 rows tall at 8 px: glyphs draws it at 7 px.
        const QString dejaVu = QStringLiteral("DejaVu Sans");
        // This run serves two purposes: a failure means that the font is not installed and ends
        // the test as skipped, and otherwise its output is the text the window must equal.
        cli = testing::runCli({"glyphs", "--font", dejaVu, "--size", "8", QString::fromUtf8("Ĵ")},
                              &exitCode);
        if (exitCode != 0) QSKIP("DejaVu Sans is not installed (fonts-dejavu-core)");
        // Goes back to fitting, as the part above left the box on clipping, under which the font
        // would be drawn at 8 pixels and cut off.
        choose("overflow", int(Overflow::Fit));
        control<QLineEdit>("fontChoice")->setText(dejaVu);
        setText(QString::fromUtf8("Ĵ"));
        QCOMPARE(window_->error(), QString());
        QCOMPARE(window_->result().em, 7);
        QCOMPARE(QString::fromStdString(window_->result().source), QString::fromUtf8(cli));
        message = control<QLabel>("message")->text();
        QVERIFY2(message.endsWith(QString::fromUtf8(
                     "\n字体按 7 像素画：按 8 像素画时有字的笔画放不进 8×8 的格子（选「裁切」则按 "
                     "8 像素画，裁掉超出的部分）")),
                 qPrintable(message));
    }

    // 偏移 moves the ink as --offset does. With 不裁切 (the default), ink pushed
    // out of the cell fails as glyphs fails, naming the character in Chinese
    // and pointing to 裁切; with 裁切 it is cut off as --overflow clip cuts it,
    // and the status line names it, pointing to 偏移.
    void theOffsetControlMovesTheInkAsDotmoldCliDoes() {
        control<QSpinBox>("offsetX")->setValue(1);
        control<QSpinBox>("offsetY")->setValue(2);
        setText(QString::fromUtf8("中"));
        // The offset of two rows moves 中's lit row 14 to row 16, past the last row, 15. As the
        // overflow box is at its default, the job must fail, and the status label must show the
        // same words as error().
        const QString failed = control<QLabel>("message")->text();
        QCOMPARE(failed, window_->error());
        QVERIFY2(failed.startsWith(QString::fromUtf8("无法生成字模：「中」")), qPrintable(failed));
        QVERIFY2(failed.contains(QString::fromUtf8("16×16")), qPrintable(failed));
        QVERIFY2(failed.contains(QString::fromUtf8("「裁切」")), qPrintable(failed));
        // The window's wording must point to its own controls. The name of a command line option
        // here would mean that the message for the command was passed on unchanged.
        QVERIFY2(!failed.contains(QStringLiteral("--overflow")), qPrintable(failed));
        // A failed job leaves no glyphs behind, so the bytes of the previous settings cannot be
        // taken for the result of these.
        QVERIFY(window_->result().glyphs.empty());
        int exitCode = -1;
        testing::runCli({"glyphs", "--font", QString::fromStdString(file("Hzk16.fnb")), "--offset",
                         "1,2", QString::fromUtf8("中")},
                        &exitCode);
        QCOMPARE(exitCode, 1);
        choose("overflow", int(Overflow::Clip));
        settle();
        QCOMPARE(window_->error(), QString());
        // 中's row 1 "........#......." lands on row 3, one column right: row 3's right byte
        // holds column 9 as bit 6.
        QCOMPARE(int(bytesOf(0).at(7)) & 0x40, 0x40);
        const QByteArray cli =
            testing::runCli({"glyphs", "--font", QString::fromStdString(file("Hzk16.fnb")),
                             "--offset", "1,2", "--overflow", "clip", QString::fromUtf8("中")},
                            &exitCode);
        QCOMPARE(exitCode, 0);
        QCOMPARE(QString::fromStdString(window_->result().source), QString::fromUtf8(cli));
        // Row 14 is lit: two rows down it falls off the 16-row cell.
        QVERIFY(window_->result().glyphs.at(0).clipped);
        // Clipping is not an error, but the loss must not go unsaid: the message names the
        // character and the offset control that caused it.
        const QString message = control<QLabel>("message")->text();
        QVERIFY2(message.contains(QString::fromUtf8("「中」")), qPrintable(message));
        QVERIFY2(message.contains(QString::fromUtf8("偏移")), qPrintable(message));
        QVERIFY2(!message.contains(QStringLiteral("--offset")), qPrintable(message));
    }

    void theStatusLineSpeaksChinese() {
        // A character the font lacks and a font file that is missing are handled differently. The
        // first leaves error() empty and is just mentioned in the message; the second fails the
        // whole job.
        setText(QString::fromUtf8("中€"));
        QCOMPARE(window_->error(), QString());
        const QString missing = control<QLabel>("message")->text();
        QVERIFY2(missing.contains(QString::fromUtf8("字体里没有「€」")), qPrintable(missing));
        QVERIFY2(!missing.contains(QStringLiteral("glyph")), qPrintable(missing));
        control<QLineEdit>("fontChoice")->setText(QString::fromStdString(file("missing.fnb")));
        settle();
        const QString failed = control<QLabel>("message")->text();
        QVERIFY2(failed.startsWith(QString::fromUtf8("无法生成字模：")), qPrintable(failed));
        QVERIFY2(failed.contains(QStringLiteral("missing.fnb")), qPrintable(failed));
    }

    // A scalable font at 24 pixels, and the same fix applied by dotmold-cli glyphs --patch.
    void aFixReachesDotmoldCliThroughThePatchFile() {
        const QString font = QStringLiteral("WenQuanYi Zen Hei");
        int exitCode = -1;
        // Besides giving the text to compare with, this run finds out whether the font is
        // installed; if it is not, the rest is skipped.
        const QByteArray plain = testing::runCli(
            {"glyphs", "--font", font, "--size", "24", QString::fromUtf8("中")}, &exitCode);
        if (exitCode != 0) QSKIP("WenQuanYi Zen Hei is not installed (fonts-wqy-zenhei)");
        control<QLineEdit>("fontChoice")->setText(font);
        control<QSpinBox>("cellWidth")->setValue(24);
        control<QSpinBox>("cellHeight")->setValue(24);
        setText(QString::fromUtf8("中"));
        QCOMPARE(window_->error(), QString());
        QCOMPARE(QString::fromStdString(window_->result().source), QString::fromUtf8(plain));
        // Light the top-left pixel and clear the bottom-right one, whatever the font drew.
        window_->editPixels(U'中', {{0, 0}}, true);
        window_->editPixels(U'中', {{23, 23}}, false);
        QVERIFY(window_->result().glyphs.at(0).pixels.at(0, 0));
        QCOMPARE(int(bytesOf(0).at(0)) & 0x80, 0x80);
        const QByteArray patched =
            testing::runCli({"glyphs", "--font", font, "--size", "24", "--patch", patchPath(),
                             QString::fromUtf8("中")},
                            &exitCode);
        QCOMPARE(exitCode, 0);
        // Guards the comparison that follows: had the patch changed nothing, equal texts would not
        // show that the command had applied it.
        QVERIFY(patched != plain);
        QCOMPARE(QString::fromStdString(window_->result().source), QString::fromUtf8(patched));
        // Another size of the same font is not fixed.
        const QByteArray other = testing::runCli({"glyphs", "--font", font, "--size", "20",
                                                  "--patch", patchPath(), QString::fromUtf8("中")},
                                                 &exitCode);
        const QByteArray otherPlain = testing::runCli(
            {"glyphs", "--font", font, "--size", "20", QString::fromUtf8("中")}, &exitCode);
        // The patch file still holds the fix for 24x24. Asked for size 20, the command must give
        // the same text with and without that file.
        QCOMPARE(other, otherPlain);
    }

    // The GFX font in the style box: the cells shown and edited as ever, the
    // text the font glyphs --format gfx writes, and after a pixel edit the one
    // it writes with the patch file the edit went into.
    void aGfxFontAfterAnEditIsDotmoldClisWithThePatch() {
        const QString font = QString::fromStdString(file("Hzk16.fnb"));
        control<QLineEdit>("fontChoice")->setText(font);
        setText(QString::fromUtf8("中"));
        auto* style = control<QComboBox>("style");
        style->setCurrentIndex(style->findText(QStringLiteral("gfx")));
        settle();
        QCOMPARE(window_->error(), QString());
        int exitCode = -1;
        const QByteArray plain = testing::runCli(
            {"glyphs", "--font", font, "--format", "gfx", QString::fromUtf8("中")}, &exitCode);
        QCOMPARE(exitCode, 0);
        QCOMPARE(QString::fromStdString(window_->result().source), QString::fromUtf8(plain));
        QVERIFY(window_->result().source.find("GFXfont") != std::string::npos);
        // The GFX style changes the text that is written, not the preview: the glyph is still a
        // full 16-pixel cell, so pixels can be edited at their usual coordinates.
        QCOMPARE(window_->result().glyphs.at(0).pixels.width(), 16);
        // Light the top-left pixel: the font's glyph of 中 now reaches row 0.
        window_->editPixels(U'中', {{0, 0}}, true);
        // This run reads the patch file the edit above has just written. The text must differ from
        // the plain one and agree with the window's, so the edit has reached the cropped bitmap of
        // the font as well as the cell.
        const QByteArray patched =
            testing::runCli({"glyphs", "--font", font, "--format", "gfx", "--patch", patchPath(),
                             QString::fromUtf8("中")},
                            &exitCode);
        QCOMPARE(exitCode, 0);
        QVERIFY(patched != plain);
        QCOMPARE(QString::fromStdString(window_->result().source), QString::fromUtf8(patched));
    }

    void dotmoldCliRefusesABadPatchFile() {
        // The fifth line is a row of one pixel where a 16x16 glyph needs sixteen, which is why the
        // message is expected to carry the file name followed by :5:.
        const std::string broken = "dotmold-patch 1\nfont F\nsize 16x16\nglyph U+4E2D\n#\n";
        testing::writeFile(file("broken.patch"), testing::Bytes(broken.begin(), broken.end()));
        // said is a piece of text that must appear in the error output. A patch file that is
        // missing or malformed ends with exit code 1, while a --patch without --font is wrong
        // usage and ends with 2.
        struct Case {
            QStringList arguments;
            int exitCode;
            const char* said;
        };
        const QString font = QString::fromStdString(file("Hzk16.fnb"));
        for (const Case& bad :
             {Case{{"glyphs", "--font", font, "--patch",
                    QString::fromStdString(file("broken.patch")), QString::fromUtf8("中")},
                   1,
                   "broken.patch:5:"},
              Case{{"glyphs", "--font", font, "--patch", QString::fromStdString(file("none.patch")),
                    QString::fromUtf8("中")},
                   1,
                   "none.patch"},
              Case{{"glyphs", "--patch", patchPath(), QString::fromUtf8("中")},
                   2,
                   "--patch needs --font"}}) {
            // Runs the process directly because the error output is examined here. The environment
            // variable DOTMOLD_CLI has to name the program.
            QProcess process;
            process.start(qEnvironmentVariable("DOTMOLD_CLI"), bad.arguments);
            QVERIFY(process.waitForFinished(60000));
            QCOMPARE(process.exitCode(), bad.exitCode);
            // On a refusal nothing may be printed to standard output, so a script that redirects
            // it does not end up with part of a font.
            QCOMPARE(process.readAllStandardOutput(), QByteArray());
            const QByteArray said = process.readAllStandardError();
            QVERIFY2(said.contains(bad.said), said.constData());
        }
    }

    // A 6x4 picture drawn for the test: black, a grey of luminance 100, white.
    void aPictureBecomesPixelsAndBytes() {
        QImage picture(6, 4, QImage::Format_RGB32);
        picture.fill(Qt::white);
        for (int x = 0; x < 6; ++x) picture.setPixelColor(x, 0, Qt::black);  // row 0 all dark
        picture.setPixelColor(0, 2, Qt::black);
        picture.setPixelColor(5, 3, QColor(100, 100, 100));
        QVERIFY(picture.save(QString::fromStdString(file("sign.png"))));
        window_->setFileChooser([this](const QString&, const QString&, auto) {
            return QString::fromStdString(file("sign.png"));
        });
        control<QTabWidget>("sourceTabs")->setCurrentIndex(1);
        // The canvas gets the size of the picture, so one picture pixel is one glyph pixel and the
        // expected bytes can be read off the drawing.
        control<QSpinBox>("canvasWidth")->setValue(6);
        control<QSpinBox>("canvasHeight")->setValue(4);
        QTest::mouseClick(control<QPushButton>("openPicture"), Qt::LeftButton);
        settle();
        QCOMPARE(window_->error(), QString());
        QCOMPARE(window_->result().glyphs.size(), std::size_t(1));
        const PixelGrid& pixels = window_->result().glyphs.front().pixels;
        QCOMPARE(pixels.width(), 6);
        for (int x = 0; x < 6; ++x) QVERIFY(pixels.at(x, 0));
        QVERIFY(pixels.at(0, 2));
        QVERIFY2(pixels.at(5, 3), "luminance 100 is darker than 128");
        QVERIFY(!pixels.at(1, 1));
        // rows-msb: each row one byte, the six pixels in bits 7..2.
        QCOMPARE(window_->result().image, (std::vector<std::uint8_t>{0xFC, 0x00, 0x80, 0x04}));

        // The grey pixel of luminance 100 was dark against 128 but is not below 90, so the last
        // row changes from 0x04 to 0x00. The black pixels stay as they are.
        control<QSlider>("threshold")->setValue(90);
        settle();
        QCOMPARE(window_->result().image, (std::vector<std::uint8_t>{0xFC, 0x00, 0x80, 0x00}));
        control<QCheckBox>("invert")->setChecked(true);
        settle();
        // Inversion affects the six pixels and not the two spare bits of each byte, which stay 0.
        // Row 0 goes from 0xFC to 0x00, the empty row 1 to 0xFC, and row 2 from 0x80 to 0x7C
        // instead of 0x7F.
        QCOMPARE(window_->result().image, (std::vector<std::uint8_t>{0x00, 0xFC, 0x7C, 0xFC}));
        // The same text as dotmold-cli image for the same options.
        int exitCode = -1;
        const QByteArray cli =
            testing::runCli({"image", "--size", "6x4", "--threshold", "90", "--invert",
                             QString::fromStdString(file("sign.png"))},
                            &exitCode);
        QCOMPARE(exitCode, 0);
        QCOMPARE(QString::fromStdString(window_->result().source), QString::fromUtf8(cli));
        // The mock screen shows the picture at its top left.
        const PixelGrid& screen = control<MockScreen>("mockScreen")->screen();
        // The picture is inverted at this point, so black (0, 0) and (0, 2) are dark and white (1,
        // 2) is lit. Column 6 lies outside the 6-pixel picture, and the inversion must not light
        // the rest of the screen.
        QVERIFY(!screen.at(0, 0) && screen.at(1, 2) && !screen.at(0, 2) && !screen.at(6, 1));
    }

    // A picture in grey as image --bpp makes it: ink 255 - luminance, the
    // nearest of 16 levels (ink / 17 rounded). Row 0: white, black,
    // luminance 136 (ink 119, level 7) and 68 (ink 187, level 11); row 1:
    // luminance 200 (ink 55, level 3), the rest white. Packed two pixels a
    // byte, the left in the high nibble: 0x0F 0x7B, 0x30 0x00.
    void aPictureInGreyIsImageBpp() {
        QImage picture(4, 2, QImage::Format_RGB32);
        picture.fill(Qt::white);
        picture.setPixelColor(1, 0, Qt::black);
        picture.setPixelColor(2, 0, QColor(136, 136, 136));
        picture.setPixelColor(3, 0, QColor(68, 68, 68));
        picture.setPixelColor(0, 1, QColor(200, 200, 200));
        const QString path = QString::fromStdString(file("grey.png"));
        QVERIFY(picture.save(path));
        window_->setFileChooser([path](const QString&, const QString&, auto) { return path; });
        control<QTabWidget>("sourceTabs")->setCurrentIndex(1);
        control<QSpinBox>("canvasWidth")->setValue(4);
        control<QSpinBox>("canvasHeight")->setValue(2);
        QTest::mouseClick(control<QPushButton>("openPicture"), Qt::LeftButton);
        choose("bpp", 4);
        settle();
        QCOMPARE(window_->error(), QString());
        // The threshold decides between dark and light and has no part in grey, so its slider is
        // switched off until the depth is back at 1.
        QVERIFY(!control<QSlider>("threshold")->isEnabled());
        QCOMPARE(window_->result().image, bytesFrom({0x0F, 0x7B, 0x30, 0x00}));
        int exitCode = -1;
        const QByteArray cli =
            testing::runCli({"image", "--size", "4x2", "--bpp", "4", path}, &exitCode);
        QCOMPARE(exitCode, 0);
        QCOMPARE(QString::fromStdString(window_->result().source), QString::fromUtf8(cli));
        // The readout names row 0's last pixel: byte 1's low nibble, level 11.
        QTest::mouseMove(sheet(), sheet()->dotCentre(0, 0, 1));
        // Moving within the same glyph first makes the next move a real change of position, so the
        // readout is refreshed for pixel (3, 0).
        QTest::mouseMove(sheet(), sheet()->dotCentre(0, 3, 0));
        QTRY_COMPARE(control<QLabel>("byteUnderPointer")->text(),
                     QString::fromUtf8("第 1 字节 = 0x7b（列 3，行 0，灰度 11）"));
        // Inverted, each level is 15 less it, as --invert gives.
        control<QCheckBox>("invert")->setChecked(true);
        settle();
        // The levels 0 15 7 11 become 15 0 8 4, packed as F0 84, and 3 0 0 0 become 12 15 15 15,
        // packed as CF FF.
        QCOMPARE(window_->result().image, bytesFrom({0xF0, 0x84, 0xCF, 0xFF}));
        choose("bpp", 1);
        settle();
        QVERIFY(control<QSlider>("threshold")->isEnabled());
    }

    void anUnreadablePictureSaysWhy() {
        // Four bytes that are no image: the file exists and can be opened, so the failure comes
        // from decoding it. The message must name the file, and no glyph may remain.
        testing::writeFile(file("not.png"), {1, 2, 3, 4});
        window_->setFileChooser([this](const QString&, const QString&, auto) {
            return QString::fromStdString(file("not.png"));
        });
        control<QTabWidget>("sourceTabs")->setCurrentIndex(1);
        QTest::mouseClick(control<QPushButton>("openPicture"), Qt::LeftButton);
        settle();
        QVERIFY2(window_->error().contains(QStringLiteral("not.png")),
                 qPrintable(window_->error()));
        QVERIFY(window_->result().glyphs.empty());
    }

    void otherStylesWriteTheirTextAndAHeader() {
        auto* style = control<QComboBox>("style");
        style->setCurrentIndex(style->findText(QStringLiteral("c")));
        control<QLineEdit>("arrayName")->setText(QStringLiteral("menu_"));
        settle();
        // Refers to the window's current result, which is why the comparisons with it come before
        // the style is changed to keil further down.
        const std::string& source = window_->result().source;
        QVERIFY2(source.find("#include <stdint.h>") != std::string::npos, source.c_str());
        int exitCode = -1;
        const QByteArray cli =
            testing::runCli({"glyphs", "--font", QString::fromStdString(file("Hzk16.fnb")),
                             "--style", "c", "--name", "menu_", QString::fromUtf8("中文")},
                            &exitCode);
        QCOMPARE(exitCode, 0);
        QCOMPARE(QString::fromStdString(source), QString::fromUtf8(cli));
        QVERIFY(window_->result().header.find("extern") != std::string::npos);
        QVERIFY(control<QPushButton>("saveHeaderButton")->isEnabled());
        // Reads the numbers back from the text and compares them with both drawings one after the
        // other, so the test does not rest on the agreement of two programs alone.
        QCOMPARE(literals(QByteArray::fromStdString(source)), [] {
            testing::Bytes all = testing::rowScanBytes(testing::zhongDrawing());
            const testing::Bytes wen = testing::rowScanBytes(testing::wenDrawing());
            all.insert(all.end(), wen.begin(), wen.end());
            return all;
        }());
        style->setCurrentIndex(style->findText(QStringLiteral("keil")));
        settle();
        // The keil style has no header to save, so its button is off, while the name prefix can
        // still be typed.
        QVERIFY(!control<QPushButton>("saveHeaderButton")->isEnabled());
        QVERIFY(control<QLineEdit>("arrayName")->isEnabled());
    }

    // Keil arrays take a name prefix as glyphs --name gives it; without one the
    // saved text is the unnamed one, byte for byte.
    void keilArraysTakeTheNamePrefixOfGlyphs_data() {
        // firstArray is the exact beginning of the saved file, up to the first line break. An
        // empty name must leave no trace, not even an underscore before gm0.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("firstArray");
        QTest::newRow("named") << "menu_"
                               << "UBYTE code menu_gm0[]={\n";
        QTest::newRow("unnamed") << ""
                                 << "UBYTE code gm0[]={\n";
    }

    void keilArraysTakeTheNamePrefixOfGlyphs() {
        QFETCH(QString, name);
        QFETCH(QString, firstArray);
        auto* style = control<QComboBox>("style");
        style->setCurrentIndex(style->findText(QStringLiteral("keil")));
        QVERIFY(control<QLineEdit>("arrayName")->isEnabled());
        control<QLineEdit>("arrayName")->setText(name);
        setText(QString::fromUtf8("中文"));
        QCOMPARE(window_->error(), QString());
        window_->setFileChooser([this](const QString&, const QString&, auto) {
            return QString::fromStdString(file("keil.c"));
        });
        QTest::mouseClick(control<QPushButton>("saveCButton"), Qt::LeftButton);
        const std::string saved = testing::readText(file("keil.c"));
        QStringList arguments{"glyphs", "--font", QString::fromStdString(file("Hzk16.fnb")),
                              "--style", "keil"};
        if (!name.isEmpty()) arguments << "--name" << name;
        int exitCode = -1;
        const QByteArray cli = testing::runCli(arguments << QString::fromUtf8("中文"), &exitCode);
        QCOMPARE(exitCode, 0);
        QCOMPARE(QString::fromStdString(saved), QString::fromUtf8(cli));
        // rfind with position 0 can match just at the start, so this tests that the file begins
        // with the text and has nothing before it.
        QVERIFY2(saved.rfind(firstArray.toStdString(), 0) == 0, saved.c_str());
        QCOMPARE(literals(QByteArray::fromStdString(saved)), [] {
            testing::Bytes all = testing::rowScanBytes(testing::zhongDrawing());
            const testing::Bytes wen = testing::rowScanBytes(testing::wenDrawing());
            all.insert(all.end(), wen.begin(), wen.end());
            return all;
        }());
    }

    void aDisplayPresetSetsTheLayoutControls() {
        auto* display = control<QComboBox>("displayPreset");
        display->setCurrentIndex(display->findText(QStringLiteral("SSD1306")));
        settle();
        QCOMPARE(control<QComboBox>("scan")->currentData().toInt(), int(Scan::Pages));
        QCOMPARE(control<QComboBox>("bitOrder")->currentData().toInt(), int(BitOrder::LsbFirst));
        QCOMPARE(control<QLabel>("layoutName")->text(), QStringLiteral("pages-lsb"));
        // Column 8 of page 0, with rows 1 to 7 lit and the top row in bit 0, gives 0xFE. This
        // shows that the preset reached the bytes and not just the boxes.
        QCOMPARE(int(bytesOf(0).at(8)), 0xFE);

        display->setCurrentIndex(display->findText(QStringLiteral("ST7920")));
        settle();
        QCOMPARE(control<QLabel>("layoutName")->text(), QStringLiteral("rows-msb,word16be"));
        // A control changed by hand leaves the preset.
        choose("polarity", int(Polarity::LitIsZero));
        settle();
        // Entry 0 is the one that stands for no preset. The label checked next still has the word
        // order of the ST7920, so leaving the preset keeps the settings it made and adds the
        // change by hand.
        QCOMPARE(display->currentIndex(), 0);
        QCOMPARE(control<QLabel>("layoutName")->text(), QStringLiteral("rows-msb,word16be,invert"));
    }

    void thePreviewShowsEachPixelOfTheGlyphs() {
        const testing::Drawing drawings[] = {testing::zhongDrawing(), testing::wenDrawing()};
        // The sheet is grabbed once and the 512 dots of both glyphs are read from that image,
        // instead of grabbing again for each dot.
        const QImage shown = sheet()->grab().toImage();
        const qreal ratio = sheet()->devicePixelRatioF();
        for (int glyph = 0; glyph < 2; ++glyph) {
            for (int y = 0; y < 16; ++y) {
                for (int x = 0; x < 16; ++x) {
                    const QColor colour = shown.pixelColor(sheet()->dotCentre(glyph, x, y) * ratio);
                    // Ink is drawn dark on light paper, so a lightness below 100 counts as a lit
                    // pixel. The failure message gives glyph, column, row and colour, since a
                    // plain comparison of two booleans would not say which dot is wrong.
                    const bool dark = colour.lightness() < 100;
                    if (dark != drawnPixel(drawings[glyph], x, y)) {
                        QFAIL(qPrintable(QStringLiteral("glyph %1 pixel %2,%3 shows %4")
                                             .arg(glyph)
                                             .arg(x)
                                             .arg(y)
                                             .arg(colour.name())));
                    }
                }
            }
        }
    }

    void theByteUnderThePointerIsShownInHex() {
        // Column 8 of row 1 is the first pixel of the row's second byte: byte 1 * 2 + 1 = 3, value
        // 0x80.
        QTest::mouseMove(sheet(), sheet()->dotCentre(0, 8, 1));
        QTRY_VERIFY(control<QLabel>("byteUnderPointer")->text().contains(QStringLiteral("0x80")));
        QVERIFY(
            control<QLabel>("byteUnderPointer")->text().contains(QString::fromUtf8("第 3 字节")));
        // Row 3 left byte "..######" in rows-msb.
        QTest::mouseMove(sheet(), sheet()->dotCentre(0, 2, 3));
        QTRY_VERIFY(control<QLabel>("byteUnderPointer")->text().contains(QStringLiteral("0x3f")));
    }

    // 适应窗口 is the default: a 16x16 glyph shows its last row, a 128x64 picture needs no
    // scrolling.
    void thePreviewFitsTheWindowByDefault() {
        auto* scroll = control<QScrollArea>("previewScroll");
        QVERIFY(control<QCheckBox>("fitZoom")->isChecked());
        // Maps the centre of a dot from the sheet into the visible part of the scroll area. If the
        // point lies inside that rectangle, the dot can be seen without scrolling.
        const auto shownWhole = [&](int glyph, int x, int y) {
            const QPoint corner =
                sheet()->mapTo(scroll->viewport(), sheet()->dotCentre(glyph, x, y));
            return scroll->viewport()->rect().contains(corner);
        };
        QVERIFY2(shownWhole(0, 15, 15), "the bottom right pixel of 中 is cut off");
        QVERIFY(shownWhole(0, 0, 0));

        QImage picture(128, 64, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QVERIFY(picture.save(QString::fromStdString(file("logo.png"))));
        window_->setFileChooser([this](const QString&, const QString&, auto) {
            return QString::fromStdString(file("logo.png"));
        });
        control<QTabWidget>("sourceTabs")->setCurrentIndex(1);
        QTest::mouseClick(control<QPushButton>("openPicture"), Qt::LeftButton);
        settle();
        // The canvas size is left untouched here, and the glyph must still have the full 128
        // columns of the picture; otherwise the check of pixel (127, 63) would not be about the
        // picture's corner.
        QCOMPARE(window_->result().glyphs.at(0).pixels.width(), 128);
        QVERIFY2(shownWhole(0, 127, 63), "the 128x64 picture needs scrolling");
        QVERIFY(!scroll->verticalScrollBar()->isVisible());
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        // A picture's frame names its size, not a character code.
        const QString caption = workbench::glyphCaption(window_->result().glyphs.at(0));
        QVERIFY2(!caption.contains(QStringLiteral("U+")), qPrintable(caption));
        QVERIFY2(caption.contains(QString::fromUtf8("128×64")), qPrintable(caption));
    }

    void aGlyphsFrameNamesItsCharacter() {
        const QString caption = workbench::glyphCaption(window_->result().glyphs.at(0));
        QVERIFY2(caption.contains(QStringLiteral("U+4E2D")), qPrintable(caption));
    }

    // 中's column 8, row 1 is byte 3 = 0x80; the click clears it and the readout says so at once.
    void theByteReadoutFollowsAClick() {
        // The pointer stays where it is after the click, so no further move event can refresh the
        // readout. The edit itself has to do it, which is why the last check does not wait.
        auto* readout = control<QLabel>("byteUnderPointer");
        QTest::mouseMove(sheet(), sheet()->dotCentre(0, 8, 1));
        QTRY_VERIFY(readout->text().contains(QStringLiteral("0x80")));
        QTest::mouseClick(sheet(), Qt::LeftButton, Qt::NoModifier, sheet()->dotCentre(0, 8, 1));
        QCOMPARE(int(bytesOf(0).at(3)), 0x00);
        QVERIFY2(readout->text().contains(QStringLiteral("0x00")), qPrintable(readout->text()));
    }

    void theCellStaysSquareUnlessUnticked() {
        QVERIFY(control<QCheckBox>("squareSize")->isChecked());
        control<QSpinBox>("cellWidth")->setValue(24);
        QCOMPARE(control<QSpinBox>("cellHeight")->value(), 24);
        // request() follows the controls directly, so the size can be read without waiting for a
        // job to end.
        QCOMPARE(window_->request().size.height, 24);
        // Once the box is cleared, a change of the height must leave the width at 24. The two spin
        // boxes are then independent.
        control<QCheckBox>("squareSize")->setChecked(false);
        control<QSpinBox>("cellHeight")->setValue(12);
        QCOMPARE(control<QSpinBox>("cellWidth")->value(), 24);
        QCOMPARE(window_->request().size.width, 24);
        QCOMPARE(window_->request().size.height, 12);
    }

    // Copying succeeds first and leaves its note in the status label. When the next job fails the
    // note has to go, since it would speak of text that is no longer the result.
    void anOldCopiedGoesWhenAnErrorComes() {
        QTest::mouseClick(control<QPushButton>("copyButton"), Qt::LeftButton);
        QCOMPARE(control<QLabel>("saveStatus")->text(), QString::fromUtf8("已复制"));
        control<QLineEdit>("fontChoice")->setText(QString::fromStdString(file("missing.fnb")));
        settle();
        QVERIFY(!window_->error().isEmpty());
        QCOMPARE(control<QLabel>("saveStatus")->text(), QString());
    }

    // 中 then 文 side by side from the top left of a 128x64 screen, as firmware draws them.
    void theMockScreenDrawsTheTextFromTheTopLeft() {
        auto* screen = control<MockScreen>("mockScreen");
        const PixelGrid& pixels = screen->screen();
        QCOMPARE(pixels.width(), 128);
        QCOMPARE(pixels.height(), 64);
        const testing::Drawing zhong = testing::zhongDrawing();
        const testing::Drawing wen = testing::wenDrawing();
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                QCOMPARE(pixels.at(x, y), drawnPixel(zhong, x, y));
                // The second glyph starts at column 16, directly after the first, with no gap
                // between them.
                QCOMPARE(pixels.at(16 + x, y), drawnPixel(wen, x, y));
            }
        }
        // Row 3 crosses both glyphs and row 20 lies below them. Dark pixels there show that
        // nothing was drawn beyond the two 16x16 cells.
        for (int x = 32; x < 128; ++x) QVERIFY(!pixels.at(x, 3));
        for (int x = 0; x < 128; ++x) QVERIFY(!pixels.at(x, 20));

        auto* size = control<QComboBox>("screenSize");
        size->setCurrentIndex(size->findText(QString::fromUtf8("84×48")));
        QCOMPARE(screen->screen().width(), 84);
        QCOMPARE(screen->screen().height(), 48);
        // The text is drawn again on the smaller screen: pixel (8, 1), lit in 中, must be lit there
        // too.
        QVERIFY(screen->screen().at(8, 1));
    }

    void aClickFlipsAPixelAndUndoAndRedoFollowIt() {
        // 中's top-left pixel is clear; its byte in rows-msb is byte 0.
        QCOMPARE(int(bytesOf(0).at(0)), 0x00);
        QTest::mouseClick(sheet(), Qt::LeftButton, Qt::NoModifier, sheet()->dotCentre(0, 0, 0));
        QCOMPARE(int(bytesOf(0).at(0)), 0x80);
        // The flag, the bytes, the text in the output pane and the colour on the sheet are checked
        // one by one, because an edit has to reach all four without a new job being waited for.
        QVERIFY(window_->result().glyphs.at(0).patched);
        QVERIFY(literals(control<QPlainTextEdit>("output")->toPlainText().toUtf8()).at(0) == 0x80);
        QVERIFY(shownColour(sheet(), sheet()->dotCentre(0, 0, 0)).lightness() < 100);

        window_->undoStack()->undo();
        QCOMPARE(int(bytesOf(0).at(0)), 0x00);
        QVERIFY(!window_->result().glyphs.at(0).patched);
        // Undoing the first edit removes the fix from the set. A fix left behind with the same
        // pixels as the font's glyph would still mark the glyph as patched.
        QVERIFY(window_->patches().empty());
        QVERIFY(shownColour(sheet(), sheet()->dotCentre(0, 0, 0)).lightness() > 150);

        QTest::mouseClick(control<QPushButton>("redoButton"), Qt::LeftButton);
        QCOMPARE(int(bytesOf(0).at(0)), 0x80);

        // A lit pixel is cleared the same way: 中's column 8, row 1 (byte 3, 0x80).
        QTest::mouseClick(sheet(), Qt::LeftButton, Qt::NoModifier, sheet()->dotCentre(0, 8, 1));
        QCOMPARE(int(bytesOf(0).at(3)), 0x00);
        // Undo and redo do not add steps: the first click, undone and redone, is one and the click
        // on column 8 is the second.
        QCOMPARE(window_->undoStack()->count(), 2);
    }

    void aDragIsOneStepOfUndo() {
        // Row 15 is clear; a drag over its first four pixels lights them.
        std::vector<QPoint> points;
        for (int x = 0; x < 4; ++x) points.push_back(sheet()->dotCentre(0, x, 15));
        drag(sheet(), points);
        // Row 15 begins at byte 15 * 2 = 30, and its first four pixels are the high four bits,
        // 0xF0.
        QCOMPARE(int(bytesOf(0).at(30)), 0xF0);
        QCOMPARE(window_->undoStack()->count(), 1);
        // One undo takes back the whole stroke. The first pixel of a drag decides whether it
        // lights or clears, as the second drag shows.
        window_->undoStack()->undo();
        QCOMPARE(int(bytesOf(0).at(30)), 0x00);
        // A drag that starts on a lit pixel clears: row 3 "..#####" from column 2.
        drag(sheet(), {sheet()->dotCentre(0, 2, 3), sheet()->dotCentre(0, 3, 3),
                       sheet()->dotCentre(0, 4, 3)});
        // The left half of row 3 is 0x3F, columns 2 to 7. Clearing columns 2, 3 and 4 takes away
        // 0x20, 0x10 and 0x08 and leaves 0x07.
        QCOMPARE(int(bytesOf(0).at(6)), 0x07);  // columns 5 to 7 stay lit
    }

    void fixesGoToThePatchFileAndComeBackInANewWindow() {
        // The two corners are chosen for the ends of the glyph: (0, 0) is the high bit of byte 0
        // and (15, 15) the low bit of byte 31. Both were clear in the drawing.
        window_->editPixels(U'中', {{0, 0}, {15, 15}}, true);
        const std::string written = testing::readText(file("fixes.patch"));
        // A fix is stored as the glyph's complete rows and not as a list of changed pixels, so the
        // untouched row 1 appears after the edited row 0. The three escaped bytes are 中 in UTF-8,
        // written after its code.
        const std::string expected = "font " + file("Hzk16.fnb") +
                                     "\nsize 16x16\n\nglyph U+4E2D \xE4\xB8\xAD\n" +
                                     "#...............\n"
                                     "........#.......\n";
        QVERIFY2(written.find(expected) != std::string::npos, written.c_str());
        QVERIFY2(written.find("........#.......\n...............#\n") != std::string::npos,
                 written.c_str());
        Expected<PatchSet> read = readPatchFile(file("fixes.patch"));
        QVERIFY(read.ok());
        QCOMPARE(read->size(), std::size_t(1));

        // Closing comes before opening the second window, which is built while the first object
        // still exists and reads the patch file at its start.
        window_->close();
        openWindow();
        QVERIFY(window_->result().glyphs.at(0).patched);
        QCOMPARE(int(bytesOf(0).at(0)), 0x80);
        QCOMPARE(int(bytesOf(0).at(31)), 0x01);
        QVERIFY(!window_->result().glyphs.at(1).patched);
        QCOMPARE(bytesOf(1), testing::rowScanBytes(testing::wenDrawing()));

        // The new window's undo goes back to the fix read from the file.
        window_->editPixels(U'中', {{0, 0}}, false);
        QCOMPARE(int(bytesOf(0).at(0)), 0x00);
        // The undo stack of the new window begins empty, so the state it returns to is the one
        // read from the file, with the pixel lit, and not the font's own glyph.
        window_->undoStack()->undo();
        QCOMPARE(int(bytesOf(0).at(0)), 0x80);
    }

    // A fix belongs to one size and font: another font file of the same glyphs does not take it.
    void aFixAppliesOnlyToItsFont() {
        window_->editPixels(U'中', {{0, 0}}, true);
        // The copy has identical glyphs, so the path is the one thing that differs. A fix is tied
        // to the font as it is named in the patch file, not to the shapes in it.
        std::filesystem::copy_file(file("Hzk16.fnb"), file("other.fnb"));
        control<QLineEdit>("fontChoice")->setText(QString::fromStdString(file("other.fnb")));
        settle();
        QCOMPARE(int(bytesOf(0).at(0)), 0x00);
        QVERIFY(!window_->result().glyphs.at(0).patched);
    }

    void anUnreadablePatchFileIsNeitherUsedNorOverwritten() {
        // The first window must be gone before the broken file is written, so that the second one
        // is the window that finds it when it starts.
        window_.reset();
        const std::string broken = "dotmold-patch 1\nfont F\nsize 16x16\nglyph U+4E2D\n####\n";
        testing::writeFile(file("fixes.patch"), testing::Bytes(broken.begin(), broken.end()));
        openWindow();
        QVERIFY(control<QLabel>("patchStatus")->text().contains(QStringLiteral("fixes.patch:5:")));
        // An edit normally rewrites the patch file. Here the file could not be read, and writing
        // would destroy fixes that a person might still repair, so its text must stay as it was.
        window_->editPixels(U'中', {{0, 0}}, true);
        QCOMPARE(testing::readText(file("fixes.patch")), broken);
    }

    void savingWritesTheBytesAndTheText() {
        // Both save buttons ask through this one chooser, and the filter tells which name to give.
        window_->setFileChooser([this](const QString&, const QString& filter, auto) {
            return QString::fromStdString(
                file(filter.contains(QStringLiteral("*.bin")) ? "font.bin" : "font.c"));
        });
        QTest::mouseClick(control<QPushButton>("saveBinButton"), Qt::LeftButton);
        testing::Bytes expected = testing::rowScanBytes(testing::zhongDrawing());
        const testing::Bytes wen = testing::rowScanBytes(testing::wenDrawing());
        expected.insert(expected.end(), wen.begin(), wen.end());
        QCOMPARE(testing::readFile(file("font.bin")), expected);
        QCOMPARE(control<QLabel>("saveStatus")->property("failed").toBool(), false);

        QTest::mouseClick(control<QPushButton>("saveCButton"), Qt::LeftButton);
        const std::string source = testing::readText(file("font.c"));
        QCOMPARE(QString::fromStdString(source), QString::fromStdString(window_->result().source));
        // The three outputs, the binary file, the C text and the clipboard, are reduced to bytes
        // and compared with the same expected list, so they cannot drift apart.
        QCOMPARE(literals(QByteArray::fromStdString(source)), expected);

        QTest::mouseClick(control<QPushButton>("copyButton"), Qt::LeftButton);
        QCOMPARE(literals(QGuiApplication::clipboard()->text().toUtf8()), expected);
    }

    // A name without a suffix gets the one the filter names; a name with one keeps it.
    void aSavedNameWithoutSuffixGetsTheFiltersOne_data() {
        // chosen is the name the dialog returns and written is the file that must then exist. The
        // last row has a suffix that does not match the filter and must keep it.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("C source") << "saveCButton"
                                  << "font"
                                  << "font.c";
        QTest::newRow("header") << "saveHeaderButton"
                                << "font"
                                << "font.h";
        QTest::newRow("image") << "saveBinButton"
                               << "font"
                               << "font.bin";
        QTest::newRow("a suffix of its own") << "saveCButton"
                                             << "font.txt"
                                             << "font.txt";
    }

    void aSavedNameWithoutSuffixGetsTheFiltersOne() {
        QFETCH(QString, button);
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        auto* style = control<QComboBox>("style");
        // The sdcc style writes a header, so the header button works in this test too and one
        // style serves the rows of all three buttons.
        style->setCurrentIndex(style->findText(QStringLiteral("sdcc")));
        settle();
        window_->setFileChooser([this, chosen](const QString&, const QString&, auto) {
            return QString::fromStdString(file(chosen.toUtf8().constData()));
        });
        QTest::mouseClick(control<QPushButton>(button.toUtf8().constData()), Qt::LeftButton);
        QCOMPARE(control<QLabel>("saveStatus")->property("failed").toBool(), false);
        QVERIFY2(QFileInfo::exists(QString::fromStdString(file(written.toUtf8().constData()))),
                 qPrintable(control<QLabel>("saveStatus")->text()));
        // Each button saves its own part of the result.
        const workbench::TextResult& result = window_->result();
        const testing::Bytes saved = testing::readFile(file(written.toUtf8().constData()));
        if (button == QStringLiteral("saveHeaderButton")) {
            QVERIFY(result.header.find("extern") != std::string::npos);
            QCOMPARE(std::string(saved.begin(), saved.end()), result.header);
        } else if (button == QStringLiteral("saveBinButton")) {
            QCOMPARE(saved, result.image);
        } else {
            QCOMPARE(std::string(saved.begin(), saved.end()), result.source);
        }
        // When a suffix was added, the bare name must not exist as well, not even as an empty
        // file.
        if (written != chosen) {
            QVERIFY(!QFileInfo::exists(QString::fromStdString(file(chosen.toUtf8().constData()))));
        }
    }

    void aFailedSaveSaysWhyAndKeepsTheOldFile() {
        const testing::Bytes old(5, 0x55);
        testing::writeFile(file("font.bin"), old);
        window_->setFileChooser([this](const QString&, const QString&, auto) {
            return QString::fromStdString(file("font.bin"));
        });
        // Files may grow to 10 bytes only: the 64 new ones cannot be written.
        struct rlimit saved {};
        // Keeps the present limit so that it can be put back. The limit holds for the whole
        // process, so it is lowered just around the one click.
        getrlimit(RLIMIT_FSIZE, &saved);
        struct rlimit small = saved;
        // Lowers the soft limit and leaves the hard one alone, as a process without privileges may
        // raise its soft limit again up to the hard one.
        small.rlim_cur = 10;
        // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, the
        // write fails with "File too large" instead, the text the status label must show. This
        // must be in place before the limit is lowered.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
        QTest::mouseClick(control<QPushButton>("saveBinButton"), Qt::LeftButton);
        // Restored before the checks, since a failing check returns from the test and would leave
        // the limit on for the tests that follow.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);

        auto* status = control<QLabel>("saveStatus");
        QCOMPARE(status->property("failed").toBool(), true);
        QVERIFY2(status->text().contains(QString::fromStdString(file("font.bin"))),
                 qPrintable(status->text()));
        QVERIFY2(status->text().contains(QStringLiteral("File too large")),
                 qPrintable(status->text()));
        // The old five bytes must be complete. A save that wrote into the existing file directly
        // would have cut or overwritten them before the failure.
        QCOMPARE(testing::readFile(file("font.bin")), old);
        // No temporary file is left: the four fonts and font.bin.
        QCOMPARE(testing::directoryEntries(directory_->path()).size(), std::size_t(5));
    }

    void aSaveIntoAMissingDirectoryNamesIt_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::newRow("C source") << "saveCButton"
                                  << "font.c";
        QTest::newRow("header") << "saveHeaderButton"
                                << "font.h";
        QTest::newRow("image") << "saveBinButton"
                               << "font.bin";
    }

    void aSaveIntoAMissingDirectoryNamesIt() {
        QFETCH(QString, button);
        QFETCH(QString, name);
        auto* style = control<QComboBox>("style");
        style->setCurrentIndex(style->findText(QStringLiteral("sdcc")));  // one with a header
        settle();
        const QString path = QStringLiteral("no-such-dir/") + name;
        // The chooser returns a path whose directory does not exist. The save must report the
        // system's reason together with the path, and must not create the directory on its own.
        window_->setFileChooser([this, path](const QString&, const QString&, auto) {
            return QString::fromStdString(file(path.toUtf8().constData()));
        });
        QTest::mouseClick(control<QPushButton>(button.toUtf8().constData()), Qt::LeftButton);
        auto* status = control<QLabel>("saveStatus");
        QCOMPARE(status->property("failed").toBool(), true);
        QVERIFY2(status->text().contains(path), qPrintable(status->text()));
        QVERIFY2(status->text().contains(QStringLiteral("No such file or directory")),
                 qPrintable(status->text()));
        QVERIFY(!QFileInfo::exists(QString::fromStdString(file("no-such-dir"))));
    }

    void aFontThatCannotBeReadSaysSoAndNothingIsSaved() {
        control<QLineEdit>("fontChoice")->setText(QString::fromStdString(file("missing.fnb")));
        settle();
        QVERIFY(!window_->error().isEmpty());
        QVERIFY(control<QLabel>("message")->text().contains(QStringLiteral("missing.fnb")));
        // Set when the window asks for a file name. With no result to save, the button must fail
        // at once and not open a dialog first.
        bool asked = false;
        window_->setFileChooser([&asked](const QString&, const QString&, auto) {
            asked = true;
            return QString();
        });
        QTest::mouseClick(control<QPushButton>("saveCButton"), Qt::LeftButton);
        QVERIFY(!asked);
        QCOMPARE(control<QLabel>("saveStatus")->property("failed").toBool(), true);
    }

    void settingsAndGeometryAreRemembered() {
        control<QSpinBox>("zoom")->setValue(7);
        choose("scan", int(Scan::Pages));
        control<QLineEdit>("arrayName")->setText(QStringLiteral("menu_"));
        auto* size = control<QComboBox>("screenSize");
        size->setCurrentIndex(size->findText(QString::fromUtf8("128×32")));
        window_->resize(900, 650);
        settle();
        // The second window gets its values from what the first one has stored by the time it is
        // closed. init is not run in between, so the settings are not cleared.
        window_->close();
        openWindow();
        QCOMPARE(control<QSpinBox>("zoom")->value(), 7);
        // Just the scan was changed, so the bit order is still the default msb and the name is
        // pages-msb.
        QCOMPARE(control<QLabel>("layoutName")->text(), QStringLiteral("pages-msb"));
        QCOMPARE(control<QLineEdit>("arrayName")->text(), QStringLiteral("menu_"));
        QCOMPARE(control<QComboBox>("screenSize")->currentText(), QString::fromUtf8("128×32"));
        // This text was not typed in the test but comes from the setting made in init, so it shows
        // that closing the window keeps a value nobody changed.
        QCOMPARE(control<QPlainTextEdit>("textInput")->toPlainText(), QString::fromUtf8("中文"));
        QCOMPARE(window_->size(), QSize(900, 650));
    }
};

// The parts the window builds on, without the window.
class WorkbenchPipelineTest : public QObject {
    Q_OBJECT

  private slots:
    void renderingStopsWhenTheJobIsCancelled() {
        testing::TempDir directory;
        testing::writeFixtureFonts(directory.path());
        workbench::TextRequest request;
        request.text = "中文中文";
        request.font = directory.file("Hzk16.fnb");
        int asked = 0;
        JobCallbacks callbacks;
        // Answers no to the first question and yes to the second, so the job gets under way before
        // it is cancelled.
        callbacks.cancelled = [&asked] { return ++asked > 1; };
        Expected<workbench::TextResult> result =
            workbench::renderText(request, PatchSet(), callbacks);
        QVERIFY(!result.ok());
        QCOMPARE(QString::fromStdString(result.message()), QString::fromUtf8(kCancelled));
        // Two questions and no third: the job must stop at the first yes, although the text has
        // four characters.
        QCOMPARE(asked, 2);
    }

    // A 3x2 glyph on a 7-pixel-wide screen: two fit a line; lines are a page (8 rows) apart.
    void theScreenWrapsAndStartsLinesOnPages() {
        // A solid block makes each pixel of the cell count, so an overlap, a gap or a wrong line
        // start shows up as a wrong dot.
        workbench::WorkbenchGlyph block;
        block.character = U'A';
        block.pixels = PixelGrid(3, 2);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) block.pixels.set(x, y, true);
        }
        const PixelGrid screen = workbench::drawScreen(U"AAA\nA", {block}, 7, 20, 8);
        const auto lit = [&screen](int x, int y) { return screen.at(x, y); };
        for (int x = 0; x < 6; ++x) QVERIFY(lit(x, 0) && lit(x, 1));
        // After two glyphs the next would need columns 6 to 8, but the screen ends at column 6.
        // The glyph goes to the next line whole, and the left-over column stays dark.
        QVERIFY(!lit(6, 0));
        QVERIFY(!lit(0, 2));
        // The wrapped A starts at row 8 and the one after the line break at row 16. A line is 2
        // rows high, so each start is rounded up to the next multiple of 8.
        for (int x = 0; x < 3; ++x) QVERIFY(lit(x, 8) && lit(x, 9) && lit(x, 16) && lit(x, 17));
        QVERIFY(!lit(3, 8));
        QVERIFY(!lit(0, 7));
        // Row addressing: lines follow each other directly; the third line is cut at the bottom.
        const PixelGrid rows = workbench::drawScreen(U"AAA\nA", {block}, 7, 5, 1);
        // With a step of 1 the three lines take rows 0 and 1, 2 and 3, then 4 and 5. The screen
        // has 5 rows, so the last line shows its first row and loses the second without an error.
        QVERIFY(rows.at(0, 2) && rows.at(0, 3) && rows.at(0, 4));
        QVERIFY(!rows.at(3, 2));
    }

    // Where each pixel of a 10x3 glyph lands: rows of two bytes, the second holding columns 8, 9.
    void theByteMapFollowsTheLayout() {
        // Ten columns need two bytes a row, so row 2 starts at byte 2 * 2 = 4. bitOf is indexed by
        // y * width + x, and column 9, the second pixel of its byte, is bit 6 when the first is
        // bit 7.
        const workbench::ByteMap rows = workbench::byteMapOf(10, 3, *parseLayout("rows-msb"));
        QCOMPARE(rows.at(7, 0), 0);
        QCOMPARE(rows.at(8, 0), 1);
        QCOMPARE(rows.at(0, 2), 4);
        QCOMPARE(rows.bitOf[0], 7);
        QCOMPARE(rows.bitOf[9], 6);
        const workbench::ByteMap pages = workbench::byteMapOf(10, 3, *parseLayout("pages-lsb"));
        QCOMPARE(pages.at(0, 0), 0);
        QCOMPARE(pages.at(0, 2), 0);
        // Three rows fit one page, so a pixel's byte is its column whatever its row, and the row
        // gives the bit: the pixel in row 2 of column 0 is bit 2 of byte 0.
        QCOMPARE(pages.at(9, 1), 9);
        QCOMPARE(pages.bitOf[2 * 10 + 0], 2);
    }
};

namespace {
// These objects exist for what their construction does: each registers its test class with the
// runner during static initialisation. A new test class needs a line like these to be run.
const testing::RegisterUiTest<WorkbenchTest> registration;
const testing::RegisterUiTest<WorkbenchPipelineTest> pipelineRegistration;
}  // namespace

}  // namespace dotmold

#include "workbench_test.moc"
