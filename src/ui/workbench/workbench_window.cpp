#include "ui/workbench/workbench_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QFrame>
#include <QFutureWatcher>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QShortcut>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <span>

#include "core/files.h"
#include "engine/displays.h"
#include "ui/workbench/font_families.h"
#include "ui/workbench/glyph_sheet.h"
#include "ui/workbench/mock_screen.h"
#include "ui/workbench/picture_pipeline.h"

namespace dotmold::workbench {

namespace {

QString text(const char* utf8) { return QString::fromUtf8(utf8); }
QString fromStd(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}
std::string toStd(const QString& text) { return text.toUtf8().toStdString(); }

// The group of the workbench's settings in QSettings.
const char* const kGroup = "workbench";
constexpr int kRenderDelayMs = 60;
constexpr int kShowBusyAfterMs = 250;
constexpr int kFontListDelayMs = 400;

struct ScreenSize {
    int width;
    int height;
};
constexpr ScreenSize kScreens[] = {{128, 64},  {128, 32}, {132, 64}, {84, 48},
                                   {128, 128}, {64, 48},  {96, 16},  {240, 128}};

QComboBox* comboBox(const char* name, std::initializer_list<std::pair<const char*, int>> items) {
    auto* box = new QComboBox;
    box->setObjectName(text(name));
    for (const auto& [label, value] : items) box->addItem(text(label), value);
    return box;
}

QSpinBox* spinBox(const char* name, int minimum, int maximum, int value) {
    auto* box = new QSpinBox;
    box->setObjectName(text(name));
    box->setRange(minimum, maximum);
    box->setValue(value);
    return box;
}

QPushButton* button(const char* name, const char* caption) {
    auto* made = new QPushButton(text(caption));
    made->setObjectName(text(name));
    return made;
}

void selectData(QComboBox* box, int value) {
    const int index = box->findData(value);
    if (index >= 0) box->setCurrentIndex(index);
}

// The first window's line breaks are CR LF; the output pane shows plain lines.
QString shownText(const std::string& source) {
    QString shown = fromStd(source);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

}  // namespace

// One stroke of pixel edits on one glyph: its fix before and after.
class WorkbenchWindow::PixelStroke : public QUndoCommand {
  public:
    PixelStroke(WorkbenchWindow& window, PatchKey key, PixelGrid before, bool wasPatched,
                PixelGrid after)
        : QUndoCommand(QString::fromUtf8("修改像素")),
          window_(window),
          key_(std::move(key)),
          before_(std::move(before)),
          wasPatched_(wasPatched),
          after_(std::move(after)) {}

    void redo() override {
        window_.patches_.put(key_, after_);
        window_.fixesChanged(key_, after_, true);
    }
    void undo() override {
        if (wasPatched_) {
            window_.patches_.put(key_, before_);
        } else {
            window_.patches_.erase(key_);
        }
        window_.fixesChanged(key_, before_, wasPatched_);
    }

  private:
    WorkbenchWindow& window_;
    PatchKey key_;
    PixelGrid before_;
    bool wasPatched_;
    PixelGrid after_;
};

WorkbenchWindow::WorkbenchWindow(std::filesystem::path applicationDirectory, QWidget* parent)
    : QWidget(parent, Qt::Window), applicationDirectory_(std::move(applicationDirectory)) {
    setObjectName(QStringLiteral("Workbench"));
    setWindowTitle(text("字模工作台"));
    setAttribute(Qt::WA_DeleteOnClose, false);

    renderTimer_ = new QTimer(this);
    renderTimer_->setSingleShot(true);
    renderTimer_->setInterval(kRenderDelayMs);
    busyTimer_ = new QTimer(this);
    busyTimer_->setSingleShot(true);
    busyTimer_->setInterval(kShowBusyAfterMs);
    watcher_ = new QFutureWatcher<JobOutput>(this);
    undo_ = new QUndoStack(this);

    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("sourceTabs"));
    tabs_->addTab(createTextTab(), text("文字"));
    tabs_->addTab(createPictureTab(), text("图片"));

    auto* splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName(QStringLiteral("splitter"));
    auto* left = new QWidget;
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->addWidget(tabs_);
    leftColumn->addWidget(createLayoutGroup());
    leftColumn->addStretch();
    auto* leftScroll = new QScrollArea;
    leftScroll->setObjectName(QStringLiteral("settingsScroll"));
    leftScroll->setWidgetResizable(true);
    leftScroll->setFrameShape(QFrame::NoFrame);
    leftScroll->setWidget(left);
    leftScroll->setMinimumWidth(left->sizeHint().width() + 20);
    splitter->addWidget(leftScroll);
    auto* right = new QSplitter(Qt::Vertical);
    right->addWidget(createPreview());
    right->addWidget(createOutput());
    right->setStretchFactor(0, 3);
    right->setStretchFactor(1, 2);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter);
    auto* status = new QHBoxLayout;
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
    layout->addLayout(status);
    showBusy(false);

    loadSettings();
    connectControls();
    resize(1000, 720);
    QSettings settings;
    restoreGeometry(settings.value(QStringLiteral("workbench/geometry")).toByteArray());
    scheduleRender();
    // fontconfig's whole list takes a while: not while the window is being shown.
    QTimer::singleShot(kFontListDelayMs, this, &WorkbenchWindow::loadFontFamilies);
}

