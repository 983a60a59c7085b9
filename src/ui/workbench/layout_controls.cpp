/*
 * Lets the user pick a pixel layout, grey depth, display preset and output style, and stores them
 * in settings. The widgets hold the state: each box entry carries its value as item data, and
 * layout(), bpp(), style() and format() read it back. User changes to the layout, depth or display
 * come in through partChanged(), bppChanged() and applyDisplayPreset(), which bring the other
 * controls into line with signals blocked and then emit changed() once. The bits a pixel must be
 * set before showLayout(), which checks the chosen preset against both.
 */
#include "ui/workbench/layout_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSignalBlocker>
#include <cstdlib>

#include "engine/displays.h"
#include "engine/grey_levels.h"
#include "ui/workbench/controls.h"

namespace dotmold::workbench {

// The signals are connected last, so filling the boxes runs none of the slots.
LayoutControls::LayoutControls() : QGroupBox(text("布局与输出")) {
    auto* form = new QFormLayout(this);
    display_ = new QComboBox;
    display_->setObjectName(QStringLiteral("displayPreset"));
    // Must stay the first entry: showLayout() falls back to index 0, and load() and save() take
    // only indexes above 0 for a named display.
    display_->addItem(text("自定义"), -1);
    const auto presets = displayPresets();
    for (std::size_t i = 0; i < presets.size(); ++i) {
        display_->addItem(fromStd(std::string(presets[i].name)), static_cast<int>(i));
        display_->setItemData(display_->count() - 1, fromStd(std::string(presets[i].why)),
                              Qt::ToolTipRole);
    }
    const std::vector<GreyDisplay>& greys = greyDisplays();
    for (std::size_t i = 0; i < greys.size(); ++i) {
        // The offset keeps the two kinds of preset apart in one number, as long as there are no
        // more than 1000 one-bit presets: entry 2 of the greys is stored as 1002, entry 2 of the
        // others as 2.
        display_->addItem(fromStd(greys[i].name), kGreyDisplay + static_cast<int>(i));
        display_->setItemData(display_->count() - 1, fromStd(greys[i].note), Qt::ToolTipRole);
    }
    form->addRow(text("显示屏："), display_);
    bpp_ = comboBox("bpp", {{"1 位（单色）", 1},
                            {"2 位（4 级灰度）", 2},
                            {"4 位（16 级灰度）", 4},
                            {"8 位（256 级灰度）", 8}});
    bpp_->setToolTip(
        text("每个像素几位，同 dotmold-cli glyphs --bpp：灰度字模逐行排列，"
             "一个字节放几个像素，位序顺向时左边的像素在高位"));
    form->addRow(text("每像素："), bpp_);

    scan_ = comboBox("scan", {{"逐行", int(Scan::Rows)},
                              {"逐列", int(Scan::Columns)},
                              {"列行（8 行一页，纵向）", int(Scan::Pages)},
                              {"行列（8 列一组）", int(Scan::Groups)}});
    bitOrder_ = comboBox("bitOrder", {{"顺向（高位在前）", int(BitOrder::MsbFirst)},
                                      {"逆向（低位在前）", int(BitOrder::LsbFirst)}});
    polarity_ = comboBox("polarity", {{"阴码（亮点为 1）", int(Polarity::LitIsOne)},
                                      {"阳码（亮点为 0）", int(Polarity::LitIsZero)}});
    // The sign carries the byte order, negative for little endian, so one box sets both wordBits
    // and byteOrder.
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
    for (output::Style style : output::allStyles()) {
        style_->addItem(fromStd(std::string(output::styleName(style))), int(style));
    }
    // An Adafruit GFX font for Arduino, as glyphs --format gfx writes it.
    style_->addItem(QStringLiteral("gfx"), kGfxFont);
    form->addRow(text("输出风格："), style_);
    arrayName_ = new QLineEdit;
    arrayName_->setObjectName(QStringLiteral("arrayName"));
    arrayName_->setPlaceholderText(text("数组名前缀，如 menu_"));
    arrayName_->setToolTip(
        text("放在每个数组名前（menu_gm0），两组字模可在一个固件里并存；"
             "留空则按原样命名"));
    form->addRow(text("名称："), arrayName_);

    connect(display_, &QComboBox::currentIndexChanged, this, &LayoutControls::applyDisplayPreset);
    connect(bpp_, &QComboBox::currentIndexChanged, this, &LayoutControls::bppChanged);
    for (QComboBox* box : {scan_, bitOrder_, polarity_, word_, rotation_}) {
        connect(box, &QComboBox::currentIndexChanged, this, &LayoutControls::partChanged);
    }
    connect(mirror_, &QCheckBox::toggled, this, &LayoutControls::partChanged);
    // Style and name have no bearing on the layout, so they pass straight on to changed().
    connect(style_, &QComboBox::currentIndexChanged, this, &LayoutControls::changed);
    connect(arrayName_, &QLineEdit::textChanged, this, &LayoutControls::changed);
}

Layout LayoutControls::layout() const {
    Layout layout;
    layout.scan = static_cast<Scan>(scan_->currentData().toInt());
    layout.bitOrder = static_cast<BitOrder>(bitOrder_->currentData().toInt());
    layout.polarity = static_cast<Polarity>(polarity_->currentData().toInt());
    // -16 becomes 16 bits little endian, 32 becomes 32 bits big endian; 8 counts as big endian.
    const int word = word_->currentData().toInt();
    layout.wordBits = std::abs(word);
    layout.byteOrder = word < 0 ? ByteOrder::Little : ByteOrder::Big;
    layout.rotation = static_cast<Rotation>(rotation_->currentData().toInt());
    layout.mirror = mirror_->isChecked();
    return layout;
}

// Also refreshes the layout's name and drops the display box to its first entry when the chosen
// preset no longer matches.
void LayoutControls::showLayout(const Layout& layout) {
    {
        // The blocks last to the end of this scope. Without them the first box changed would run
        // partChanged(), which would read back a layout only half set, and resetting the display
        // box would run applyDisplayPreset().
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
        // Compares with the bits a pixel shown now, so callers that change those as well must do
        // it first.
        if (preset >= 0 && !presetHolds(preset, layout, bpp())) display_->setCurrentIndex(0);
    }
    layoutName_->setText(fromStd(layoutName(layout)));
}

namespace {

// The row layout grey levels are packed in (glyphs --bpp: rows of 8-bit
// bytes, lit pixels as levels), in that bit order.
Layout greyRows(BitOrder order) {
    // All parts but the bit order keep the defaults of Layout.
    Layout rows;
    rows.bitOrder = order;
    return rows;
}

Layout greyRows(const GreyDisplay& grey) {
    return greyRows(grey.packing.lowFirst ? BitOrder::LsbFirst : BitOrder::MsbFirst);
}

}  // namespace

// The preset must not be negative; showLayout() tests for the custom entry first. A one-bit preset
// fails at any grey depth, even if the layout is the same.
bool LayoutControls::presetHolds(int preset, const Layout& layout, int bpp) const {
    if (preset >= kGreyDisplay) {
        const GreyDisplay& grey = greyDisplays()[static_cast<std::size_t>(preset - kGreyDisplay)];
        return bpp == grey.packing.bpp && layout == greyRows(grey);
    }
    return bpp == 1 && displayPresets()[static_cast<std::size_t>(preset)].layout == layout;
}

int LayoutControls::bpp() const { return bpp_->currentData().toInt(); }

// Going to grey keeps the bit order and resets the other parts. Coming back to one bit does not
// restore them: a page scan, low bit first, turned to 4 bits and back ends as rows, low bit first.
void LayoutControls::showBpp(int bpp) {
    selectBpp(bpp);
    const Layout shown = layout();
    // Asks the box rather than the argument, so the layout agrees with the depth actually shown.
    showLayout(this->bpp() > 1 ? greyRows(shown.bitOrder) : shown);
}

// Leaves the layout as it is; each caller follows with showLayout(). As the signal is blocked, the
// parts have to be enabled or disabled by hand here.
void LayoutControls::selectBpp(int bpp) {
    {
        const QSignalBlocker blocker(bpp_);
        selectData(bpp_, bpp);
    }
    enableParts();
}

void LayoutControls::bppChanged() {
    // The box already has the new value; this call is for its effects on the layout, the enabled
    // parts and the preset.
    showBpp(bpp());
    emit changed();
}

void LayoutControls::enableParts() {
    const bool oneBit = bpp() == 1;
    // The element type is spelt out because combo boxes and a check box give the loop no common
    // type to deduce.
    for (QWidget* part :
         std::initializer_list<QWidget*>{scan_, polarity_, word_, rotation_, mirror_}) {
        part->setEnabled(oneBit);
    }
}

output::Style LayoutControls::style() const {
    const int chosen = style_->currentData().toInt();
    // A GFX font's --name and --static are the Arduino style's.
    return chosen == kGfxFont ? output::Style::Arduino : static_cast<output::Style>(chosen);
}

// Goes with style(): for the GFX entry that one answers Arduino, so only this tells the two apart.
GlyphsFormat LayoutControls::format() const {
    return style_->currentData().toInt() == kGfxFont ? GlyphsFormat::Gfx : GlyphsFormat::Arrays;
}

// Every style takes it; empty, the arrays keep their unprefixed names.
std::string LayoutControls::arrayName() const { return toStd(arrayName_->text().trimmed()); }

// A chosen display decides alone, and `shown` counts only for the custom entry: there a page scan
// with 16-bit words gives 16, any other scan 1.
int LayoutControls::pageHeight(const Layout& shown) const {
    const int preset = display_->currentData().toInt();
    if (preset >= kGreyDisplay) return 1;  // addressed by rows
    if (preset >= 0) return displayPresets()[static_cast<std::size_t>(preset)].pageHeight;
    return shown.scan == Scan::Pages ? shown.wordBits : 1;
}

void LayoutControls::applyDisplayPreset(int index) {
    const int preset = display_->itemData(index).toInt();
    if (preset >= kGreyDisplay) {
        const GreyDisplay& grey = greyDisplays()[static_cast<std::size_t>(preset - kGreyDisplay)];
        // Has to come before showLayout(). Otherwise a 4-bit display picked while 1 bit is shown
        // would fail presetHolds() and the box would jump back to custom.
        selectBpp(grey.packing.bpp);
        showLayout(greyRows(grey));
    } else if (preset >= 0) {
        selectBpp(1);
        showLayout(displayPresets()[static_cast<std::size_t>(preset)].layout);
    }
    // The custom entry changes no control but is still reported, since pageHeight() depends on the
    // display chosen.
    emit changed();
}

void LayoutControls::partChanged() {
    // Setting the layout to itself is not idle: it renews the name and lets go of a preset the
    // changed part no longer fits.
    showLayout(layout());
    emit changed();
}

// A stored layout that does not parse gives the default Layout. The depth comes after the layout
// because a grey one reduces it to rows, and the display comes last because showLayout() may reset
// that box.
void LayoutControls::load(const QSettings& settings) {
    const Expected<Layout> layout = parseLayout(
        toStd(settings.value(QStringLiteral("layout"), QStringLiteral("rows-msb")).toString()));
    showLayout(layout ? *layout : Layout());
    showBpp(settings.value(QStringLiteral("bpp"), 1).toInt());
    const int display = display_->findText(settings.value(QStringLiteral("display")).toString());
    if (display > 0) {
        // Blocked so that selecting the display does not apply its preset over the layout and
        // depth just loaded.
        const QSignalBlocker blocker(display_);
        display_->setCurrentIndex(display);
    }
    // An unknown style gives -1, raised to 0 for the first one. The style and the name are not
    // blocked, so loading emits changed() when either differs from what was shown.
    style_->setCurrentIndex(
        std::max(0, style_->findText(settings.value(QStringLiteral("style")).toString())));
    arrayName_->setText(settings.value(QStringLiteral("name")).toString());
}

// Display and style are stored by their shown text, not by index, so the stored choice holds if
// the lists are reordered; renaming an entry loses it. The name is stored as typed, while
// arrayName() trims it.
void LayoutControls::save(QSettings& settings) const {
    settings.setValue(QStringLiteral("layout"), fromStd(layoutName(layout())));
    settings.setValue(QStringLiteral("bpp"), bpp());
    settings.setValue(QStringLiteral("display"),
                      display_->currentIndex() > 0 ? display_->currentText() : QString());
    settings.setValue(QStringLiteral("style"), style_->currentText());
    settings.setValue(QStringLiteral("name"), arrayName_->text());
}

}  // namespace dotmold::workbench
