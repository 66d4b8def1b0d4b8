/*
 * Holds RGBA pixels in memory and converts between them and image files. Both texture classes
 * limit their sides to 1..kMaxSide, so pixels_ holds width * height * 4 bytes and is not empty
 * after construction. LoadImage takes the size from ReadImageSize, resizes through Reinitialize
 * and keeps the file's bytes beside the blank pixels. EncodeToPNG goes the other way, building the
 * file from pixels_ with the big-endian, CRC and chunk helpers. Rows are stored bottom first,
 * while PNG wants the top row first.
 */
#include "engine/media/Texture2D.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

#include <algorithm>
#include <array>

namespace engine
{
namespace
{

constexpr int kMaxSide = 16384;

int ClampSide(int v)
{
    return std::clamp(v, 1, kMaxSide);
}

uint32_t ReadBig32(const uint8_t* p)
{
    // The casts precede the shifts because a byte promotes to signed int, which << 24 could
    // overflow.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void PutBig32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<uint8_t>(v >> s));
}

// Standard reflected CRC-32, one table lookup per byte. The table is built on the first call.
// Passing an earlier result as crc continues it over more data, since the first inversion undoes
// the final one.
uint32_t Crc32(const uint8_t* data, size_t n, uint32_t crc = 0)
{
    static const std::array<uint32_t, 256> table = []
    {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i)
        {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < n; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Appends one PNG chunk: length, four-letter type, data, CRC. The length counts the data alone,
// but the CRC covers type and data, hence start is taken after the length is written. An empty
// chunk such as IEND has length 0 and still gets a CRC.
void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    PutBig32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBig32(out, Crc32(out.data() + start, out.size() - start));
}

} // namespace

Texture2D& Texture2D::Create(int width, int height)
{
    // The engine takes ownership through Adopt; the caller gets just a reference.
    return static_cast<Texture2D&>(Engine::Current().Adopt(std::make_unique<Texture2D>(width, height)));
}

Texture2D::Texture2D(int width, int height)
{
    Reinitialize(width, height);
}

void Texture2D::Reinitialize(int width, int height)
{
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        Log::Errorf("Texture2D: size {} x {} clamped to 1..{}", width, height, kMaxSide);
    width_ = ClampSide(width);
    height_ = ClampSide(height);
    pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
}

bool Texture2D::LoadRawTextureData(const std::vector<uint8_t>& rgba)
{
    if (rgba.size() != pixels_.size())
    {
        Log::Errorf("Texture2D::LoadRawTextureData: {} bytes given, {} x {} RGBA32 needs {}", rgba.size(), width_,
                    height_, pixels_.size());
        return false;
    }
    pixels_ = rgba;
    return true;
}

bool Texture2D::ReadImageSize(const std::vector<uint8_t>& b, int& width, int& height)
{
    static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The 24 bytes are the 8-byte signature, IHDR's length (8..11) and type (12..15), then width
    // at 16 and height at 20.
    if (b.size() >= 24 && std::equal(kPng, kPng + 8, b.begin()) && std::equal(b.begin() + 12, b.begin() + 16, "IHDR"))
    {
        width = static_cast<int>(ReadBig32(&b[16]));
        height = static_cast<int>(ReadBig32(&b[20]));
        // A side of 2^31 or more turns negative in the cast and is refused here.
        return width > 0 && height > 0;
    }
    if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8)
    {
        // Walk the JPEG segments to the first start-of-frame.
        size_t i = 2;
        // The furthest byte read below is b[i + 8], so this bound keeps every access inside the
        // buffer.
        while (i + 9 < b.size())
        {
            if (b[i] != 0xFF) return false;
            const uint8_t marker = b[i + 1];
            const size_t length = size_t(b[i + 2]) << 8 | b[i + 3];
            // C4, C8 and CC lie in the start-of-frame range but mark other segments, without a
            // size.
            const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (sof)
            {
                // Byte i + 4 is the sample precision; height comes before width.
                height = b[i + 5] << 8 | b[i + 6];
                width = b[i + 7] << 8 | b[i + 8];
                return width > 0 && height > 0;
            }
            // The length includes its own two bytes but not the marker's two. A segment at 2 with
            // length 16 leads to the next marker at 20.
            i += 2 + length;
        }
    }
    return false;
}

bool Texture2D::LoadImage(const std::vector<uint8_t>& fileBytes)
{
    int w = 0, h = 0;
    // Checked before anything is touched, so a failed load keeps the old size, pixels and encoded
    // bytes.
    if (!ReadImageSize(fileBytes, w, h))
    {
        Log::Errorf("Texture2D::LoadImage: {} bytes are not a PNG or JPEG image", fileBytes.size());
        return false;
    }
    Reinitialize(w, h);
    encoded_ = fileBytes;
    return true;
}

void Texture2D::Clear(const Color& color)
{
    const Color32 c(color);
    for (size_t i = 0; i < pixels_.size(); i += 4)
    {
        pixels_[i] = c.r;
        pixels_[i + 1] = c.g;
        pixels_[i + 2] = c.b;
        pixels_[i + 3] = c.a;
    }
}

Color Texture2D::GetPixel(int x, int y) const
{
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    // Four bytes per pixel, row 0 at the bottom: in a texture 4 wide, (2, 1) starts at (1 * 4 + 2)
    // * 4 = 24.
    const size_t i = (static_cast<size_t>(y) * width_ + x) * 4;
    return Color32(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]);
}