WorkbenchWindow::~WorkbenchWindow() {
    watcher_->cancel();
    watcher_->waitForFinished();
}

QWidget* WorkbenchWindow::createTextTab() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* form = new QFormLayout;
    column->addLayout(form);
    column->addStretch();

    textInput_ = new QPlainTextEdit;
    textInput_->setObjectName(QStringLiteral("textInput"));
    textInput_->setMaximumHeight(56);
    form->addRow(text("文字："), textInput_);

    fontFilter_ = new QLineEdit;
    fontFilter_->setObjectName(QStringLiteral("fontFilter"));
    fontFilter_->setPlaceholderText(text("筛选已安装的字体…"));
    fontList_ = new QListWidget;
    fontList_->setObjectName(QStringLiteral("fontList"));
    fontList_->setMaximumHeight(110);
    fontChoice_ = new QLineEdit;
    fontChoice_->setObjectName(QStringLiteral("fontChoice"));
    fontChoice_->setToolTip(text("fontconfig 字体名或字体文件（与 dotmold-cli --font 相同）"));
    auto* fontFile = button("fontFileButton", "文件…");
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(fontChoice_, 1);
    fontRow->addWidget(fontFile);
    auto* fontBox = new QVBoxLayout;
    fontBox->addLayout(fontRow);
    fontBox->addWidget(fontFilter_);
    fontBox->addWidget(fontList_);
    form->addRow(text("字体："), fontBox);
    connect(fontFile, &QPushButton::clicked, this, [this] {
        const QString path = chooseFile(text("选择字体文件"),
                                        text("字体 (*.ttf *.otf *.ttc *.pcf *.pcf.gz *.bdf "
                                             "*.fnb *.hzk);;所有文件 (*)"),
                                        FileMode::Open);
        if (!path.isEmpty()) fontChoice_->setText(path);
    });

    cellWidth_ = spinBox("cellWidth", kMinCellWidth, kMaxGlyphSide, 16);
    cellHeight_ = spinBox("cellHeight", kMinCellHeight, kMaxGlyphSide, 16);
    auto* size = new QHBoxLayout;
    size->addWidget(cellWidth_);
    size->addWidget(new QLabel(QStringLiteral("×")));
    size->addWidget(cellHeight_);
    size->addStretch();
    form->addRow(text("尺寸："), size);

    proportional_ = new QCheckBox(text("比例宽度（按墨迹裁切）"));
    proportional_->setObjectName(QStringLiteral("proportional"));
    form->addRow(QString(), proportional_);
    return page;
}

QWidget* WorkbenchWindow::createLayoutGroup() {
    auto* group = new QGroupBox(text("布局与输出"));
    auto* form = new QFormLayout(group);
    display_ = new QComboBox;
    display_->setObjectName(QStringLiteral("displayPreset"));
    display_->addItem(text("自定义"), -1);
    const auto presets = displayPresets();
    for (std::size_t i = 0; i < presets.size(); ++i) {
        display_->addItem(fromStd(std::string(presets[i].name)), static_cast<int>(i));
        display_->setItemData(display_->count() - 1, fromStd(std::string(presets[i].why)),
                              Qt::ToolTipRole);
    }
    form->addRow(text("显示屏："), display_);

    scan_ = comboBox("scan", {{"逐行", int(Scan::Rows)},
                              {"逐列", int(Scan::Columns)},
                              {"列行（8 行一页，纵向）", int(Scan::Pages)},
                              {"行列（8 列一组）", int(Scan::Groups)}});
    bitOrder_ = comboBox("bitOrder", {{"顺向（高位在前）", int(BitOrder::MsbFirst)},
                                      {"逆向（低位在前）", int(BitOrder::LsbFirst)}});
    polarity_ = comboBox("polarity", {{"阴码（亮点为 1）", int(Polarity::LitIsOne)},
                                      {"阳码（亮点为 0）", int(Polarity::LitIsZero)}});
    word_ = comboBox("word", {{"8 位", 8},
                              {"16 位大端", 16},
                              {"16 位小端", -16},
                              {"32 位大端", 32},
                              {"32 位小端", -32}});
    rotation_ = comboBox("rotation", {{"0°", int(Rotation::None)},
                                      {"90°", int(Rotation::Quarter)},
                                      {"180°", int(Rotation::Half)},
                                      {"270°", int(Rotation::ThreeQuarters)}});
    mirror_ = new QCheckBox(text("左右镜像"));
    mirror_->setObjectName(QStringLiteral("mirror"));
    layoutName_ = new QLabel;
    layoutName_->setObjectName(QStringLiteral("layoutName"));
    layoutName_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(text("扫描："), scan_);
    form->addRow(text("位序："), bitOrder_);
    form->addRow(text("极性："), polarity_);
    form->addRow(text("字长："), word_);
    form->addRow(text("旋转："), rotation_);
    form->addRow(QString(), mirror_);
    form->addRow(text("布局："), layoutName_);

    style_ = new QComboBox;
    style_->setObjectName(QStringLiteral("style"));
    for (output::Style style :
         {output::Style::Keil, output::Style::Sdcc, output::Style::C, output::Style::Arduino,
          output::Style::A51, output::Style::Python}) {
        style_->addItem(fromStd(std::string(output::styleName(style))), int(style));
    }
    form->addRow(text("输出风格："), style_);
    arrayName_ = new QLineEdit;
    arrayName_->setObjectName(QStringLiteral("arrayName"));
    arrayName_->setPlaceholderText(text("数组名前缀（keil 之外）"));
    arrayName_->setEnabled(false);
    form->addRow(text("名称："), arrayName_);
    return group;
}

