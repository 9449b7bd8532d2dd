#pragma once

#include "ViewPanesExport.h"
#include "vek/bitmap/PixelFormat.h"
#include "vek/gfx/TextureReferences.h"

#include <QObject>

#include <memory>

class QImage;

namespace vek {
template <PixelFormat F> class IBitmap;
template <typename T> class Frame;
} // namespace vek

namespace VekComponents {
class ViewController;
}

namespace ViewPanes {
namespace View3d {

// Turns the 8-bit slice bitmap of the clipping frame into the engine texture of the clipping caps, grey with a
// black one-pixel border. The upload is lazy, at the first createTexture after new data, and reuses the texture
// resource made before by reloading it.
//
// Threads: the UI thread; reloading binds the view controller's render context.
class VIEWPANES_EXPORT ClippingTextureProvider : public QObject
{
public:
    ClippingTextureProvider(VekComponents::ViewController& controller, QObject* parent);
    ~ClippingTextureProvider() override;

    // Both given: the bitmap becomes the next texture. Either missing: no texture is available.
    void updateSourceData(const vek::Frame<double>* frame, const vek::IBitmap<vek::PixelFormat::UInt8>* bitmap);
    bool isTextureAvailable() const;
    // Empty while no texture is available.
    vek::Texture2DReferenceBase<true> createTexture();
    void invalidateTexture();

private:
    void updateTexture();

    VekComponents::ViewController& m_controller;
    std::shared_ptr<QImage> m_image;
    vek::Texture2DReferenceBase<true> m_texture;
    bool m_textureAvailable = false;
    bool m_textureUpToDate = false;
};

} // namespace View3d
} // namespace ViewPanes
