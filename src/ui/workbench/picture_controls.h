#pragma once

#include <QWidget>

#include "ui/workbench/file_chooser.h"
#include "ui/workbench/picture_pipeline.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QSpinBox;

namespace dotmold::workbench {

// The 图片 tab: the picture file, the canvas, fit, threshold, dithering,
// inversion and rotation. Says changed() after any of them changes.
class PictureControls : public QWidget {
    Q_OBJECT

  public:
    explicit PictureControls(const FileChooser& chooser);

    bool hasFile() const;
    // The picture's part of a request; the layout and style are the caller's.
    PictureRequest request() const;
    // In grey every luminance has its level: the threshold is not used.
    void setGrey(bool grey);

  signals:
    void changed();

  private:
    const FileChooser& chooser_;
    QLabel* pictureFile_ = nullptr;
    QSpinBox* canvasWidth_ = nullptr;
    QSpinBox* canvasHeight_ = nullptr;
    QComboBox* fit_ = nullptr;
    QSlider* threshold_ = nullptr;
    QComboBox* dither_ = nullptr;
    QCheckBox* invert_ = nullptr;
    QComboBox* rotation_ = nullptr;
};

}  // namespace dotmold::workbench