QWidget* WorkbenchWindow::createPictureTab() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    auto* open = button("openPicture", "打开图片…");
    pictureFile_ = new QLabel;
    pictureFile_->setObjectName(QStringLiteral("pictureFile"));
    pictureFile_->setWordWrap(true);
    form->addRow(open, pictureFile_);
    canvasWidth_ = spinBox("canvasWidth", 1, 512, 128);
    canvasHeight_ = spinBox("canvasHeight", 1, 512, 64);
    auto* size = new QHBoxLayout;
    size->addWidget(canvasWidth_);
    size->addWidget(new QLabel(QStringLiteral("×")));
    size->addWidget(canvasHeight_);
    size->addStretch();
    form->addRow(text("画布："), size);
    fit_ = comboBox("fit", {{"适应（contain）", int(Fit::Contain)},
                            {"填满（cover）", int(Fit::Cover)},
                            {"拉伸（stretch）", int(Fit::Stretch)},
                            {"原大（none）", int(Fit::None)}});
    form->addRow(text("缩放："), fit_);
    threshold_ = new QSlider(Qt::Horizontal);
    threshold_->setObjectName(QStringLiteral("threshold"));
    threshold_->setRange(0, 255);
    threshold_->setValue(128);
    auto* thresholdValue = new QLabel(QStringLiteral("128"));
    connect(threshold_, &QSlider::valueChanged, thresholdValue,
            [thresholdValue](int value) { thresholdValue->setNum(value); });
    auto* thresholdRow = new QHBoxLayout;
    thresholdRow->addWidget(threshold_, 1);
    thresholdRow->addWidget(thresholdValue);
    form->addRow(text("阈值："), thresholdRow);
    dither_ = comboBox("dither", {{"无", int(Dither::None)},
                                  {"Floyd-Steinberg", int(Dither::FloydSteinberg)},
                                  {"Atkinson", int(Dither::Atkinson)},
                                  {"Bayer 4×4", int(Dither::Bayer4)},
                                  {"Bayer 8×8", int(Dither::Bayer8)}});
    form->addRow(text("抖动："), dither_);
    invert_ = new QCheckBox(text("反色"));
    invert_->setObjectName(QStringLiteral("invert"));
    form->addRow(QString(), invert_);
    pictureRotation_ =
        comboBox("pictureRotation", {{"0°", 0}, {"90°", 90}, {"180°", 180}, {"270°", 270}});
    form->addRow(text("旋转图片："), pictureRotation_);
    connect(open, &QPushButton::clicked, this, [this] {
        const QString path =
            chooseFile(text("打开图片"),
                       text("图片 (*.png *.bmp *.jpg *.jpeg *.gif);;所有文件 (*)"), FileMode::Open);
        if (!path.isEmpty()) pictureFile_->setText(path);
        scheduleRender();
    });
    return page;
}

QWidget* WorkbenchWindow::createPreview() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* tools = new QHBoxLayout;
    zoom_ = spinBox("zoom", 2, 40, 12);
    zoom_->setSuffix(text(" 倍"));
    undoButton_ = button("undoButton", "撤销");
    redoButton_ = button("redoButton", "重做");
    undoButton_->setEnabled(false);
    redoButton_->setEnabled(false);
    pointed_ = new QLabel;
    pointed_->setObjectName(QStringLiteral("byteUnderPointer"));
    pointed_->setMinimumWidth(220);
    tools->addWidget(new QLabel(text("放大：")));
    tools->addWidget(zoom_);
    tools->addWidget(undoButton_);
    tools->addWidget(redoButton_);
    tools->addWidget(pointed_, 1);
    layout->addLayout(tools);

    sheet_ = new GlyphSheet;
    sheet_->setObjectName(QStringLiteral("glyphPreview"));
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("previewScroll"));
    scroll->setWidgetResizable(true);
    scroll->setWidget(sheet_);
    scroll->setMinimumHeight(200);
    layout->addWidget(scroll, 1);

    auto* patchRow = new QHBoxLayout;
    patchFile_ = new QLineEdit;
    patchFile_->setObjectName(QStringLiteral("patchFile"));
    patchFile_->setReadOnly(true);
    auto* choosePatch = button("patchFileButton", "补丁文件…");
    patchStatus_ = new QLabel;
    patchStatus_->setObjectName(QStringLiteral("patchStatus"));
    patchRow->addWidget(new QLabel(text("像素修正：")));
    patchRow->addWidget(patchFile_, 1);
    patchRow->addWidget(choosePatch);
    patchRow->addWidget(patchStatus_);
    layout->addLayout(patchRow);
    connect(choosePatch, &QPushButton::clicked, this, [this] {
        const QString path =
            chooseFile(text("选择补丁文件"), text("dotmold 补丁 (*.patch);;所有文件 (*)"),
                       FileMode::OpenOrNew);
        if (!path.isEmpty()) openPatchFile(path);
    });

    auto* screenRow = new QHBoxLayout;
    screenSize_ = new QComboBox;
    screenSize_->setObjectName(QStringLiteral("screenSize"));
    for (const ScreenSize& size : kScreens) {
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
    return page;
}

