/*
 * Wires settings, runs, pixel fixes, preview and output into one window. A changed setting
 * schedules a run: prepareRun copies the settings into a job, finishRun stores its outcome, and
 * showResult redraws from it. A pixel fix takes a shorter path: the stroke goes to the patch
 * editor, whose fixChanged alters the stored result and encodes it again without a run. The
 * pending members describe the job under way and the shown members the result on display, so edits
 * are keyed by what is seen, not by what the controls say by now.
 */
#include "ui/workbench/workbench_window.h"

#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "core/files.h"
#include "ui/workbench/controls.h"
#include "ui/workbench/glyph_sheet.h"
#include "ui/workbench/layout_controls.h"
#include "ui/workbench/output_pane.h"
#include "ui/workbench/patch_editor.h"
#include "ui/workbench/picture_controls.h"
#include "ui/workbench/preview_pane.h"
#include "ui/workbench/text_controls.h"

namespace dotmold::workbench {

namespace {

// The group of the workbench's settings in QSettings.
const char* const kGroup = "workbench";
constexpr int kFontListDelayMs = 400;

}  // namespace

// The order matters: the preview needs the editor's row and undo stack, and loadSettings needs the
// controls that createSettings makes. TextControls keeps a reference to chooseFile_, so a chooser
// set later reaches it as well.
WorkbenchWindow::WorkbenchWindow(std::filesystem::path applicationDirectory, QWidget* parent)
    : QWidget(parent, Qt::Window), applicationDirectory_(std::move(applicationDirectory)) {
    setObjectName(QStringLiteral("Workbench"));
    setWindowTitle(text("字模工作台"));
    // Closing then only hides the window, which suits one owned elsewhere; openWorkbench turns
    // deletion on for its own windows.
    setAttribute(Qt::WA_DeleteOnClose, false);

    runner_ = new RenderRunner(this, [this] { return prepareRun(); });
    editor_ = new PatchEditor(this, chooseFile_);
    preview_ = new PreviewPane(editor_->row(), editor_->undoStack());
    output_ = new OutputPane(chooseFile_);
    output_->show(result_, error_);

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->addWidget(createSettings());
    auto* right = new QSplitter(Qt::Vertical);
    right->addWidget(preview_);
    right->addWidget(output_);
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 2);
    splitter->addWidget(right);
    // The settings column keeps a stretch of 0, so extra width goes to the preview and output.
    splitter->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    layout->addWidget(createStatusRow());

    // Restoring comes before connecting, so the signals of the restored values don't schedule
    // runs. The one schedule() below covers them all.
    loadSettings();
    connectParts();
    resize(1000, 720);
    QSettings settings;
    // The full key names the entry that saveSettings writes as geometry inside its group. With
    // nothing stored, restoreGeometry fails and the size set above stands.
    restoreGeometry(settings.value(QStringLiteral("workbench/geometry")).toByteArray());
    runner_->schedule();
    // fontconfig's whole list takes a while: not while the window is being shown.
    QTimer::singleShot(kFontListDelayMs, text_, &TextControls::loadFontFamilies);
}

WorkbenchWindow::~WorkbenchWindow() = default;

QWidget* WorkbenchWindow::createSettings() {
    text_ = new TextControls(chooseFile_);
    picture_ = new PictureControls(chooseFile_);
    layout_ = new LayoutControls;
    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("sourceTabs"));
    // The order of the tabs is fixed: showsPicture tests for index 1, and the index is what the
    // settings remember.
    tabs_->addTab(text_, text("文字"));
    tabs_->addTab(picture_, text("图片"));

    auto* left = new QWidget;
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(tabs_);
    column->addWidget(layout_);
    column->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("settingsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(left);
    // Measured once the column is filled, since an empty one would give too small a hint. A hint
    // of 300 makes the minimum 320.
    scroll->setMinimumWidth(left->sizeHint().width() + 20);
    return scroll;
}

QWidget* WorkbenchWindow::createStatusRow() {
    auto* row = new QWidget;
    auto* status = new QHBoxLayout(row);
    status->setContentsMargins(0, 0, 0, 0);
    message_ = new QLabel;
    message_->setObjectName(QStringLiteral("message"));
    message_->setWordWrap(true);
    progress_ = new QProgressBar;
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setMaximumWidth(200);
    cancel_ = button("cancelButton", "取消");
    status->addWidget(message_, 1);
    status->addWidget(progress_);
    status->addWidget(cancel_);
    // Both stay hidden until the runner's showBusy signal brings them up.
    progress_->setVisible(false);
    cancel_->setVisible(false);
    return row;
}

