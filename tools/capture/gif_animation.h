// An animated GIF through giflib, frame by frame, looping forever. Each frame gets its own colour
// table: the exact colours when a frame has at most 256 (the swarm's frames do), otherwise
// giflib's median-cut quantiser. giflib writes the file around LZW data coded by GifLzw, the same
// bytes its own encoder gives. A file appears under its name only once finish() succeeds.
#pragma once

#include <memory>
#include <string>

#include "gif_lzw.h"
#include "indexed_frame.h"
#include "offscreen/rgba8_image.h"
#include "output_file.h"

struct GifFileType;

namespace tessarine::capture {

class GifAnimation {
public:
    GifAnimation(const std::string& path, int width, int height, int delayCentiseconds);
    ~GifAnimation();
    GifAnimation(const GifAnimation&) = delete;
    GifAnimation& operator=(const GifAnimation&) = delete;

    bool isOpen() const { return gif_ != nullptr; }
    bool addFrame(const offscreen::Rgba8Image& image);
    bool finish();
    const std::string& whyNot() const { return whyNot_; }

private:
    bool writeHeader(int width, int height);
    bool putImageData(int codeSize);
    bool fail(int errorCode);

    OutputFile file_;
    GifFileType* gif_ = nullptr;
    int delay_;
    IndexedFrame frame_; // kept, with the compressor, so that buffers are reused frame to frame
    GifLzw lzw_;
    std::string whyNot_;
};

} // namespace tessarine::capture