QWidget* WorkbenchWindow::createOutput() {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    output_ = new QPlainTextEdit;
    output_->setObjectName(QStringLiteral("output"));
    output_->setReadOnly(true);
    output_->setLineWrapMode(QPlainTextEdit::NoWrap);
    output_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(output_, 1);
    auto* buttons = new QHBoxLayout;
    auto* copy = button("copyButton", "复制");
    auto* saveC = button("saveCButton", "保存 C…");
    auto* saveHeader = button("saveHeaderButton", "保存头文件…");
    auto* saveBin = button("saveBinButton", "保存字库 (.bin)…");
    saveStatus_ = new QLabel;
    saveStatus_->setObjectName(QStringLiteral("saveStatus"));
    saveStatus_->setWordWrap(true);
    for (QPushButton* each : {copy, saveC, saveHeader, saveBin}) buttons->addWidget(each);
    buttons->addWidget(saveStatus_, 1);
    layout->addLayout(buttons);
    saveHeader_ = saveHeader;
    saveHeader->setEnabled(false);
    saveHeader->setToolTip(text("sdcc、c、arduino 风格才有头文件"));

    connect(copy, &QPushButton::clicked, this, &WorkbenchWindow::copyOutput);
    auto* copyKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), this);
    connect(copyKey, &QShortcut::activated, this, &WorkbenchWindow::copyOutput);
    copy->setToolTip(text("复制 C 文本（Ctrl+Shift+C）"));
    connect(saveC, &QPushButton::clicked, this, [this] {
        saveText(text("保存 C 源文件"), text("C 源文件 (*.c);;所有文件 (*)"), result_.source);
    });
    connect(saveHeader, &QPushButton::clicked, this, [this] {
        saveText(text("保存头文件"), text("C 头文件 (*.h);;所有文件 (*)"), result_.header);
    });
    connect(saveBin, &QPushButton::clicked, this, [this] {
        saveOutput(text("保存字库"), text("字库 (*.bin);;所有文件 (*)"), result_.image);
    });
    return page;
}

void WorkbenchWindow::connectControls() {
    connect(textInput_, &QPlainTextEdit::textChanged, this, &WorkbenchWindow::scheduleRender);
    connect(fontChoice_, &QLineEdit::textChanged, this, &WorkbenchWindow::scheduleRender);
    connect(fontFilter_, &QLineEdit::textChanged, this, [this](const QString& filter) {
        for (int i = 0; i < fontList_->count(); ++i) {
            QListWidgetItem* item = fontList_->item(i);
            item->setHidden(!item->text().contains(filter, Qt::CaseInsensitive));
        }
    });
    connect(fontList_, &QListWidget::currentTextChanged, this, [this](const QString& family) {
        if (!family.isEmpty()) fontChoice_->setText(family);
    });
    for (QSpinBox* box : {cellWidth_, cellHeight_}) {
        connect(box, &QSpinBox::valueChanged, this, &WorkbenchWindow::scheduleRender);
    }
    connect(display_, &QComboBox::currentIndexChanged, this, &WorkbenchWindow::applyDisplayPreset);
    for (QComboBox* box : {scan_, bitOrder_, polarity_, word_, rotation_}) {
        connect(box, &QComboBox::currentIndexChanged, this, &WorkbenchWindow::layoutControlChanged);
    }
    connect(mirror_, &QCheckBox::toggled, this, &WorkbenchWindow::layoutControlChanged);
    connect(proportional_, &QCheckBox::toggled, this, &WorkbenchWindow::scheduleRender);
    connect(style_, &QComboBox::currentIndexChanged, this, &WorkbenchWindow::scheduleRender);
    connect(arrayName_, &QLineEdit::textChanged, this, &WorkbenchWindow::scheduleRender);
    connect(screenSize_, &QComboBox::currentIndexChanged, this, &WorkbenchWindow::showResult);
    connect(zoom_, &QSpinBox::valueChanged, sheet_, &GlyphSheet::setZoom);
    connect(tabs_, &QTabWidget::currentChanged, this, &WorkbenchWindow::scheduleRender);
    for (QSpinBox* box : {canvasWidth_, canvasHeight_}) {
        connect(box, &QSpinBox::valueChanged, this, &WorkbenchWindow::scheduleRender);
    }
    for (QComboBox* box : {fit_, dither_, pictureRotation_}) {
        connect(box, &QComboBox::currentIndexChanged, this, &WorkbenchWindow::scheduleRender);
    }
    connect(threshold_, &QSlider::valueChanged, this, &WorkbenchWindow::scheduleRender);
    connect(invert_, &QCheckBox::toggled, this, &WorkbenchWindow::scheduleRender);

    connect(renderTimer_, &QTimer::timeout, this, &WorkbenchWindow::startRender);
    connect(busyTimer_, &QTimer::timeout, this, [this] { showBusy(true); });
    connect(watcher_, &QFutureWatcher<JobOutput>::finished, this, &WorkbenchWindow::finishRender);
    connect(watcher_, &QFutureWatcher<JobOutput>::progressRangeChanged, progress_,
            &QProgressBar::setRange);
    connect(watcher_, &QFutureWatcher<JobOutput>::progressValueChanged, progress_,
            &QProgressBar::setValue);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        renderAgain_ = false;
        watcher_->cancel();
    });

    connect(sheet_, &GlyphSheet::strokeStarted, this, &WorkbenchWindow::strokeStarted);
    connect(sheet_, &GlyphSheet::pixelPainted, this, &WorkbenchWindow::pixelPainted);
    connect(sheet_, &GlyphSheet::strokeEnded, this, &WorkbenchWindow::strokeEnded);
    connect(sheet_, &GlyphSheet::pointedAt, this, &WorkbenchWindow::pointedAt);
    connect(undoButton_, &QPushButton::clicked, undo_, &QUndoStack::undo);
    connect(redoButton_, &QPushButton::clicked, undo_, &QUndoStack::redo);
    connect(undo_, &QUndoStack::canUndoChanged, undoButton_, &QPushButton::setEnabled);
    connect(undo_, &QUndoStack::canRedoChanged, redoButton_, &QPushButton::setEnabled);
    QAction* undoAction = undo_->createUndoAction(this);
    undoAction->setShortcut(QKeySequence::Undo);
    QAction* redoAction = undo_->createRedoAction(this);
    redoAction->setShortcut(QKeySequence::Redo);
    addAction(undoAction);
    addAction(redoAction);
}

