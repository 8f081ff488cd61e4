// Frames encoded on a second thread while the next one is drawn, so that drawing (llvmpipe, on
// the calling thread) and encoding (zlib or LZW) overlap instead of taking turns. One frame waits
// at most: a faster drawer is held back rather than let memory grow.
#pragma once

#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "offscreen/rgba8_image.h"

namespace tessarine::capture {

class FramePipeline {
public:
    // Runs on the second thread, one frame at a time and in order; false stops the pipeline.
    using Encode = std::function<bool(std::uint32_t frame, const offscreen::Rgba8Image& image)>;

    explicit FramePipeline(Encode encode);
    ~FramePipeline(); // finish()es
    FramePipeline(const FramePipeline&) = delete;
    FramePipeline& operator=(const FramePipeline&) = delete;

    // Copies the frame in, once the one before has been taken up; false once an encode failed.
    bool submit(std::uint32_t frame, const offscreen::Rgba8Image& image);
    // Waits for every frame submitted; false if an encode failed, and what an encode threw is
    // thrown again here. What the encoder wrote is then safe to read on this thread.
    bool finish();

private:
    void stop(); // ends the second thread, if there is one
    void run();
    bool encodeNext(std::unique_lock<std::mutex>& lock, offscreen::Rgba8Image& working);

    Encode encode_;
    std::mutex mutex_;
    std::condition_variable changed_;
    offscreen::Rgba8Image waiting_;
    std::uint32_t waitingFrame_ = 0;
    bool hasWaiting_ = false;
    bool closing_ = false; // no more frames will come
    bool failed_ = false;
    std::exception_ptr thrown_;
    sigset_t callerMask_;
    std::thread worker_; // not started when no thread could be made: then encoding is inline
};

} // namespace tessarine::capture
