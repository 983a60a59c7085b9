/*
 * Provides set-up steps that can run before their results are needed, and a thread wrapper to run
 * such work beside the caller. The steps do not depend on each other, except that
 * cacheStylePictures stores its image under the key built by pixmapCacheKey.
 */
#include "ui/warm_up.h"

#include <fontconfig/fontconfig.h>

#include <QAccessible>
#include <QDateTime>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>
#include <QThreadPool>
#include <QtGlobal>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

namespace dotmold {

namespace {

// The group box frame of the Fusion style.
const char* const kStylePictures[] = {
    ":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png",
};

// Writes the bytes in memory order, low digit first: on a little-endian machine the uint 0x12
// becomes "21000000".
template <typename Value>
QString bytesInHex(Value value) {
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    QString hex;
    for (std::size_t i = 0; i < sizeof(Value); ++i) {
        hex += QChar(kDigits[bytes[i] & 0xf]);
        hex += QChar(kDigits[bytes[i] >> 4]);
    }
    return hex;
}

}  // namespace

WarmUp::WarmUp(std::function<void()> work) : thread_(std::move(work)) {}

WarmUp::~WarmUp() { wait(); }

// Can be called again, as joinable() is false after the first join; the destructor relies on this.
void WarmUp::wait() {
    if (thread_.joinable()) thread_.join();
}

void loadFontconfig() { FcInit(); }

void connectAccessibility() { QAccessible::isActive(); }

void startPaintThreads() {
    QThreadPool* pool = QThreadPool::globalInstance();
    struct Gathering {
        std::mutex mutex;
        std::condition_variable allHere;
        int here = 0;
    };
    const int threads = pool->maxThreadCount();
    // Shared ownership keeps the counter alive for the tasks, since this function returns without
    // waiting for them.
    auto gathering = std::make_shared<Gathering>();
    // Each task holds its thread until all have started (or a moment has
    // passed), so that the pool creates as many threads as it may use rather
    // than handing every task to the first.
    for (int i = 0; i < threads; ++i) {
        pool->start([gathering, threads] {
            std::unique_lock lock(gathering->mutex);
            ++gathering->here;
            gathering->allHere.notify_all();
            // Waiting releases the mutex, so the next task can count itself.
            gathering->allHere.wait_for(lock, std::chrono::milliseconds(50),
                                        [&] { return gathering->here == threads; });
        });
    }
}

// The key has to match the one QPixmap builds for the same file, or the cached picture is never
// found. The casts fix the digit counts: 8 for the time, 16 for the size.
QString pixmapCacheKey(const QFileInfo& file) {
    constexpr uint kPixmapKind = 0;
    return QStringLiteral("qt_pixmap") + file.absoluteFilePath() +
           bytesInHex(uint(file.lastModified().toSecsSinceEpoch())) +
           bytesInHex(quint64(file.size())) + bytesInHex(kPixmapKind);
}

// Belongs on the GUI thread with the application already created, because QPixmap and QPixmapCache
// need both.
void cacheStylePictures() {
    for (const char* path : kStylePictures) {
        const QFileInfo file(QString::fromLatin1(path));
        if (!file.exists()) continue;
        QImageReader reader(file.filePath(), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage picture = reader.read();
        if (!picture.isNull())
            QPixmapCache::insert(pixmapCacheKey(file), QPixmap::fromImage(picture));
    }
}

}  // namespace dotmold