void WorkbenchWindow::loadSettings() {
    QSettings settings;
    settings.beginGroup(QString::fromUtf8(kGroup));
    const QString defaultFont =
        QFile::decodeName((applicationDirectory_ / kHzk16FileName).string().c_str());
    textInput_->setPlainText(settings.value(QStringLiteral("text"), text("点阵字模")).toString());
    fontChoice_->setText(settings.value(QStringLiteral("font"), defaultFont).toString());
    cellWidth_->setValue(settings.value(QStringLiteral("width"), 16).toInt());
    cellHeight_->setValue(settings.value(QStringLiteral("height"), 16).toInt());
    const Expected<Layout> layout = parseLayout(
        toStd(settings.value(QStringLiteral("layout"), QStringLiteral("rows-msb")).toString()));
    showLayout(layout ? *layout : Layout());
    const int display = display_->findText(settings.value(QStringLiteral("display")).toString());
    if (display > 0) {
        const QSignalBlocker blocker(display_);
        display_->setCurrentIndex(display);
    }
    proportional_->setChecked(settings.value(QStringLiteral("proportional"), false).toBool());
    style_->setCurrentIndex(
        std::max(0, style_->findText(settings.value(QStringLiteral("style")).toString())));
    arrayName_->setText(settings.value(QStringLiteral("name")).toString());
    screenSize_->setCurrentIndex(
        std::max(0, screenSize_->findText(settings.value(QStringLiteral("screen")).toString())));
    zoom_->setValue(settings.value(QStringLiteral("zoom"), 12).toInt());
    sheet_->setZoom(zoom_->value());
    tabs_->setCurrentIndex(settings.value(QStringLiteral("tab"), 0).toInt());
    const QString defaultPatch = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                                 QStringLiteral("/fixes.patch");
    openPatchFile(settings.value(QStringLiteral("patchFile"), defaultPatch).toString());
}

void WorkbenchWindow::saveSettings() const {
    QSettings settings;
    settings.beginGroup(QString::fromUtf8(kGroup));
    settings.setValue(QStringLiteral("text"), textInput_->toPlainText());
    settings.setValue(QStringLiteral("font"), fontChoice_->text());
    settings.setValue(QStringLiteral("width"), cellWidth_->value());
    settings.setValue(QStringLiteral("height"), cellHeight_->value());
    if (const std::optional<Layout> layout = layoutFromControls()) {
        settings.setValue(QStringLiteral("layout"), fromStd(layoutName(*layout)));
    }
    settings.setValue(QStringLiteral("display"),
                      display_->currentIndex() > 0 ? display_->currentText() : QString());
    settings.setValue(QStringLiteral("proportional"), proportional_->isChecked());
    settings.setValue(QStringLiteral("style"), style_->currentText());
    settings.setValue(QStringLiteral("name"), arrayName_->text());
    settings.setValue(QStringLiteral("screen"), screenSize_->currentText());
    settings.setValue(QStringLiteral("zoom"), zoom_->value());
    settings.setValue(QStringLiteral("tab"), tabs_->currentIndex());
    settings.setValue(QStringLiteral("patchFile"), patchFile_->text());
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
}

void WorkbenchWindow::closeEvent(QCloseEvent* event) {
    saveSettings();
    QWidget::closeEvent(event);
}

