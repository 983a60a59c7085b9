/*
 * Builds the form of picture settings and turns its state into a PictureRequest. The widgets are
 * the only store: no setting is copied into a field, and request() reads them afresh on every
 * call. Edits to the canvas, fit, threshold, dithering, inversion and rotation are all forwarded
 * to the one signal changed(), after which the owner can call request() again.
 */
#include "ui/workbench/picture_controls.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

#include "ui/workbench/controls.h"

namespace dotmold::workbench {

PictureControls::PictureControls(const FileChooser& chooser) : chooser_(chooser) {
    auto* form = new QFormLayout(this);
    auto* open = button("openPicture", "打开图片…");
    // This label is also where the chosen path is kept: hasFile() and request() read its text, so
    // it must hold the path and nothing else.
    pictureFile_ = new QLabel;
    pictureFile_->setObjectName(QStringLiteral("pictureFile"));
    pictureFile_->setWordWrap(true);
    form->addRow(open, pictureFile_);
    // The arguments are the lowest, highest and first value, so the canvas starts at 128×64 and
    // neither side can reach 0.
    canvasWidth_ = spinBox("canvasWidth", 1, 512, 128);
    canvasHeight_ = spinBox("canvasHeight", 1, 512, 64);
    auto* size = new QHBoxLayout;
    size->addWidget(canvasWidth_);
    size->addWidget(new QLabel(QStringLiteral("×")));
    size->addWidget(canvasHeight_);
    size->addStretch();
    form->addRow(text("画布："), size);
    // Each entry carries its enum value as item data and request() casts that back, so entries can
    // be reordered or renamed without changing what they mean.
    fit_ = comboBox("fit", {{"适应（contain）", int(Fit::Contain)},
                            {"填满（cover）", int(Fit::Cover)},
                            {"拉伸（stretch）", int(Fit::Stretch)},
                            {"原大（none）", int(Fit::None)}});
    form->addRow(text("缩放："), fit_);
    threshold_ = new QSlider(Qt::Horizontal);
    threshold_->setObjectName(QStringLiteral("threshold"));
    threshold_->setRange(0, 255);
    threshold_->setValue(128);
    // The slider got its value before the connection below exists, so this text has to repeat the
    // starting value by hand.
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
    // The item data is the angle in degrees itself, which request() passes on unchanged.
    rotation_ = comboBox("pictureRotation", {{"0°", 0}, {"90°", 90}, {"180°", 180}, {"270°", 270}});
    form->addRow(text("旋转图片："), rotation_);

    connect(open, &QPushButton::clicked, this, [this] {
        const QString path =
            chooseFile(this, chooser_, text("打开图片"),
                       text("图片 (*.png *.bmp *.jpg *.jpeg *.gif);;所有文件 (*)"), FileMode::Open);
        // An empty path means that no file was chosen; the earlier picture then stays.
        if (!path.isEmpty()) pictureFile_->setText(path);
        emit changed();
    });
    for (QSpinBox* box : {canvasWidth_, canvasHeight_}) {
        connect(box, &QSpinBox::valueChanged, this, &PictureControls::changed);
    }
    for (QComboBox* box : {fit_, dither_, rotation_}) {
        connect(box, &QComboBox::currentIndexChanged, this, &PictureControls::changed);
    }
    connect(threshold_, &QSlider::valueChanged, this, &PictureControls::changed);
    connect(invert_, &QCheckBox::toggled, this, &PictureControls::changed);
}

bool PictureControls::hasFile() const { return !pictureFile_->text().isEmpty(); }

// Only the slider is greyed out. Its value is kept, so request() still carries it and it is back
// in use once grey is left.
void PictureControls::setGrey(bool grey) { threshold_->setEnabled(!grey); }

PictureRequest PictureControls::request() const {
    // The name and bpp keep their defaults here, like the layout and style, so a caller that wants
    // grey must set bpp itself.
    PictureRequest request;
    request.file = toStd(pictureFile_->text());
    request.canvas.size = CanvasSize{canvasWidth_->value(), canvasHeight_->value()};
    request.canvas.fit = static_cast<Fit>(fit_->currentData().toInt());
    request.canvas.rotation = rotation_->currentData().toInt();
    request.tone.threshold = threshold_->value();
    request.tone.dither = static_cast<Dither>(dither_->currentData().toInt());
    request.tone.invert = invert_->isChecked();
    return request;
}

}  // namespace dotmold::workbench