void WorkbenchWindow::connectParts() {
    connect(text_, &TextControls::changed, runner_, &RenderRunner::schedule);
    connect(picture_, &PictureControls::changed, runner_, &RenderRunner::schedule);
    connect(layout_, &LayoutControls::changed, runner_, &RenderRunner::schedule);
    connect(layout_, &LayoutControls::changed, this,
            [this] { picture_->setGrey(layout_->bpp() > 1); });
    // The layout was loaded before the connection above existed, so its depth is passed on by hand
    // this once.
    picture_->setGrey(layout_->bpp() > 1);
    connect(tabs_, &QTabWidget::currentChanged, runner_, &RenderRunner::schedule);
    // Replaced patches need a run, because a job works on its own copy of the patch set. A single
    // fix is worked into the shown result by fixChanged instead.
    connect(editor_, &PatchEditor::patchesReplaced, runner_, &RenderRunner::schedule);
    connect(editor_, &PatchEditor::fixChanged, this, &WorkbenchWindow::fixChanged);
    // The glyphs don't depend on the mock screen's size, so redrawing the stored result is enough.
    connect(preview_, &PreviewPane::screenSizeChanged, this, &WorkbenchWindow::showResult);

    connect(runner_, &RenderRunner::finished, this, &WorkbenchWindow::finishRun);
    connect(runner_, &RenderRunner::showBusy, this, [this](bool busy) {
        progress_->setVisible(busy);
        cancel_->setVisible(busy);
    });
    connect(runner_, &RenderRunner::progressRange, progress_, &QProgressBar::setRange);
    connect(runner_, &RenderRunner::progress, progress_, &QProgressBar::setValue);
    connect(cancel_, &QPushButton::clicked, runner_, &RenderRunner::cancel);

    GlyphSheet* sheet = preview_->sheet();
    connect(sheet, &GlyphSheet::strokeStarted, editor_, &PatchEditor::startStroke);
    connect(sheet, &GlyphSheet::pixelPainted, this, &WorkbenchWindow::pixelPainted);
    connect(sheet, &GlyphSheet::strokeEnded, this, &WorkbenchWindow::strokeEnded);
    connect(sheet, &GlyphSheet::pointedAt, this, &WorkbenchWindow::pointedAt);
}

void WorkbenchWindow::loadSettings() {
    QSettings settings;
    settings.beginGroup(QString::fromUtf8(kGroup));
    const QString defaultFont =
        QFile::decodeName((applicationDirectory_ / kHzk16FileName).string().c_str());
    text_->load(settings, defaultFont);
    layout_->load(settings);
    preview_->load(settings);
    tabs_->setCurrentIndex(settings.value(QStringLiteral("tab"), 0).toInt());
    // Used until a patch file path has been stored: fixes.patch in the application's data
    // directory.
    const QString defaultPatch = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                                 QStringLiteral("/fixes.patch");
    editor_->open(settings.value(QStringLiteral("patchFile"), defaultPatch).toString());
}

void WorkbenchWindow::saveSettings() const {
    QSettings settings;
    settings.beginGroup(QString::fromUtf8(kGroup));
    text_->save(settings);
    layout_->save(settings);
    preview_->save(settings);
    settings.setValue(QStringLiteral("tab"), tabs_->currentIndex());
    settings.setValue(QStringLiteral("patchFile"), editor_->path());
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
}

// The one place where settings are saved, while the child widgets still exist. A window destroyed
// without being closed leaves the stored settings as they were.
void WorkbenchWindow::closeEvent(QCloseEvent* event) {
    saveSettings();
    QWidget::closeEvent(event);
}

void WorkbenchWindow::start(const WorkbenchStart& start) {
    text_->setText(start.text);
    text_->setFont(start.font);
    text_->setSize(start.size);
    // The first window's glyphs are one bit a pixel.
    layout_->showBpp(1);
    layout_->showLayout(start.layout);
    // Asked for outright, since a control given the value it already has may signal nothing.
    runner_->schedule();
}

QUndoStack* WorkbenchWindow::undoStack() const { return editor_->undoStack(); }
const PatchSet& WorkbenchWindow::patches() const { return editor_->patches(); }

// A snapshot of the text tab and the layout controls, independent of later edits. It is also
// filled while the picture tab is open.
TextRequest WorkbenchWindow::request() const {
    TextRequest request;
    request.text = toStd(text_->text());
    request.font = text_->font();
    request.size = text_->size();
    request.layout = layout_->layout();
    request.proportional = text_->proportional();
    request.offsetX = text_->offsetX();
    request.offsetY = text_->offsetY();
    request.halfwidth = text_->halfwidth();
    request.overflow = text_->overflow();
    request.style = layout_->style();
    request.format = layout_->format();
    request.name = layout_->arrayName();
    request.bpp = layout_->bpp();
    return request;
}

// The picture tab gives the base, and the layout controls shared by both tabs overwrite layout,
// style, name and depth.
PictureRequest WorkbenchWindow::pictureRequest() const {
    PictureRequest request = picture_->request();
    request.layout = layout_->layout();
    request.style = layout_->style();
    request.name = layout_->arrayName();
    request.bpp = layout_->bpp();
    return request;
}