void WorkbenchWindow::loadFontFamilies() {
    auto* families = new QFutureWatcher<std::vector<std::string>>(this);
    connect(families, &QFutureWatcher<std::vector<std::string>>::finished, this, [this, families] {
        const QString shown = fontChoice_->text();
        const QSignalBlocker blocker(fontList_);
        for (const std::string& family : families->result()) fontList_->addItem(fromStd(family));
        const QString filter = fontFilter_->text();
        for (int i = 0; i < fontList_->count(); ++i) {
            QListWidgetItem* item = fontList_->item(i);
            item->setHidden(!item->text().contains(filter, Qt::CaseInsensitive));
            if (item->text() == shown) fontList_->setCurrentItem(item);
        }
        families->deleteLater();
    });
    families->setFuture(QtConcurrent::run(installedFontFamilies));
}

void WorkbenchWindow::start(const WorkbenchStart& start) {
    textInput_->setPlainText(start.text);
    fontChoice_->setText(start.font);
    cellWidth_->setValue(start.size.width);
    cellHeight_->setValue(start.size.height);
    showLayout(start.layout);
    scheduleRender();
}

std::optional<Layout> WorkbenchWindow::layoutFromControls() const {
    Layout layout;
    layout.scan = static_cast<Scan>(scan_->currentData().toInt());
    layout.bitOrder = static_cast<BitOrder>(bitOrder_->currentData().toInt());
    layout.polarity = static_cast<Polarity>(polarity_->currentData().toInt());
    const int word = word_->currentData().toInt();
    layout.wordBits = std::abs(word);
    layout.byteOrder = word < 0 ? ByteOrder::Little : ByteOrder::Big;
    layout.rotation = static_cast<Rotation>(rotation_->currentData().toInt());
    layout.mirror = mirror_->isChecked();
    return layout;
}

// Sets the controls to a layout without starting a render for each of them.
void WorkbenchWindow::showLayout(const Layout& layout) {
    {
        const QSignalBlocker blocks[] = {QSignalBlocker(scan_),     QSignalBlocker(bitOrder_),
                                         QSignalBlocker(polarity_), QSignalBlocker(word_),
                                         QSignalBlocker(rotation_), QSignalBlocker(mirror_),
                                         QSignalBlocker(display_)};
        selectData(scan_, int(layout.scan));
        selectData(bitOrder_, int(layout.bitOrder));
        selectData(polarity_, int(layout.polarity));
        selectData(word_,
                   layout.byteOrder == ByteOrder::Little ? -layout.wordBits : layout.wordBits);
        selectData(rotation_, int(layout.rotation));
        mirror_->setChecked(layout.mirror);
        const int preset = display_->currentData().toInt();
        if (preset >= 0 && displayPresets()[static_cast<std::size_t>(preset)].layout != layout) {
            display_->setCurrentIndex(0);
        }
    }
    layoutName_->setText(fromStd(layoutName(layout)));
}

void WorkbenchWindow::applyDisplayPreset(int index) {
    const int preset = display_->itemData(index).toInt();
    if (preset >= 0) showLayout(displayPresets()[static_cast<std::size_t>(preset)].layout);
    scheduleRender();
}

void WorkbenchWindow::layoutControlChanged() {
    if (const std::optional<Layout> layout = layoutFromControls()) showLayout(*layout);
    scheduleRender();
}

int WorkbenchWindow::pageHeight() const {
    const int preset = display_->currentData().toInt();
    if (preset >= 0) return displayPresets()[static_cast<std::size_t>(preset)].pageHeight;
    return shownRequest_.layout.scan == Scan::Pages ? shownRequest_.layout.wordBits : 1;
}

TextRequest WorkbenchWindow::request() const {
    TextRequest request;
    request.text = toStd(textInput_->toPlainText());
    request.font = toStd(fontChoice_->text().trimmed());
    request.size = CellSize{cellWidth_->value(), cellHeight_->value()};
    request.layout = layoutFromControls().value_or(Layout());
    request.proportional = proportional_->isChecked();
    request.style = static_cast<output::Style>(style_->currentData().toInt());
    request.name = toStd(arrayName_->text().trimmed());
    return request;
}

PictureRequest WorkbenchWindow::pictureRequest() const {
    PictureRequest request;
    request.file = toStd(pictureFile_->text());
    request.canvas.size = CanvasSize{canvasWidth_->value(), canvasHeight_->value()};
    request.canvas.fit = static_cast<Fit>(fit_->currentData().toInt());
    request.canvas.rotation = pictureRotation_->currentData().toInt();
    request.tone.threshold = threshold_->value();
    request.tone.dither = static_cast<Dither>(dither_->currentData().toInt());
    request.tone.invert = invert_->isChecked();
    request.layout = layoutFromControls().value_or(Layout());
    request.style = static_cast<output::Style>(style_->currentData().toInt());
    request.name = toStd(arrayName_->text().trimmed());
    return request;
}

bool WorkbenchWindow::showsPicture() const { return tabs_->currentIndex() == 1; }

// The job's future finishes on its thread before the window hears of it: busy
// lasts until the window has taken the result.
bool WorkbenchWindow::isBusy() const { return renderTimer_->isActive() || jobRunning_; }

void WorkbenchWindow::scheduleRender() { renderTimer_->start(); }

