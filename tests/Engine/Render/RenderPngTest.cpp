// The PNG writer: header, pixels as another decoder reads them, failures.
#include "Engine/Render/PngWriter.h"
#include "Support/RenderPngRead.h"
#include "Support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace Engine;

namespace {

// Builds small RGBA pictures in memory, passes them to PngWriter and checks what comes out at
// three levels: the raw bytes of the encoded stream, the pixels a separate reader gets from the
// written file, and the error text and folder contents after a write that fails. The tests share
// one generated picture, whose alpha pattern decides which colour type and which pixel comparison
// apply.
uint32_t BigEndian(const std::vector<uint8_t>& b, size_t at) {
    // Each byte is widened before shifting, since a uint8_t promotes to signed int and a value of
    // 128 or more would not fit after a shift by 24.
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// A width × height test card: a gradient with a few transparent pixels when `alpha`.
std::vector<uint8_t> Card(int width, int height, bool alpha) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            // The max keeps a picture one pixel wide from dividing by zero; its only column gets
            // 0.
            p[0] = static_cast<uint8_t>(x * 255 / std::max(1, width - 1));
            p[1] = static_cast<uint8_t>(y * 255 / std::max(1, height - 1));
            p[2] = static_cast<uint8_t>((x * 7 + y * 13) & 255);
            // With alpha, a 3 x 1 card gets 0, 128 and 255 from left to right; without it every
            // pixel is 255.
            p[3] = alpha && (x + y) % 3 == 0 ? static_cast<uint8_t>(0) : (alpha && x % 2 ? 128 : 255);
        }
    return rgba;
}

} // namespace

TEST(RenderPngTest, HeaderNamesSizeAndColourType) {
    struct Case {
        int width, height;
        bool alpha;
        uint8_t colourType;
    };
    // Opaque pictures are expected as type 2 (RGB), those with transparency as type 6 (RGBA).
    for (const Case& c : {Case{600, 800, false, 2}, Case{3, 1, true, 6}, Case{1, 1, false, 2}}) {
        auto rgba = Card(c.width, c.height, c.alpha);
        auto png = PngWriter::Encode(c.width, c.height, rgba.data());
        // Signature 8, IHDR chunk 25 (length 4, type 4, data 13, CRC 4) and empty IEND 12;
        // strictly more, because image data must lie between them.
        ASSERT_GT(png.size(), 8u + 25u + 12u);
        const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        EXPECT_TRUE(std::equal(signature, signature + 8, png.begin()));
        EXPECT_EQ(BigEndian(png, 8), 13u);
        EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
        EXPECT_EQ(BigEndian(png, 16), static_cast<uint32_t>(c.width));
        EXPECT_EQ(BigEndian(png, 20), static_cast<uint32_t>(c.height));
        EXPECT_EQ(png[24], 8);   // bits per channel
        EXPECT_EQ(png[25], c.colourType);
        // The last 4 bytes are the CRC, so the type sits just before them.
        EXPECT_EQ(std::string(png.end() - 8, png.end() - 4), "IEND");
    }
}

TEST(RenderPngTest, AnotherDecoderReadsBackEveryPixel) {
    Testing::TempDir dir;
    for (bool alpha : {false, true}) {
        // Unequal sides make swapped axes or a wrong row stride show up.
        const int w = 37, h = 23;
        auto rgba = Card(w, h, alpha);
        std::string error;
        auto file = dir / (alpha ? "alpha.png" : "opaque.png");
        ASSERT_TRUE(PngWriter::Write(file, w, h, rgba.data(), error)) << error;
        auto pic = MediaTest::ReadPng(file);
        ASSERT_EQ(pic.width, w);
        ASSERT_EQ(pic.height, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
                uint32_t got = pic.At(x, y);
                // Alpha must match exactly everywhere; for fully transparent pixels it is the only
                // thing compared, as premultiplying wipes out their colour.
                ASSERT_EQ(got & 255, p[3]) << x << "," << y;
                if (p[3] == 255) {
                    ASSERT_EQ(got, uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | 255)
                        << x << "," << y;
                } else if (p[3] > 0) {
                    // The reader goes through premultiplied pixels: within rounding.
                    ASSERT_NEAR(int(got >> 24), int(p[0]), 2) << x << "," << y;
                }
            }
    }
}

TEST(RenderPngTest, AFailedWriteSaysWhyAndLeavesNoFile) {
    Testing::TempDir dir;
    auto rgba = Card(4, 4, false);
    std::string error;
    EXPECT_FALSE(PngWriter::Write(dir / "missing" / "x.png", 4, 4, rgba.data(), error));
    EXPECT_NE(error.find("missing/x.png"), std::string::npos) << error;
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;

    // A folder in the way of the file: the temporary file is cleaned up.
    std::filesystem::create_directory(dir / "taken.png");
    EXPECT_FALSE(PngWriter::Write(dir / "taken.png", 4, 4, rgba.data(), error));
    EXPECT_NE(error.find("taken.png"), std::string::npos) << error;
    size_t files = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.Path())) ++files;
    // The one entry counted is the taken.png folder itself, so neither failed write left anything
    // behind, nor was "missing" created.
    EXPECT_EQ(files, 1u);
}