bool WorkbenchWindow::showsPicture() const { return tabs_->currentIndex() == 1; }

bool WorkbenchWindow::isBusy() const { return runner_->isBusy(); }

// Reads the widgets now and returns a job that holds only copies, so the job itself touches no
// widget and later edits don't alter it.
Work WorkbenchWindow::prepareRun() {
    // Taken for pictures too: showResult reads the depth and layout from it whichever tab was
    // rendered.
    pendingRequest_ = request();
    pendingPicture_ = showsPicture();
    // The message says in Chinese what failed; the detail names the file.
    const auto report = [](Expected<TextResult> rendered, const char* failed) {
        JobOutput output;
        if (rendered) {
            output.result = std::move(rendered.value());
        } else if (rendered.message() == kCancelled) {
            // Cancelling arrives as an error with a fixed message; the flag lets finishRun keep
            // the old result instead of showing a failure.
            output.cancelled = true;
        } else {
            output.error = failed + rendered.message();
        }
        return output;
    };
    // With no picture chosen, the hint travels as a job's error, so it reaches the message line
    // through finishRun like other outcomes.
    if (pendingPicture_ && !picture_->hasFile()) {
        return [](const JobCallbacks&) {
            JobOutput output;
            output.error = "打开一张图片（PNG、BMP、JPEG、GIF）";
            return output;
        };
    }
    if (pendingPicture_) {
        // renderPicture is given no callbacks, so a picture job reports no progress through them.
        return [job = pictureRequest(), report](const JobCallbacks&) {
            return report(renderPicture(job), "无法读取图片：");
        };
    }
    // The patch set is copied in, so a fix made during the run doesn't change it under the job.
    return [job = pendingRequest_, patches = editor_->patches(),
            report](const JobCallbacks& callbacks) {
        return report(renderText(job, patches, callbacks), "无法生成字模：");
    };
}

void WorkbenchWindow::finishRun(const JobOutput& output) {
    // The result and the shown request are left alone together, so they still match. resultReady
    // is emitted all the same, for whoever waits for the run to end.
    if (output.cancelled) {
        message_->setText(text("已取消；改动设置即重新生成。"));
        emit resultReady();
        return;
    }
    // Moved over only now, on failure too: until this point the display still belonged to the
    // previous request.
    shownRequest_ = pendingRequest_;
    shownPicture_ = pendingPicture_;
    if (output.result) {
        result_ = *output.result;
        error_.clear();
    } else {
        // Emptied so that glyphs of an earlier run don't stand beside the new error.
        result_ = TextResult();
        error_ = fromStd(output.error);
    }
    showResult();
    emit resultReady();
}

// Redraws everything from result_, error_ and the shown members. It runs after a job, after a fix
// and when the mock screen changes size, so it must not rely on a run having just ended.
void WorkbenchWindow::showResult() {
    GlyphSheet* sheet = preview_->sheet();
    preview_->showGlyphs(result_.glyphs, result_.byteMaps);
    // A fix is a whole cell, so proportional glyphs (trimmed) are not edited;
    // nor grey ones, since a fix only lights or clears pixels.
    sheet->setEditable(!shownPicture_ && !shownRequest_.font.empty() &&
                       !shownRequest_.proportional && shownRequest_.bpp == 1);
    const QSize screen = preview_->screenSize();
    // A picture is one glyph of character 0, drawn at the top left.
    const std::u32string screenText =
        shownPicture_ ? std::u32string(1, U'\0') : text_->text().toStdU32String();
    const int pageHeight = layout_->pageHeight(shownRequest_.layout);
    // More than one bit a pixel needs the grey drawing, which also takes the depth.
    if (shownRequest_.bpp > 1) {
        preview_->showGreyScreen(drawGreyScreen(screenText, result_.glyphs, screen.width(),
                                                screen.height(), pageHeight, shownRequest_.bpp));
    } else {
        preview_->showScreen(
            drawScreen(screenText, result_.glyphs, screen.width(), screen.height(), pageHeight));
    }
    output_->show(result_, error_);
    // The error alone; else what the job made, then its notes.
    QString shown = error_;
    if (shown.isEmpty()) {
        shown = shownPicture_ ? text("图片共 %1 字节").arg(result_.image.size())
                              : fromStd(byteSummary(result_, shownRequest_.format));
        // Each warning gets a line of its own below the summary.
        for (const std::string& warning : result_.warnings) {
            shown += QStringLiteral("\n") + fromStd(warning);
        }
    }
    message_->setText(shown);
    // The byte under the pointer after an edit of its pixel.
    showPointed();
}