void WorkbenchWindow::startRender() {
    if (jobRunning_) {
        renderAgain_ = true;
        watcher_->cancel();
        return;
    }
    pendingRequest_ = request();
    pendingPicture_ = showsPicture();
    if (pendingPicture_ && pictureFile_->text().isEmpty()) {
        shownRequest_ = pendingRequest_;
        shownPicture_ = true;
        result_ = TextResult();
        error_ = text("打开一张图片（PNG、BMP、JPEG、GIF）");
        showResult();
        emit resultReady();
        return;
    }
    const auto report = [](JobOutput& output, Expected<TextResult> rendered) {
        if (rendered) {
            output.result = std::move(rendered.value());
        } else {
            output.error = rendered.message();
            output.cancelled = output.error == kCancelled;
        }
    };
    if (pendingPicture_) {
        const PictureRequest job = pictureRequest();
        watcher_->setFuture(QtConcurrent::run([job, report](QPromise<JobOutput>& promise) {
            JobOutput output;
            report(output, renderPicture(job));
            promise.addResult(std::move(output));
        }));
    } else {
        const PatchSet patches = patches_;
        const TextRequest job = pendingRequest_;
        watcher_->setFuture(QtConcurrent::run([job, patches, report](QPromise<JobOutput>& promise) {
            JobOutput output;
            JobCallbacks callbacks;
            callbacks.progress = [&promise](int done, int total) {
                promise.setProgressRange(0, total);
                promise.setProgressValue(done);
            };
            callbacks.cancelled = [&promise] { return promise.isCanceled(); };
            report(output, renderText(job, patches, callbacks));
            promise.addResult(std::move(output));
        }));
    }
    jobRunning_ = true;
    busyTimer_->start();
}

void WorkbenchWindow::finishRender() {
    jobRunning_ = false;
    busyTimer_->stop();
    showBusy(false);
    if (renderAgain_) {
        renderAgain_ = false;
        startRender();
        return;
    }
    const bool cancelled = watcher_->isCanceled() || watcher_->future().resultCount() == 0 ||
                           watcher_->result().cancelled;
    if (cancelled) {
        message_->setText(text("已取消；改动设置即重新生成。"));
        emit resultReady();
        return;
    }
    JobOutput output = watcher_->result();
    shownRequest_ = pendingRequest_;
    shownPicture_ = pendingPicture_;
    if (output.result) {
        result_ = std::move(*output.result);
        error_.clear();
    } else {
        result_ = TextResult();
        error_ = fromStd(output.error);
    }
    showResult();
    emit resultReady();
}

void WorkbenchWindow::showBusy(bool busy) {
    progress_->setVisible(busy);
    cancel_->setVisible(busy);
}

void WorkbenchWindow::showResult() {
    sheet_->setGlyphs(result_.glyphs, result_.byteMaps);
    // A fix is a whole cell, so proportional glyphs (trimmed) are not edited.
    sheet_->setEditable(!shownPicture_ && !shownRequest_.font.empty() &&
                        !shownRequest_.proportional);
    saveHeader_->setEnabled(!result_.header.empty());
    arrayName_->setEnabled(style_->currentData().toInt() != int(output::Style::Keil));
    const QSize screen = screenSize_->currentData().toSize();
    // A picture is one glyph of character 0, drawn at the top left.
    const std::u32string screenText =
        shownPicture_ ? std::u32string(1, U'\0') : textInput_->toPlainText().toStdU32String();
    screen_->setScreen(
        drawScreen(screenText, result_.glyphs, screen.width(), screen.height(), pageHeight()));
    output_->setPlainText(shownText(result_.source));
    QString shown = error_;
    for (const std::string& warning : result_.warnings) {
        shown += (shown.isEmpty() ? QString() : QStringLiteral("\n")) + fromStd(warning);
    }
    if (shown.isEmpty()) {
        shown = text("%1 个字符，每字 %2 字节，共 %3 字节")
                    .arg(result_.glyphs.size())
                    .arg(result_.glyphs.empty() ? 0 : result_.glyphs.front().bytes.size())
                    .arg(result_.image.size());
    }
    message_->setText(shown);
}

void WorkbenchWindow::strokeStarted() {
    strokeIndex_ = -1;
    strokeBefore_.reset();
    strokeGlyph_.reset();
}

void WorkbenchWindow::pixelPainted(int glyph, int x, int y, bool on) {
    if (glyph < 0 || glyph >= static_cast<int>(result_.glyphs.size())) return;
    if (strokeIndex_ < 0) {
        strokeIndex_ = glyph;
        strokeBefore_ = result_.glyphs[static_cast<std::size_t>(glyph)].pixels;
        strokeGlyph_ = strokeBefore_;
    }
    if (glyph != strokeIndex_) {
        sheet_->setPixel(glyph, x, y, !on);  // a stroke stays in the glyph it began in
        return;
    }
    strokeGlyph_->set(x, y, on);
}

void WorkbenchWindow::strokeEnded() {
    if (strokeIndex_ < 0 || !strokeGlyph_ || *strokeGlyph_ == *strokeBefore_) return;
    const WorkbenchGlyph& glyph = result_.glyphs[static_cast<std::size_t>(strokeIndex_)];
    undo_->push(new PixelStroke(*this, patchKey(shownRequest_, glyph.character), *strokeBefore_,
                                glyph.patched, *strokeGlyph_));
    strokeIndex_ = -1;
}

