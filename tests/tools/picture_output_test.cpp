// The capture's picture files on frames the program never draws: more than 256 colours, colours
// that differ only in alpha. The program's own frames are checked through the binary.
#include <algorithm>
#include <fstream>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <iterator>
#include <random>

#include "gif_animation.h"
#include "indexed_frame.h"
#include "picture_files.h"
#include "png_file.h"
#include "temporary_directory.h"

namespace tessarine::capture {
namespace {

using offscreen::Rgba8Image;
using test_support::TemporaryDirectory;
using tool_tests::Picture;

// 64 x 16 pixels; pixel i has colour i % colours, spread over all three channels.
Rgba8Image imageOf(int colours) {
    Rgba8Image image{64, 16, std::vector<std::uint8_t>(64 * 16 * 4)};
    for (int i = 0; i < 64 * 16; ++i) {
        const int c = i % colours;
        image.bytes[4 * i] = std::uint8_t(c * 37);
        image.bytes[4 * i + 1] = std::uint8_t(c);
        image.bytes[4 * i + 2] = std::uint8_t(c >> 8 | 0x40);
        image.bytes[4 * i + 3] = 255;
    }
    return image;
}

Picture rgbOf(const Rgba8Image& image) {
    Picture picture{image.width, image.height, {}};
    for (std::size_t i = 0; i < image.bytes.size(); i += 4) {
        picture.rgb.insert(picture.rgb.end(), &image.bytes[i], &image.bytes[i] + 3);
    }
    return picture;
}

// The bit depth and the colour type in the IHDR chunk (colour type 3 for a palette image, 2 for
// RGB).
struct PngKind {
    int bitDepth;
    int colourType;
};

PngKind pngKind(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char header[26] = {};
    file.read(header, sizeof header);
    return {header[24], header[25]};
}

TEST(IndexExactly, KeepsUpTo256ColoursInOrderOfFirstAppearance) {
    for (const int colours : {1, 2, 255, 256, 257, 1000}) {
        SCOPED_TRACE(colours);
        const Rgba8Image image = imageOf(colours);
        IndexedFrame frame;
        ASSERT_EQ(indexExactly(image, frame), colours <= 256);
        if (colours > 256) {
            continue;
        }
        ASSERT_EQ(frame.colours.size(), std::size_t(colours));
        ASSERT_EQ(frame.indices.size(), 64u * 16u);
        for (std::size_t i = 0; i < frame.indices.size(); ++i) {
            ASSERT_EQ(frame.indices[i], i % colours) << i;
            const IndexedColour& c = frame.colours[frame.indices[i]];
            ASSERT_EQ(c.red, image.bytes[4 * i]);
            ASSERT_EQ(c.green, image.bytes[4 * i + 1]);
            ASSERT_EQ(c.blue, image.bytes[4 * i + 2]);
        }
    }
}

TEST(IndexExactly, IgnoresAlphaAndReusesItsBuffers) {
    Rgba8Image image = imageOf(3);
    for (std::size_t i = 3; i < image.bytes.size(); i += 8) {
        image.bytes[i] = 0; // every other pixel: the same colour, no alpha
    }
    IndexedFrame frame;
    ASSERT_TRUE(indexExactly(imageOf(200), frame));
    ASSERT_TRUE(indexExactly(image, frame));
    EXPECT_EQ(frame.colours.size(), 3u);
    EXPECT_EQ(frame.indices.size(), 64u * 16u);
}

// A palette image's indices take as few bits as its colours need (what --help says).
TEST(PngWriter, WritesAPaletteUpTo256ColoursAndRgbBeyond) {
    const TemporaryDirectory folder("tessarine-png");
    PngWriter writer;
    const struct {
        int colours;
        PngKind kind;
    } cases[] = {{1, {1, 3}},  {2, {1, 3}},  {3, {2, 3}},   {4, {2, 3}},   {5, {4, 3}},
                 {16, {4, 3}}, {17, {8, 3}}, {256, {8, 3}}, {257, {8, 2}}, {1000, {8, 2}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colours);
        const Rgba8Image image = imageOf(c.colours);
        const std::string path = folder.file(std::to_string(c.colours) + ".png");
        std::string whyNot;
        ASSERT_TRUE(writer.write(path, image, whyNot)) << whyNot;
        EXPECT_EQ(tool_tests::readPng(path), rgbOf(image));
        const PngKind kind = pngKind(path);
        EXPECT_EQ(kind.bitDepth, c.kind.bitDepth);
        EXPECT_EQ(kind.colourType, c.kind.colourType);
    }
}

TEST(GifAnimation, ReducesAFrameOfMoreThan256ColoursAndKeepsTheOthersExact) {
    const TemporaryDirectory folder("tessarine-gif");
    const std::string path = folder.file("mixed.gif");
    {
        GifAnimation gif(path, 64, 16, 4);
        ASSERT_TRUE(gif.isOpen()) << gif.whyNot();
        ASSERT_TRUE(gif.addFrame(imageOf(256)));
        ASSERT_TRUE(gif.addFrame(imageOf(1000)));
        ASSERT_TRUE(gif.addFrame(imageOf(5)));
        ASSERT_TRUE(gif.finish()) << gif.whyNot();
    }
    const auto animation = tool_tests::readGif(path);
    ASSERT_TRUE(animation);
    ASSERT_EQ(animation->frames.size(), 3u);
    EXPECT_EQ(animation->frames[0], rgbOf(imageOf(256)));
    EXPECT_EQ(animation->frames[1].rgb.size(), rgbOf(imageOf(1000)).rgb.size());
    EXPECT_NE(animation->frames[1], rgbOf(imageOf(1000))) << "1000 colours cannot all be kept";
    EXPECT_EQ(animation->frames[2], rgbOf(imageOf(5)));
}

// Black with a share of pixels lit in one of `colours` colours, at random but always the same.
Rgba8Image sparseImage(int width, int height, int colours, double lit, unsigned seed) {
    Rgba8Image image{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4)};
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    for (std::size_t i = 0; i < image.bytes.size(); i += 4) {
        const int c = chance(random) < lit ? 1 + int(random() % unsigned(colours - 1)) : 0;
        image.bytes[i] = std::uint8_t(c);
        image.bytes[i + 1] = std::uint8_t(c * 7);
        image.bytes[i + 2] = std::uint8_t(255 - c);
        image.bytes[i + 3] = 255;
    }
    return image;
}

int appendTo(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<std::string*>(gif->UserData)
        ->append(reinterpret_cast<const char*>(data), std::size_t(length));
    return length;
}

// The same file written by giflib's own encoder (EGifPutLine), laid out as GifAnimation lays
// its file out: screen, loop block, then per frame a delay of 4, a local table and the pixels.
std::string giflibWrites(const std::vector<Rgba8Image>& frames) {
    std::string bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, appendTo, &error);
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, frames[0].width, frames[0].height, 8, 0, nullptr);
    static const GifByteType loopForever[] = {1, 0, 0};
    EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
    EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
    EGifPutExtensionBlock(gif, 3, loopForever);
    EGifPutExtensionTrailer(gif);
    for (const Rgba8Image& image : frames) {
        IndexedFrame frame;
        EXPECT_TRUE(indexExactly(image, frame));
        int size = 2;
        while (std::size_t(size) < frame.colours.size()) {
            size *= 2;
        }
        ColorMapObject* table = GifMakeMapObject(size, nullptr);
        for (std::size_t i = 0; i < frame.colours.size(); ++i) {
            const IndexedColour& c = frame.colours[i];
            table->Colors[i] = GifColorType{c.red, c.green, c.blue};
        }
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;
        control.DelayTime = 4;
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        const std::size_t length = EGifGCBToExtension(&control, extension);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension);
        EGifPutImageDesc(gif, 0, 0, image.width, image.height, false, table);
        EGifPutLine(gif, frame.indices.data(), int(frame.indices.size()));
        GifFreeMapObject(table);
    }
    EGifCloseFile(gif, &error);
    return bytes;
}

