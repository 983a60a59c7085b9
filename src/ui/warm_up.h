#pragma once

#include <QFileInfo>
#include <QString>
#include <functional>
#include <thread>

namespace dotmold {

// Work the window's first frame will need, done on a thread of its own while
// the main thread sets up the application and the window. The library the
// work fills (fontconfig's configuration) is shared and guarded, so the main
// thread finds the work done or waits for its end.
// The destructor waits for the thread.
class WarmUp {
  public:
    explicit WarmUp(std::function<void()> work);
    ~WarmUp();
    WarmUp(const WarmUp&) = delete;
    WarmUp& operator=(const WarmUp&) = delete;

    void wait();

  private:
    std::thread thread_;
};

// Reads fontconfig's configuration and font caches, which Qt asks for when the
// window lays out its first text. Start it before the QApplication: building
// the application takes about as long.
void loadFontconfig();

// Sets up the accessibility bridge, which the first control would otherwise
// set up: it asks the session bus (or tries to start one) and waits for the
// answer, time in which fontconfig can finish loading.
void connectAccessibility();

// Starts the threads of Qt's global thread pool, with which Qt's raster
// engine fills larger areas (a scroll bar's gradient, a frame drawn from a
// picture) in parallel: started from a thread of its own while the window is
// built, the first frame does not wait for their creation.
void startPaintThreads();

// The key under which QPixmap's file constructor finds a file's picture in
// QPixmapCache: "qt_pixmap", the absolute path, then the modification time in
// seconds, the size and the pixmap kind (0 for a pixmap), each as the bytes of
// its value from the lowest up, a byte as its low hex digit then its high one.
QString pixmapCacheKey(const QFileInfo& file);

// Puts the pictures the style draws the first frame with into QPixmapCache,
// read with the built-in PNG reader. Left to the style, its first picture
// makes Qt's image reader load every image format plugin to ask each whether
// it reads PNG, which costs more than the rest of the window's controls.
// Where the style or Qt draws from other pictures, they are read as before.
void cacheStylePictures();

}  // namespace dotmold
