#pragma once
// Textures as records: a size and RGBA32 pixels (no GPU). A texture is an engine object adopted by the running
// engine; Destroy frees it.
//
// LoadImage understands PNG and JPEG files as far as their headers go: it takes the image's size from the file
// and keeps the file's bytes (encodedBytes), but does not decode the pixels, which stay transparent black.
// EncodeToPNG writes a real (uncompressed) PNG of the pixels.

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine
{

class Texture2D : public Object
{
public:
    // A new texture owned by the running engine (width and height at least 1), transparent black.
    static Texture2D& Create(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    // RGBA32, rows bottom to top.
    const std::vector<uint8_t>& rawTextureData() const { return pixels_; }
    // Replaces the pixels; the size must be width × height × 4 (else logged, no change).
    bool LoadRawTextureData(const std::vector<uint8_t>& rgba);
    // Resizes to the image's size from a PNG or JPEG file (see above); false for other bytes (logged).
    bool LoadImage(const std::vector<uint8_t>& fileBytes);
    const std::vector<uint8_t>& encodedBytes() const { return encoded_; }
    // Resizes, clearing the pixels.
    void Reinitialize(int width, int height);
    void Clear(const Color& color);
    Color GetPixel(int x, int y) const;              // out of range: clamped to the edge
    void SetPixel(int x, int y, const Color& color); // out of range: no effect
    std::vector<uint8_t> EncodeToPNG() const;

    // The image size in a PNG or JPEG header; false when the bytes are neither.
    static bool ReadImageSize(const std::vector<uint8_t>& fileBytes, int& width, int& height);

    Texture2D(int width, int height);

private:
    int width_ = 1;
    int height_ = 1;
    std::string name_;
    std::vector<uint8_t> pixels_;
    std::vector<uint8_t> encoded_;
};

// A render target a camera or video player draws into; headless, it holds its clear colour and size.
class RenderTexture : public Object
{
public:
    static RenderTexture& Create(int width, int height);
    RenderTexture(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    // The colour of every texel after the last clear (transparent black when made).
    Color clearColor() const { return color_; }
    int clearCount() const { return clears_; }
    void Clear(const Color& color = Color::clear());

private:
    int width_;
    int height_;
    Color color_ = Color::clear();
    int clears_ = 0;
};

} // namespace engine