// Our LZW must give giflib's very bytes: on frames of 2 to 256 colours (code sizes 2 to 8), on
// noise that fills the string table again and again, on long black runs as the program draws
// them, and on a frame of one colour.
TEST(GifAnimation, WritesTheBytesGiflibsOwnEncoderWrites) {
    const std::vector<Rgba8Image> frames = {
        sparseImage(320, 200, 2, 0.5, 1),   sparseImage(320, 200, 3, 0.3, 2),
        sparseImage(320, 200, 5, 0.01, 3),  sparseImage(320, 200, 17, 0.2, 4),
        sparseImage(320, 200, 256, 1.0, 5), sparseImage(320, 200, 60, 0.004, 6),
        sparseImage(320, 200, 256, 0.0, 7), sparseImage(320, 200, 129, 0.9, 8),
    };
    const TemporaryDirectory folder("tessarine-gif");
    const std::string path = folder.file("ours.gif");
    {
        GifAnimation gif(path, 320, 200, 4);
        ASSERT_TRUE(gif.isOpen()) << gif.whyNot();
        for (const Rgba8Image& image : frames) {
            ASSERT_TRUE(gif.addFrame(image));
        }
        ASSERT_TRUE(gif.finish()) << gif.whyNot();
    }
    std::ifstream file(path, std::ios::binary);
    const std::string ours((std::istreambuf_iterator<char>(file)),
                           std::istreambuf_iterator<char>());
    const std::string theirs = giflibWrites(frames);
    ASSERT_EQ(ours.size(), theirs.size());
    EXPECT_TRUE(ours == theirs) << "first difference at byte "
                                << std::mismatch(ours.begin(), ours.end(), theirs.begin()).first -
                                       ours.begin();
}

} // namespace
} // namespace tessarine::capture
