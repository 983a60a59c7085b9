/*
 * Lays out the glyph sheet, its zoom and undo tools, the patch row and the mock screen, and keeps
 * the zoom in step with the pane. The zoom has two sources: the spin box, which ends fitting when
 * changed by hand, and refit(), which computes it from the viewport while fitting is ticked.
 * refit() runs on new glyphs, on a resize of the viewport and when the box is toggled. Undo and
 * redo go straight to the stack passed in.
 */
#include "ui/workbench/preview_pane.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSettings>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QUndoStack>
#include <QVBoxLayout>

#include "ui/workbench/controls.h"
#include "ui/workbench/glyph_sheet.h"
#include "ui/workbench/mock_screen.h"

namespace dotmold::workbench {

namespace {

struct ScreenSize {
    int width;
    int height;
};
// The first entry is also the fallback of load() when the saved size is not in the list.
constexpr ScreenSize kScreens[] = {{128, 64},  {128, 32}, {132, 64}, {84, 48},
                                   {128, 128}, {64, 48},  {96, 16},  {240, 128}};

}  // namespace

PreviewPane::PreviewPane(QWidget* patchRow, QUndoStack* undo) {
    auto* layout = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    zoom_ = spinBox("zoom", 2, 40, 12);
    zoom_->setSuffix(text(" 倍"));
    auto* undoButton = button("undoButton", "撤销");
    auto* redoButton = button("redoButton", "重做");
    // Both start disabled because the stack signals only changes of canUndo and canRedo, so an
    // empty stack would never switch them off.
    undoButton->setEnabled(false);
    redoButton->setEnabled(false);
    pointed_ = new QLabel;
    pointed_->setObjectName(QStringLiteral("byteUnderPointer"));
    pointed_->setMinimumWidth(150);
    tools->addWidget(new QLabel(text("放大：")));
    tools->addWidget(zoom_);
    fit_ = new QCheckBox(text("适应窗口"));
    fit_->setObjectName(QStringLiteral("fitZoom"));
    fit_->setChecked(true);
    tools->addWidget(fit_);
    tools->addWidget(undoButton);
    tools->addWidget(redoButton);
    tools->addWidget(pointed_, 1);
    layout->addLayout(tools);

    sheet_ = new GlyphSheet;
    sheet_->setObjectName(QStringLiteral("glyphPreview"));
    scroll_ = new QScrollArea;
    scroll_->setObjectName(QStringLiteral("previewScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setWidget(sheet_);
    scroll_->setMinimumHeight(200);
    // The viewport is watched rather than the pane because its size is the room the sheet really
    // has, and it can change while the pane's does not.
    scroll_->viewport()->installEventFilter(this);
    layout->addWidget(scroll_, 1);
    // The layout makes the row a child of this pane, which from then on deletes it.
    layout->addWidget(patchRow);

    auto* screenRow = new QHBoxLayout;
    screenSize_ = new QComboBox;
    screenSize_->setObjectName(QStringLiteral("screenSize"));
    for (const ScreenSize& size : kScreens) {
        // The size is stored as item data for screenSize(), while the text, such as 128×64, is
        // what save() and load() use.
        screenSize_->addItem(QStringLiteral("%1×%2").arg(size.width).arg(size.height),
                             QSize(size.width, size.height));
    }
    screenRow->addWidget(new QLabel(text("模拟屏幕：")));
    screenRow->addWidget(screenSize_);
    screenRow->addStretch();
    layout->addLayout(screenRow);
    screen_ = new MockScreen;
    screen_->setObjectName(QStringLiteral("mockScreen"));
    layout->addWidget(screen_);

    // A zoom chosen by hand ends fitting.
    connect(zoom_, &QSpinBox::valueChanged, this, [this](int zoom) {
        // Unticking comes first. It calls refit() through toggled, which returns at once as the
        // box is now off, and the chosen zoom is then set undisturbed.
        fit_->setChecked(false);
        sheet_->setZoom(zoom);
    });
    connect(fit_, &QCheckBox::toggled, this, &PreviewPane::refit);
    connect(screenSize_, &QComboBox::currentIndexChanged, this, &PreviewPane::screenSizeChanged);
    connect(undoButton, &QPushButton::clicked, undo, &QUndoStack::undo);
    connect(redoButton, &QPushButton::clicked, undo, &QUndoStack::redo);
    connect(undo, &QUndoStack::canUndoChanged, undoButton, &QPushButton::setEnabled);
    connect(undo, &QUndoStack::canRedoChanged, redoButton, &QPushButton::setEnabled);
    QAction* undoAction = undo->createUndoAction(this);
    undoAction->setShortcut(QKeySequence::Undo);
    QAction* redoAction = undo->createRedoAction(this);
    redoAction->setShortcut(QKeySequence::Redo);
    // An action's shortcut works only once the action belongs to a widget; no menu holds these
    // two, so the pane does.
    addAction(undoAction);
    addAction(redoAction);
}

void PreviewPane::showGlyphs(const std::vector<WorkbenchGlyph>& glyphs,
                             const std::vector<ByteMap>& bytes) {
    sheet_->setGlyphs(glyphs, bytes);
    refit();
}

void PreviewPane::refit() {
    if (!fit_->isChecked()) return;
    const int zoom = sheet_->zoomToFit(scroll_->viewport()->size());
    // Without the blocker a fitted zoom would count as one chosen by hand: going from 12 to 7
    // would emit valueChanged and untick the box. As the signal is held back, the sheet is given
    // the zoom directly below.
    const QSignalBlocker blocker(zoom_);
    zoom_->setValue(zoom);
    sheet_->setZoom(zoom);
}

bool PreviewPane::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize) refit();
    // The resize is only observed; passing it on lets the scroll area handle it as usual.
    return QWidget::eventFilter(watched, event);
}

QSize PreviewPane::screenSize() const { return screenSize_->currentData().toSize(); }

void PreviewPane::showScreen(const PixelGrid& screen) { screen_->setScreen(screen); }

void PreviewPane::showGreyScreen(const GreyScreen& screen) { screen_->setGreyScreen(screen); }

void PreviewPane::showPointed(const std::vector<std::uint8_t>* bytes, int byte, int x, int y,
                              std::optional<int> level) {
    // No bytes or a negative index means the pointer is on no byte, so the text is cleared.
    if (!bytes || byte < 0) {
        pointed_->clear();
        return;
    }
    if (static_cast<std::size_t>(byte) >= bytes->size()) return;
    if (level) {
        // The value is written as two hexadecimal digits padded with zero, so a byte of 10 reads
        // 0x0a.
        pointed_->setText(
            text("第 %1 字节 = 0x%2（列 %3，行 %4，灰度 %5）")
                .arg(byte)
                .arg((*bytes)[static_cast<std::size_t>(byte)], 2, 16, QLatin1Char('0'))
                .arg(x)
                .arg(y)
                .arg(*level));
        return;
    }
    pointed_->setText(text("第 %1 字节 = 0x%2（列 %3，行 %4）")
                          .arg(byte)
                          .arg((*bytes)[static_cast<std::size_t>(byte)], 2, 16, QLatin1Char('0'))
                          .arg(x)
                          .arg(y));
}

void PreviewPane::load(const QSettings& settings) {
    // findText() gives -1 for a missing or unknown size, and max() turns that into the first
    // entry.
    screenSize_->setCurrentIndex(
        std::max(0, screenSize_->findText(settings.value(QStringLiteral("screen")).toString())));
    zoom_->setValue(settings.value(QStringLiteral("zoom"), 12).toInt());
    // Needed because setValue() emits nothing when the saved zoom equals the current one, and the
    // sheet would then not be told.
    sheet_->setZoom(zoom_->value());
    // Has to come last: a changed zoom above unticks the box. With a saved zoom of 20 and fitting
    // on, the box goes off, then on again here, and that toggle refits.
    fit_->setChecked(settings.value(QStringLiteral("fitZoom"), true).toBool());
}

void PreviewPane::save(QSettings& settings) const {
    settings.setValue(QStringLiteral("screen"), screenSize_->currentText());
    settings.setValue(QStringLiteral("zoom"), zoom_->value());
    settings.setValue(QStringLiteral("fitZoom"), fit_->isChecked());
}

}  // namespace dotmold::workbench
