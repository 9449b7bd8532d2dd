// Writes a 24 x 24 animated GIF of a plain spinner: eight dots on a circle, the bright one moving on by one dot per
// frame. Usage: make-spinner-gif <output.gif>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <vector>

namespace {

const int Size = 24;
const int Dots = 8;
const int MinCodeSize = 7; // a palette of 128 entries; literals only, so codes stay 8 bits wide
const int ClearCode = 1 << MinCodeSize;
const int EndCode = ClearCode + 1;
const int LiteralsPerClear = 100; // keeps the decoder's table below 256 entries

void put16(std::vector<std::uint8_t>& out, int value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xff));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
}

// The image data of one frame: every pixel an 8-bit literal code, with a clear code often enough that the code
// width never grows. Codes of 8 bits fill whole bytes, so no bit packing is needed.
std::vector<std::uint8_t> encodeFrame(const std::vector<std::uint8_t>& pixels)
{
    std::vector<std::uint8_t> codes;
    codes.push_back(ClearCode);
    int sinceClear = 0;
    for (std::uint8_t pixel : pixels) {
        if (sinceClear == LiteralsPerClear) {
            codes.push_back(ClearCode);
            sinceClear = 0;
        }
        codes.push_back(pixel);
        ++sinceClear;
    }
    codes.push_back(EndCode);

    std::vector<std::uint8_t> data;
    data.push_back(MinCodeSize);
    for (std::size_t at = 0; at < codes.size(); at += 255) {
        const std::size_t length = std::min<std::size_t>(255, codes.size() - at);
        data.push_back(static_cast<std::uint8_t>(length));
        data.insert(data.end(), codes.begin() + static_cast<long>(at), codes.begin() + static_cast<long>(at + length));
    }
    data.push_back(0);
    return data;
}

// Palette index 0 is transparent; 1..Dots run from the bright dot to the faintest.
std::vector<std::uint8_t> drawFrame(int frame)
{
    const double pi = 3.14159265358979323846;
    std::vector<std::uint8_t> pixels(Size * Size, 0);
    for (int dot = 0; dot < Dots; ++dot) {
        const double angle = 2.0 * pi * dot / Dots - pi / 2.0;
        const double cx = 11.5 + 8.0 * std::cos(angle);
        const double cy = 11.5 + 8.0 * std::sin(angle);
        const int shade = 1 + (frame - dot + Dots) % Dots;
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= 2.4 * 2.4)
                    pixels[static_cast<std::size_t>(y * Size + x)] = static_cast<std::uint8_t>(shade);
    }
    return pixels;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make-spinner-gif <output.gif>\n";
        return 2;
    }
    std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
    put16(gif, Size);
    put16(gif, Size);
    gif.push_back(0x80 | (MinCodeSize - 1)); // global colour table of 2^MinCodeSize entries
    gif.push_back(0);                        // background index
    gif.push_back(0);                        // no aspect ratio
    for (int index = 0; index < ClearCode; ++index) {
        // From #233f7a (bright dot) towards #e4e4e4 (faintest).
        const double t = index == 0 ? 1.0 : std::min(1.0, (index - 1) / double(Dots - 1));
        const int from[3] = {0x23, 0x3f, 0x7a};
        const int to[3] = {0xe4, 0xe4, 0xe4};
        for (int channel = 0; channel < 3; ++channel)
            gif.push_back(static_cast<std::uint8_t>(from[channel] + (to[channel] - from[channel]) * t + 0.5));
    }
    // Loop for ever.
    const std::uint8_t loop[] = {0x21, 0xff, 0x0b, 'N', 'E',  'T',  'S',  'C',  'A', 'P',
                                 'E',  '2',  '.',  '0', 0x03, 0x01, 0x00, 0x00, 0x00};
    gif.insert(gif.end(), std::begin(loop), std::end(loop));

    for (int frame = 0; frame < Dots; ++frame) {
        // Graphic control: restore to background, 80 ms, index 0 transparent.
        const std::uint8_t control[] = {0x21, 0xf9, 0x04, 0x09, 8, 0, 0, 0};
        gif.insert(gif.end(), std::begin(control), std::end(control));
        gif.push_back(0x2c);
        put16(gif, 0);
        put16(gif, 0);
        put16(gif, Size);
        put16(gif, Size);
        gif.push_back(0);
        const std::vector<std::uint8_t> data = encodeFrame(drawFrame(frame));
        gif.insert(gif.end(), data.begin(), data.end());
    }
    gif.push_back(0x3b);

    std::ofstream file(argv[1], std::ios::binary);
    file.write(reinterpret_cast<const char*>(gif.data()), static_cast<std::streamsize>(gif.size()));
    if (!file.flush()) {
        std::cerr << "make-spinner-gif: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
