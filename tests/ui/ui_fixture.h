#pragma once

#include <QByteArray>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/fixture_fonts.h"

class QObject;
class QWidget;
class QString;

namespace dotmold::testing {

// The Qt Test classes of this executable, each run by the test main.
using TestFactory = std::function<std::unique_ptr<QObject>()>;
std::vector<TestFactory>& uiTests();

template <typename Test>
struct RegisterUiTest {
    RegisterUiTest() {
        uiTests().push_back([] { return std::make_unique<Test>(); });
    }
};

// The glyphs of the fixture font, drawn by hand.
Drawing zhongDrawing();  // 中
Drawing wenDrawing();    // 文

// An application directory with all four font files: an Hzk16 file holding
// 中 and 文, and the three small fonts with a few set pixels.
void writeFixtureFonts(const std::filesystem::path& directory);

// Types a text into a widget as an input method commits it (the way Chinese
// characters reach a text box).
void typeText(QWidget* widget, const QString& text);

// Runs dotmold-cli (path in DOTMOLD_CLI) and returns its standard output.
QByteArray runCli(const QStringList& arguments, int* exitCode = nullptr);

}  // namespace dotmold::testing
