/*
 * Builds the form for the text, the font and the cell, and hands out its state as plain values.
 * The widgets are the only store: getters read them at call time, while setters and load write
 * into them. Edits of the text, font, sides and offsets come out as changed(), on which the owner
 * reads the getters again. The font line holds the chosen font; the file button and the family
 * list merely write into it. load and save share one set of settings keys, and the family list is
 * filled later from a worker thread.
 */
#include "ui/workbench/text_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "ui/workbench/controls.h"
#include "ui/workbench/font_families.h"

namespace dotmold::workbench {

// The chooser is kept by reference: it must outlive this widget, and one assigned later to the
// owner's variable is used from then on.
TextControls::TextControls(const FileChooser& chooser) : chooser_(chooser) {
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    column->addLayout(form);
    column->addStretch();

    textInput_ = new QPlainTextEdit;
    textInput_->setObjectName(QStringLiteral("textInput"));
    textInput_->setMaximumHeight(56);
    form->addRow(workbench::text("文字："), textInput_);

    fontFilter_ = new QLineEdit;
    fontFilter_->setObjectName(QStringLiteral("fontFilter"));
    fontFilter_->setPlaceholderText(workbench::text("筛选已安装的字体…"));
    fontList_ = new QListWidget;
    fontList_->setObjectName(QStringLiteral("fontList"));
    fontList_->setMaximumHeight(110);
    fontChoice_ = new QLineEdit;
    fontChoice_->setObjectName(QStringLiteral("fontChoice"));
    fontChoice_->setToolTip(
        workbench::text("fontconfig 字体名或字体文件（与 dotmold-cli --font 相同）"));
    auto* fontFile = button("fontFileButton", "文件…");
    auto* fontRow = new QHBoxLayout;
    fontRow->addWidget(fontChoice_, 1);
    fontRow->addWidget(fontFile);
    auto* fontBox = new QVBoxLayout;
    fontBox->addLayout(fontRow);
    fontBox->addWidget(fontFilter_);
    fontBox->addWidget(fontList_);
    form->addRow(workbench::text("字体："), fontBox);
    connect(fontFile, &QPushButton::clicked, this, [this] {
        const QString path =
            chooseFile(this, chooser_, workbench::text("选择字体文件"),
                       workbench::text("字体 (*.ttf *.otf *.ttc *.pcf *.pcf.gz *.bdf "
                                       "*.fnb *.hzk);;所有文件 (*)"),
                       FileMode::Open);
        // An empty path leaves the font as it was; a new one reports itself through the line's
        // textChanged.
        if (!path.isEmpty()) fontChoice_->setText(path);
    });

    cellWidth_ = spinBox("cellWidth", kMinCellWidth, kMaxGlyphSide, 16);
    cellHeight_ = spinBox("cellHeight", kMinCellHeight, kMaxGlyphSide, 16);
    square_ = new QCheckBox(workbench::text("正方形"));
    square_->setObjectName(QStringLiteral("squareSize"));
    square_->setToolTip(workbench::text("取消勾选可分别设置宽和高"));
    square_->setChecked(true);
    auto* size = new QHBoxLayout;
    size->addWidget(cellWidth_);
    size->addWidget(new QLabel(QStringLiteral("×")));
    size->addWidget(cellHeight_);
    size->addWidget(square_);
    size->addStretch();
    form->addRow(workbench::text("尺寸："), size);

    proportional_ = new QCheckBox(workbench::text("比例宽度（按墨迹裁切）"));
    proportional_->setObjectName(QStringLiteral("proportional"));
    form->addRow(QString(), proportional_);

    offsetX_ = spinBox("offsetX", -kMaxGlyphSide, kMaxGlyphSide, 0);
    offsetY_ = spinBox("offsetY", -kMaxGlyphSide, kMaxGlyphSide, 0);
    offsetX_->setToolTip(workbench::text("笔画向右移动的列数（比例宽度时不用）"));
    offsetY_->setToolTip(workbench::text("笔画向下移动的行数"));
    auto* offset = new QHBoxLayout;
    offset->addWidget(new QLabel(workbench::text("右")));
    offset->addWidget(offsetX_);
    offset->addWidget(new QLabel(workbench::text("下")));
    offset->addWidget(offsetY_);
    offset->addStretch();
    form->addRow(workbench::text("偏移："), offset);

    halfwidth_ = new QCheckBox(workbench::text("半角"));
    halfwidth_->setObjectName(QStringLiteral("halfwidth"));
    halfwidth_->setToolTip(workbench::text("ASCII 等窄字符用半宽的格子"));
    halfwidth_->setChecked(true);
    // The items carry Overflow values as int data, which overflow() casts back and the settings
    // store, so the order of the items is free to change.
    overflow_ =
        comboBox("overflow", {{"不裁切", int(Overflow::Fit)}, {"裁切", int(Overflow::Clip)}});
    overflow_->setToolTip(workbench::text("不裁切：笔画放不进格子就报错；裁切：裁掉格子外的笔画"));
    auto* cells = new QHBoxLayout;
    cells->addWidget(halfwidth_);
    cells->addWidget(overflow_);
    cells->addStretch();
    form->addRow(workbench::text("格子："), cells);

    connect(textInput_, &QPlainTextEdit::textChanged, this, &TextControls::changed);
    connect(fontChoice_, &QLineEdit::textChanged, this, &TextControls::changed);
    connect(fontFilter_, &QLineEdit::textChanged, this, &TextControls::filterFonts);
    // The text is empty when the list has no current item, which must not wipe a typed font name.
    connect(fontList_, &QListWidget::currentTextChanged, this, [this](const QString& family) {
        if (!family.isEmpty()) fontChoice_->setText(family);
    });
    for (QSpinBox* box : {cellWidth_, cellHeight_}) {
        // The other side follows first, so a listener of changed() reads both new sides from
        // size(). With 正方形 ticked, width 16 to 24 sets the height to 24 silently and emits
        // changed() once.
        connect(box, &QSpinBox::valueChanged, this, [this, box] {
            keepSquare(box);
            emit changed();
        });
    }
    connect(square_, &QCheckBox::toggled, this, [this](bool square) {
        if (square) keepSquare(cellWidth_);
    });
    // Trimmed glyphs take no column offset, so the box is greyed out but keeps its number for when
    // the tick is removed.
    connect(proportional_, &QCheckBox::toggled, this, [this](bool trimmed) {
        offsetX_->setEnabled(!trimmed);
        emit changed();
    });
    for (QSpinBox* box : {offsetX_, offsetY_}) {
        connect(box, &QSpinBox::valueChanged, this, &TextControls::changed);
    }
    connect(halfwidth_, &QCheckBox::toggled, this, &TextControls::changed);
    connect(overflow_, &QComboBox::currentIndexChanged, this, &TextControls::changed);
}

QString TextControls::text() const { return textInput_->toPlainText(); }
std::string TextControls::font() const { return toStd(fontChoice_->text().trimmed()); }
CellSize TextControls::size() const { return CellSize{cellWidth_->value(), cellHeight_->value()}; }
bool TextControls::proportional() const { return proportional_->isChecked(); }
// With 3 in the box this gives 0 while proportional is ticked, and 3 again afterwards.
int TextControls::offsetX() const { return proportional() ? 0 : offsetX_->value(); }
int TextControls::offsetY() const { return offsetY_->value(); }
HalfWidth TextControls::halfwidth() const {
    return halfwidth_->isChecked() ? HalfWidth::Auto : HalfWidth::Off;
}
Overflow TextControls::overflow() const { return Overflow(overflow_->currentData().toInt()); }

void TextControls::setText(const QString& text) { textInput_->setPlainText(text); }
void TextControls::setFont(const QString& font) { fontChoice_->setText(font); }
// The tick has to be settled before the sides. For 8x16 with it still on, width 8 would pull the
// height to 8, and height 16 would then pull the width to 16.
void TextControls::setSize(CellSize size) {
    square_->setChecked(size.width == size.height);
    cellWidth_->setValue(size.width);
    cellHeight_->setValue(size.height);
}

void TextControls::keepSquare(QSpinBox* changed) {
    if (!square_->isChecked()) return;
    QSpinBox* other = changed == cellWidth_ ? cellHeight_ : cellWidth_;
    if (other->value() == changed->value()) return;
    // Unblocked, the other box's valueChanged would run keepSquare again and emit a second
    // changed() for one edit.
    const QSignalBlocker blocker(other);
    other->setValue(changed->value());
}

// Items are hidden, not removed, so a shorter filter can bring them back. An empty filter matches
// each name and shows the whole list.
void TextControls::filterFonts(const QString& filter) {
    for (int i = 0; i < fontList_->count(); ++i) {
        QListWidgetItem* item = fontList_->item(i);
        item->setHidden(!item->text().contains(filter, Qt::CaseInsensitive));
    }
}

// The names are appended to what the list holds, so call this once per widget. The search runs in
// the thread pool; the handler runs in this widget's thread, where touching the list is allowed.
void TextControls::loadFontFamilies() {
    auto* families = new QFutureWatcher<std::vector<std::string>>(this);
    connect(families, &QFutureWatcher<std::vector<std::string>>::finished, this, [this, families] {
        // Read when the names arrive, so a font typed during the search is the one looked up.
        const QString shown = fontChoice_->text();
        // Selecting a family below would otherwise write it into fontChoice_ as if the user had
        // picked it.
        const QSignalBlocker blocker(fontList_);
        for (const std::string& family : families->result()) fontList_->addItem(fromStd(family));
        // A filter typed before the names arrived applies to them too.
        filterFonts(fontFilter_->text());
        for (int i = 0; i < fontList_->count(); ++i) {
            if (fontList_->item(i)->text() == shown) fontList_->setCurrentItem(fontList_->item(i));
        }
        // The watcher is still emitting finished here, so it can't be deleted on the spot.
        families->deleteLater();
    });
    families->setFuture(QtConcurrent::run(installedFontFamilies));
}

// The keys have no prefix: the caller opens the settings group first, for save as well. A missing
// key gives the default, such as 16 for each side.
void TextControls::load(const QSettings& settings, const QString& defaultFont) {
    textInput_->setPlainText(
        settings.value(QStringLiteral("text"), workbench::text("点阵字模")).toString());
    fontChoice_->setText(settings.value(QStringLiteral("font"), defaultFont).toString());
    setSize(CellSize{settings.value(QStringLiteral("width"), 16).toInt(),
                     settings.value(QStringLiteral("height"), 16).toInt()});
    proportional_->setChecked(settings.value(QStringLiteral("proportional"), false).toBool());
    // toggled fires only when the tick changes, so the enabled state is also set directly.
    offsetX_->setEnabled(!proportional_->isChecked());
    offsetX_->setValue(settings.value(QStringLiteral("offsetX"), 0).toInt());
    offsetY_->setValue(settings.value(QStringLiteral("offsetY"), 0).toInt());
    halfwidth_->setChecked(settings.value(QStringLiteral("halfwidth"), true).toBool());
    selectData(overflow_, settings.value(QStringLiteral("overflow"), int(Overflow::Fit)).toInt());
}

// Stores what the boxes hold, not what the getters return, so a column offset survives a session
// in proportional width. The 正方形 tick isn't stored: load derives it from equal sides.
void TextControls::save(QSettings& settings) const {
    settings.setValue(QStringLiteral("text"), textInput_->toPlainText());
    settings.setValue(QStringLiteral("font"), fontChoice_->text());
    settings.setValue(QStringLiteral("width"), cellWidth_->value());
    settings.setValue(QStringLiteral("height"), cellHeight_->value());
    settings.setValue(QStringLiteral("proportional"), proportional_->isChecked());
    settings.setValue(QStringLiteral("offsetX"), offsetX_->value());
    settings.setValue(QStringLiteral("offsetY"), offsetY_->value());
    settings.setValue(QStringLiteral("halfwidth"), halfwidth_->isChecked());
    settings.setValue(QStringLiteral("overflow"), overflow_->currentData().toInt());
}

}  // namespace dotmold::workbench