// The sheet has already drawn the pixel by now. When the editor refuses it, the opposite value
// puts it back: a refused lit pixel is cleared again.
void WorkbenchWindow::pixelPainted(int glyph, int x, int y, bool on) {
    if (glyph < 0 || glyph >= static_cast<int>(result_.glyphs.size())) return;
    const PixelGrid& pixels = result_.glyphs[static_cast<std::size_t>(glyph)].pixels;
    // A stroke stays in the glyph it began in.
    if (!editor_->paint(glyph, pixels, x, y, on)) preview_->sheet()->setPixel(glyph, x, y, !on);
}

// The key comes from the shown request, because the stroke was drawn on those glyphs even if
// another font has been typed since. A stroke without a valid glyph is dropped.
void WorkbenchWindow::strokeEnded() {
    const int glyph = editor_->strokeGlyph();
    if (glyph < 0 || glyph >= static_cast<int>(result_.glyphs.size())) return;
    const WorkbenchGlyph& shown = result_.glyphs[static_cast<std::size_t>(glyph)];
    editor_->endStroke(patchKey(shownRequest_, shown.character), shown.patched);
}

// Works on the first glyph of the character; a character not in the result is ignored. The edit
// goes through the editor like a pointer stroke, not straight into result_.
void WorkbenchWindow::editPixels(char32_t character, const std::vector<std::pair<int, int>>& pixels,
                                 bool on) {
    for (const WorkbenchGlyph& glyph : result_.glyphs) {
        if (glyph.character != character) continue;
        PixelGrid after = glyph.pixels;
        for (const auto& [x, y] : pixels) after.set(x, y, on);
        // Pixels that already have the value leave the glyph equal, and no empty step lands on the
        // undo stack.
        if (after == glyph.pixels) return;
        // The old pixels and the old patched flag go along with the new pixels, so both states are
        // known to the editor.
        editor_->edit(patchKey(shownRequest_, character), glyph.pixels, glyph.patched,
                      std::move(after));
        return;
    }
}

void WorkbenchWindow::fixChanged(const PatchKey& key, const PixelGrid& pixels, bool patched) {
    // Grey glyphs take no fixes (an undo can still change one): drawn again,
    // for the note on the fixes they leave out.
    if (!shownPicture_ && shownRequest_.bpp > 1) {
        runner_->schedule();
        return;
    }
    // An undo can touch a fix for another font or size, say 24x24 while 16x16 is shown. The
    // display stays, and a later text run takes the fix from the patch set.
    if (shownPicture_ || key.font != shownRequest_.font || key.width != shownRequest_.size.width ||
        key.height != shownRequest_.size.height) {
        return;
    }
    // No break after a match: each glyph with this character gets the fix.
    for (WorkbenchGlyph& glyph : result_.glyphs) {
        if (glyph.character != key.character) continue;
        glyph.pixels = pixels;
        glyph.patched = patched;
    }
    // The bytes still describe the old pixels, so they are encoded again here. A failure goes to
    // error_, which showResult shows in place of the summary.
    if (Status encoded = encodeGlyphs(shownRequest_, editor_->patches(), result_); !encoded.ok()) {
        error_ = fromStd(encoded.message());
    }
    showResult();
}

// Only the pixel is remembered, as showPointed looks its byte up afresh. A negative byte means
// there is none, and glyph -1 then clears the display.
void WorkbenchWindow::pointedAt(int glyph, int byte, int x, int y) {
    pointed_ = Pointed{glyph, x, y};
    if (byte < 0) pointed_.glyph = -1;
    showPointed();
}

void WorkbenchWindow::showPointed() {
    const auto [glyph, x, y] = pointed_;
    // A new result may have fewer glyphs than when the pointer last moved: glyph 4 of a result
    // that now has 3 shows nothing.
    if (glyph < 0 || glyph >= static_cast<int>(result_.glyphs.size())) {
        preview_->showPointed(nullptr, -1, x, y);
        return;
    }
    const WorkbenchGlyph& shown = result_.glyphs[static_cast<std::size_t>(glyph)];
    const ByteMap* map = byteMapFor(result_.byteMaps, shown.pixels.width(), shown.pixels.height());
    // The glyph may also have become smaller under a resting pointer, so the pixel is checked
    // before its byte or level is read.
    const bool inside = x >= 0 && y >= 0 && x < shown.pixels.width() && y < shown.pixels.height();
    // Glyphs without grey levels pass no level at all, which differs from a level of 0.
    const std::optional<int> level =
        inside && !shown.levels.empty() ? std::optional<int>(shown.levelAt(x, y)) : std::nullopt;
    // A byte of -1 stands for none, either because no map fits the glyph's size or because the
    // pixel lies outside it.
    preview_->showPointed(&shown.bytes, map && inside ? map->at(x, y) : -1, x, y, level);
}

}  // namespace dotmold::workbench
