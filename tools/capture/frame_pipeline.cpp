// While the second thread runs, it alone takes the signals sent to end a run (INT, TERM, HUP and
// the rest), and it alone makes, renames and removes temporary files: the registry's handler then
// never runs for such a signal on one thread while another is changing a slot. An exception on
// the second thread (memory running out) is carried over and thrown again on the caller's.
#include "frame_pipeline.h"

#include <csignal>
#include <exception>
#include <utility>

#include "temporary_files.h"

namespace tessarine::capture {

// The second thread starts with the caller's mask, the signals blocked, and unblocks them itself.
FramePipeline::FramePipeline(Encode encode) : encode_(std::move(encode)) {
    const sigset_t signals = signalsFromOutside();
    pthread_sigmask(SIG_BLOCK, &signals, &callerMask_);
    try {
        worker_ = std::thread(&FramePipeline::run, this);
    } catch (const std::exception&) {
        // No thread to be had (nor the memory to start one): frames are then encoded on the
        // caller's, one after another.
        pthread_sigmask(SIG_SETMASK, &callerMask_, nullptr);
    }
}

FramePipeline::~FramePipeline() {
    stop();
}

bool FramePipeline::submit(std::uint32_t frame, const offscreen::Rgba8Image& image) {
    if (!worker_.joinable()) {
        failed_ = failed_ || !encode_(frame, image);
        return !failed_;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !hasWaiting_ || failed_; });
    if (failed_) {
        return false;
    }
    waiting_.width = image.width;
    waiting_.height = image.height;
    waiting_.bytes.assign(image.bytes.begin(), image.bytes.end()); // same size: no allocation
    waitingFrame_ = frame;
    hasWaiting_ = true;
    changed_.notify_all();
    return true;
}

bool FramePipeline::finish() {
    stop();
    if (thrown_) {
        std::rethrow_exception(std::exchange(thrown_, nullptr));
    }
    return !failed_;
}

void FramePipeline::stop() {
    if (worker_.joinable()) {
        {
            const std::lock_guard lock(mutex_);
            closing_ = true;
        }
        changed_.notify_all();
        worker_.join();
        pthread_sigmask(SIG_SETMASK, &callerMask_, nullptr); // a signal held back lands now
    }
}

void FramePipeline::run() {
    const sigset_t signals = signalsFromOutside();
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    offscreen::Rgba8Image working;
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [&] { return hasWaiting_ || closing_; });
        if (!hasWaiting_ || !encodeNext(lock, working)) {
            return;
        }
    }
}

// Takes the waiting frame and encodes it with the lock let go, so that the next can be drawn.
bool FramePipeline::encodeNext(std::unique_lock<std::mutex>& lock, offscreen::Rgba8Image& working) {
    std::swap(working, waiting_);
    const std::uint32_t frame = waitingFrame_;
    hasWaiting_ = false;
    changed_.notify_all();
    lock.unlock();
    bool encoded = false;
    try {
        encoded = encode_(frame, working);
    } catch (...) {
        thrown_ = std::current_exception(); // read by finish(), after the join
    }
    lock.lock();
    if (!encoded) {
        failed_ = true;
        changed_.notify_all();
    }
    return encoded;
}

} // namespace tessarine::capture
