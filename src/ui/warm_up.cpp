#include "ui/warm_up.h"

#include <fontconfig/fontconfig.h>

#include <QImageReader>
#include <utility>

namespace dotmold {

WarmUp::WarmUp(std::function<void()> work) : thread_(std::move(work)) {}

WarmUp::~WarmUp() { wait(); }

void WarmUp::wait() {
    if (thread_.joinable()) thread_.join();
}

void loadFontconfig() { FcInit(); }

void loadImageFormatPlugins() { QImageReader::supportedImageFormats(); }

}  // namespace dotmold
