#pragma once

#include <functional>
#include <thread>

namespace dotmold {

// Work the window's first frame will need, done on a thread of its own while
// the main thread sets up the application and the window. The libraries the
// work fills (fontconfig's configuration, Qt's plugin loader) are shared and
// guarded, so the main thread finds the work done or waits for its end.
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

// Loads Qt's image format plugins, which the style loads all at once when it
// draws the frame of the options from a picture. Needs the QApplication.
void loadImageFormatPlugins();

}  // namespace dotmold
