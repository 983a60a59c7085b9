/*
 * Runs prepared work on a pool thread and brings its outcome back to the UI thread. schedule()
 * starts a timer, its timeout calls start(), and the watcher's finished signal leads to finish().
 * running_ and again_ are touched only by the runner's own methods, not by the work, so they need
 * no lock. A superseded run ends without finished() being emitted.
 */
#include "ui/workbench/render_runner.h"

#include <QPromise>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace dotmold::workbench {

namespace {

// Each schedule() restarts this wait: changes at 0, 40 and 80 ms give one run, at 140 ms.
constexpr int kRenderDelayMs = 60;
constexpr int kShowBusyAfterMs = 250;

}  // namespace

RenderRunner::RenderRunner(QObject* parent, std::function<Work()> prepare)
    : QObject(parent), prepare_(std::move(prepare)) {
    delay_ = new QTimer(this);
    delay_->setSingleShot(true);
    delay_->setInterval(kRenderDelayMs);
    busyDelay_ = new QTimer(this);
    busyDelay_->setSingleShot(true);
    busyDelay_->setInterval(kShowBusyAfterMs);
    watcher_ = new QFutureWatcher<JobOutput>(this);
    connect(delay_, &QTimer::timeout, this, &RenderRunner::start);
    connect(busyDelay_, &QTimer::timeout, this, [this] { emit showBusy(true); });
    connect(watcher_, &QFutureWatcher<JobOutput>::finished, this, &RenderRunner::finish);
    connect(watcher_, &QFutureWatcher<JobOutput>::progressRangeChanged, this,
            &RenderRunner::progressRange);
    connect(watcher_, &QFutureWatcher<JobOutput>::progressValueChanged, this,
            &RenderRunner::progress);
}

RenderRunner::~RenderRunner() {
    // Cancelling only asks; the wait then lasts until the work has noticed, so no run outlives the
    // runner.
    watcher_->cancel();
    watcher_->waitForFinished();
}

void RenderRunner::schedule() { delay_->start(); }

void RenderRunner::cancel() {
    // Drops a pending restart, so finish() reports the cancelled run instead of starting another.
    again_ = false;
    watcher_->cancel();
}

bool RenderRunner::isBusy() const { return delay_->isActive() || running_; }

void RenderRunner::start() {
    if (running_) {
        // finish() starts the next run, and prepare_ is called only then, so several changes
        // during one run lead to a single restart with the latest settings.
        again_ = true;
        watcher_->cancel();
        return;
    }
    Work work = prepare_();
    watcher_->setFuture(QtConcurrent::run([work = std::move(work)](QPromise<JobOutput>& promise) {
        JobCallbacks callbacks;
        // Called on the worker thread. The reference to the promise is valid only while work()
        // runs, so the callbacks must not be kept.
        callbacks.progress = [&promise](int done, int total) {
            promise.setProgressRange(0, total);
            promise.setProgressValue(done);
        };
        callbacks.cancelled = [&promise] { return promise.isCanceled(); };
        promise.addResult(work(callbacks));
    }));
    running_ = true;
    busyDelay_->start();
}

void RenderRunner::finish() {
    running_ = false;
    busyDelay_->stop();
    emit showBusy(false);
    if (again_) {
        again_ = false;
        start();
        return;
    }
    // The order matters: result() may be read only once a result is known to exist.
    const bool cancelled = watcher_->isCanceled() || watcher_->future().resultCount() == 0 ||
                           watcher_->result().cancelled;
    JobOutput output;
    if (cancelled) {
        output.cancelled = true;
    } else {
        output = watcher_->result();
    }
    emit finished(output);
}

}  // namespace dotmold::workbench
