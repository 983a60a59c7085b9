#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <functional>
#include <optional>
#include <string>

#include "jobs/glyphs_job.h"
#include "ui/workbench/glyph_pipeline.h"

class QTimer;

namespace dotmold::workbench {

// The output of one run off the UI thread.
struct JobOutput {
    std::optional<TextResult> result;
    std::string error;
    bool cancelled = false;
};

// Work for another thread: it may report progress and must stop when asked.
using Work = std::function<JobOutput(const JobCallbacks&)>;

// Runs the window's work off the UI thread: a short while after the last
// change, one run at a time (a change during a run cancels it and starts
// again when it has stopped), busy shown only when a run takes long.
class RenderRunner : public QObject {
    Q_OBJECT

  public:
    // `prepare` is called on the UI thread when a run starts: it takes the
    // settings of that moment and returns the work to run.
    RenderRunner(QObject* parent, std::function<Work()> prepare);
    ~RenderRunner() override;

    void schedule();
    void cancel();
    // Until the window has taken the result: the future finishes on its
    // thread before the window hears of it.
    bool isBusy() const;

  signals:
    void finished(const JobOutput& output);
    void showBusy(bool busy);
    void progressRange(int minimum, int maximum);
    void progress(int value);

  private:
    void start();
    void finish();

    std::function<Work()> prepare_;
    QTimer* delay_ = nullptr;
    QTimer* busyDelay_ = nullptr;
    QFutureWatcher<JobOutput>* watcher_ = nullptr;
    bool running_ = false;
    bool again_ = false;
};

}  // namespace dotmold::workbench