void WorkbenchWindow::editPixels(char32_t character, const std::vector<std::pair<int, int>>& pixels,
                                 bool on) {
    for (const WorkbenchGlyph& glyph : result_.glyphs) {
        if (glyph.character != character) continue;
        PixelGrid after = glyph.pixels;
        for (const auto& [x, y] : pixels) after.set(x, y, on);
        if (after == glyph.pixels) return;
        undo_->push(new PixelStroke(*this, patchKey(shownRequest_, character), glyph.pixels,
                                    glyph.patched, std::move(after)));
        return;
    }
}

void WorkbenchWindow::fixesChanged(const PatchKey& key, const PixelGrid& pixels, bool patched) {
    if (!shownPicture_ && key.font == shownRequest_.font && key.width == shownRequest_.size.width &&
        key.height == shownRequest_.size.height) {
        for (WorkbenchGlyph& glyph : result_.glyphs) {
            if (glyph.character != key.character) continue;
            glyph.pixels = pixels;
            glyph.patched = patched;
        }
        if (Status encoded = encodeGlyphs(shownRequest_, result_); !encoded.ok()) {
            error_ = fromStd(encoded.message());
        }
        showResult();
    }
    savePatchFile();
}

void WorkbenchWindow::savePatchFile() {
    const QString path = patchFile_->text();
    if (path.isEmpty()) return;
    if (!patchFileReadable_) {
        patchStatus_->setText(text("补丁文件读不出，修正未保存：请另选补丁文件"));
        return;
    }
    const QString directory = QFileInfo(path).absolutePath();
    if (!QFileInfo::exists(directory)) QDir().mkpath(directory);
    const Status written = writePatchFile(toStd(path), patches_);
    patchStatus_->setText(written.ok() ? text("%1 处修正").arg(patches_.size())
                                       : text("修正未保存：") + fromStd(written.message()));
}

void WorkbenchWindow::openPatchFile(const QString& path) {
    patchFile_->setText(path);
    Expected<PatchSet> read = readPatchFile(toStd(path), true);
    undo_->clear();
    if (read) {
        patches_ = std::move(read.value());
        patchFileReadable_ = true;
        patchStatus_->setText(text("%1 处修正").arg(patches_.size()));
    } else {
        patches_ = PatchSet();
        patchFileReadable_ = false;
        patchStatus_->setText(fromStd(read.message()));
    }
    scheduleRender();
}

void WorkbenchWindow::pointedAt(int glyph, int byte, int x, int y) {
    if (glyph < 0 || glyph >= static_cast<int>(result_.glyphs.size()) || byte < 0) {
        pointed_->clear();
        return;
    }
    const std::vector<std::uint8_t>& bytes = result_.glyphs[static_cast<std::size_t>(glyph)].bytes;
    if (static_cast<std::size_t>(byte) >= bytes.size()) return;
    pointed_->setText(text("第 %1 字节 = 0x%2（列 %3，行 %4）")
                          .arg(byte)
                          .arg(bytes[static_cast<std::size_t>(byte)], 2, 16, QLatin1Char('0'))
                          .arg(x)
                          .arg(y));
}

void WorkbenchWindow::copyOutput() {
    QGuiApplication::clipboard()->setText(fromStd(result_.source), QClipboard::Clipboard);
    showSaveStatus(text("已复制"), false);
}

void WorkbenchWindow::saveText(const QString& caption, const QString& filter,
                               const std::string& source) {
    saveOutput(caption, filter, std::vector<std::uint8_t>(source.begin(), source.end()));
}

void WorkbenchWindow::saveOutput(const QString& caption, const QString& filter,
                                 const std::vector<std::uint8_t>& bytes) {
    if (!error_.isEmpty()) {
        showSaveStatus(text("没有可保存的输出：") + error_, true);
        return;
    }
    const QString path = chooseFile(caption, filter, FileMode::Save);
    if (path.isEmpty()) return;
    const Status written = writeFileAtomically(toStd(path), bytes);
    if (written.ok()) {
        showSaveStatus(text("已保存 %1（%2 字节）").arg(path).arg(bytes.size()), false);
    } else {
        showSaveStatus(text("保存失败，原文件未动：") + fromStd(written.message()), true);
    }
}

void WorkbenchWindow::showSaveStatus(const QString& shown, bool failed) {
    saveStatus_->setText(shown);
    QPalette palette = saveStatus_->palette();
    palette.setColor(QPalette::WindowText, failed ? QColor(190, 0, 0) : QColor(0, 110, 0));
    saveStatus_->setPalette(palette);
    saveStatus_->setProperty("failed", failed);
}

QString WorkbenchWindow::chooseFile(const QString& caption, const QString& filter, FileMode mode) {
    if (chooseFile_) return chooseFile_(caption, filter, mode);
    switch (mode) {
        case FileMode::Open:
            return QFileDialog::getOpenFileName(this, caption, QString(), filter);
        case FileMode::Save:
            return QFileDialog::getSaveFileName(this, caption, QString(), filter);
        case FileMode::OpenOrNew:
            return QFileDialog::getSaveFileName(this, caption, QString(), filter, nullptr,
                                                QFileDialog::DontConfirmOverwrite);
    }
    return {};
}

}  // namespace dotmold::workbench
