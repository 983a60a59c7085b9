/*
 * Shared support for the window tests: the registry of test classes, the glyphs and font files the
 * windows load, input-method typing and a runner for the command-line program. Test files fill the
 * registry during static initialisation and main walks it afterwards.
 */
#include "ui_fixture.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QObject>
#include <QProcess>
#include <QtTest>

namespace dotmold::testing {

// A local static is built on first call, so registrations in other source files work whatever the
// order of static initialisation.
std::vector<TestFactory>& uiTests() {
    static std::vector<TestFactory> tests;
    return tests;
}

Drawing zhongDrawing() {
    return {
        "................",  //
        "........#.......",  //
        "........#.......",  //
        "..###########...",  //
        "..#.....#...#...",  //
        "..#.....#...#...",  //
        "..#.....#...#...",  //
        "..###########...",  //
        "........#.......",  //
        "........#.......",  //
        "........#.......",  //
        "........#.......",  //
        "........#.......",  //
        "........#.......",  //
        "........#.......",  //
        "................",  //
    };
}

Drawing wenDrawing() {
    return {
        "................",  //
        ".......#........",  //
        "........#.......",  //
        ".##############.",  //
        "...#.......#....",  //
        "....#.....#.....",  //
        ".....#...#......",  //
        "......#.#.......",  //
        ".......#........",  //
        "......#.#.......",  //
        ".....#...#......",  //
        "...##.....##....",  //
        ".##.........###.",  //
        "................",  //
        "................",  //
        "................",  //
    };
}

namespace {

// Glyph slots: (zone - 1) * 94 + (position - 1) of the GB2312 code.
constexpr int kZhongSlot = (0xD6 - 0xA1) * 94 + (0xD0 - 0xA1);
// Both code bytes count from 0xA1, so 0xCEC4 gives 45 * 94 + 35 = 4265, and 0xD6D0 above gives 53
// * 94 + 47 = 5029.
constexpr int kWenSlot = (0xCE - 0xA1) * 94 + (0xC4 - 0xA1);

// Sets every seventh byte to a value from 0x81 to 0xBD, the rest staying zero: byte 0 is 0x81,
// byte 7 is 0x88 and byte 63 is 0x83, as 63 % 61 is 2.
Bytes smallFont(std::size_t size) {
    Bytes bytes(size, 0);
    for (std::size_t i = 0; i < size; i += 7) bytes[i] = static_cast<std::uint8_t>(0x81 + i % 61);
    return bytes;
}

}  // namespace

void writeFixtureFonts(const std::filesystem::path& directory) {
    writeHzk16(directory, {{kZhongSlot, rowScanBytes(zhongDrawing())},
                           {kWenSlot, rowScanBytes(wenDrawing())}});
    // The sizes are whole numbers of glyphs: 77 * 16, 96 * 12 and 96 * 16 bytes.
    writeFile((directory / "My_asc.fnb").string(), smallFont(1'232));
    writeFile((directory / "ascii_8x12.fnb").string(), smallFont(1'152));
    writeFile((directory / "GBASCII_8x16.fnb").string(), smallFont(1'536));
}

// sendEvent delivers at once, so the text has been handled on return and the event can live on the
// stack.
void typeText(QWidget* widget, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

QByteArray runCli(const QStringList& arguments, int* exitCode) {
    const QString cli = qEnvironmentVariable("DOTMOLD_CLI");
    if (cli.isEmpty()) qFatal("DOTMOLD_CLI is not set");
    QProcess process;
    process.start(cli, arguments);
    // Also false when the program could not be started. qFatal ends the whole test executable, not
    // just the calling test.
    if (!process.waitForFinished(60'000)) qFatal("dotmold-cli did not finish");
    if (exitCode) *exitCode = process.exitCode();
    return process.readAllStandardOutput();
}

}  // namespace dotmold::testing