void Texture2D::SetPixel(int x, int y, const Color& color)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const Color32 c(color);
    const size_t i = (static_cast<size_t>(y) * width_ + x) * 4;
    pixels_[i] = c.r;
    pixels_[i + 1] = c.g;
    pixels_[i + 2] = c.b;
    pixels_[i + 3] = c.a;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const
{
    // Scanlines top to bottom, each with filter byte 0, in stored (uncompressed) deflate blocks.
    std::vector<uint8_t> raw;
    const size_t row = static_cast<size_t>(width_) * 4;
    raw.reserve((row + 1) * height_);
    for (int y = height_ - 1; y >= 0; --y)
    {
        raw.push_back(0);
        raw.insert(raw.end(), pixels_.begin() + static_cast<ptrdiff_t>(y * row),
                   pixels_.begin() + static_cast<ptrdiff_t>((y + 1) * row));
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    // A stored block holds at most 65535 bytes, so 70000 bytes become blocks of 65535 and 4465.
    for (size_t at = 0; at < raw.size() || raw.empty(); at += 65535)
    {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        // Block header: the final flag, then the length and its complement, low byte first. A 1 x
        // 1 texture has 5 raw bytes and gives 01 05 00 FA FF.
        z.push_back(at + n >= raw.size() ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n & 0xFF));
        z.push_back(static_cast<uint8_t>(n >> 8));
        z.push_back(static_cast<uint8_t>(~n & 0xFF));
        z.push_back(static_cast<uint8_t>((~n >> 8) & 0xFF));
        z.insert(z.end(), raw.begin() + static_cast<ptrdiff_t>(at), raw.begin() + static_cast<ptrdiff_t>(at + n));
        if (raw.empty()) break;
    }
    // Adler-32 over the uncompressed bytes, which ends the zlib stream, high byte first.
    uint32_t a = 1, b = 0;
    for (const uint8_t v : raw)
    {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(z, b << 16 | a);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    PutBig32(ihdr, static_cast<uint32_t>(width_));
    PutBig32(ihdr, static_cast<uint32_t>(height_));
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA, deflate, no filter set, no interlace
    PutChunk(out, "IHDR", ihdr);
    PutChunk(out, "IDAT", z);
    PutChunk(out, "IEND", {});
    return out;
}

RenderTexture& RenderTexture::Create(int width, int height)
{
    return static_cast<RenderTexture&>(Engine::Current().Adopt(std::make_unique<RenderTexture>(width, height)));
}

// Unlike Texture2D, no pixels are allocated. The arguments are compared with the clamped members
// to tell whether a log is due.
RenderTexture::RenderTexture(int width, int height) : width_(ClampSide(width)), height_(ClampSide(height))
{
    if (width != width_ || height != height_)
        Log::Errorf("RenderTexture: size {} x {} clamped to 1..{}", width, height, kMaxSide);
}

void RenderTexture::Clear(const Color& color)
{
    color_ = color;
    ++clears_;
}

} // namespace engine
