/*
 * Holds the latest slice image and makes a texture from it on demand. updateSourceData converts
 * the bitmap and marks the texture stale; createTexture calls updateTexture, which paints the
 * border and uploads only if the texture is stale. Two flags steer this: m_textureAvailable says
 * whether there is an image to show, m_textureUpToDate whether m_texture matches it.
 */
#include "ViewPanes/View3d/ClippingTextureProvider.h"

#include "Logger/Log.h"
#include "VekComponents/ImageSource.h"
#include "VekComponents/RenderContext.h"
#include "VekComponents/ViewController.h"
#include "vek/bitmap/IBitmap.h"
#include "vek/gfx/RenderContext.h"
#include "vek/gfx/ResourceLibrary.h"
#include "vek/gfx/ScopedContextUser.h"
#include "vek/gfx/Texture2D.h"
#include "vek/math3d/Frame.h"

#include <QImage>
#include <QPainter>

namespace ViewPanes {
namespace View3d {

ClippingTextureProvider::ClippingTextureProvider(VekComponents::ViewController& controller, QObject* parent)
    : QObject(parent), m_controller(controller), m_image(std::make_shared<QImage>(1, 1, QImage::Format_RGBA8888))
{
}

ClippingTextureProvider::~ClippingTextureProvider() = default;

void ClippingTextureProvider::updateSourceData(const vek::Frame<double>* frame,
                                               const vek::IBitmap<vek::PixelFormat::UInt8>* bitmap)
{
    // Only the availability flag changes here; the last image and texture stay, so later data can
    // reload the same texture.
    if (!frame || !bitmap) {
        LOGGER_DEBUG("ClippingTextureProvider", "new_frame = " << static_cast<const void*>(frame)
                                                               << "; new_image = " << static_cast<const void*>(bitmap));
        LOGGER_INFO("ClippingTextureProvider", "set empty texture image because one of arguments not valid.");
        m_textureAvailable = false;
        return;
    }
    const vek::SizePixels size = bitmap->GetSize();
    QImage grey(static_cast<int>(size.GetWidth()), static_cast<int>(size.GetHeight()), QImage::Format_Indexed8);
    // The line stride is passed because QImage pads each line to a multiple of 4 bytes: a bitmap 5
    // pixels wide takes 8 bytes per line.
    bitmap->WritePixels(reinterpret_cast<char*>(grey.bits()), static_cast<unsigned long>(grey.sizeInBytes()),
                        static_cast<unsigned long>(grey.bytesPerLine()));
    // Without a colour table Qt reads index v as the grey (v, v, v).
    *m_image = grey.convertToFormat(QImage::Format_RGBA8888);
    m_textureAvailable = true;
    m_textureUpToDate = false;
}

bool ClippingTextureProvider::isTextureAvailable() const
{
    return m_textureAvailable;
}

vek::Texture2DReferenceBase<true> ClippingTextureProvider::createTexture()
{
    if (!m_textureAvailable)
        return vek::Texture2DReferenceBase<true>();
    updateTexture();
    return m_texture;
}

// The next createTexture uploads the same image again if one is available; repainting its border
// changes nothing.
void ClippingTextureProvider::invalidateTexture()
{
    m_textureUpToDate = false;
}

void ClippingTextureProvider::updateTexture()
{
    if (m_textureUpToDate)
        return;
    {
        // The slice border, so that the cap shows where the slice ends.
        QPainter painter(m_image.get());
        // QRect takes both corners as inside, hence the minus one: at width 4 the black columns
        // are 0 and 3.
        const int right = m_image->width() - 1;
        const int bottom = m_image->height() - 1;
        painter.fillRect(QRect(QPoint(0, 0), QPoint(0, bottom)), Qt::black);
        painter.fillRect(QRect(QPoint(0, 0), QPoint(right, 0)), Qt::black);
        painter.fillRect(QRect(QPoint(right, 0), QPoint(right, bottom)), Qt::black);
        painter.fillRect(QRect(QPoint(0, bottom), QPoint(right, bottom)), Qt::black);
    }
    // The block above has ended the painter, which must finish before the image is read.
    auto source = std::make_shared<VekComponents::ImageSource>(m_image);
    if (m_texture.GetImageSource()) {
        VekComponents::RenderContext* renderContext = m_controller.getRenderContext();
        // The scoped user is the context's bind() and release(), also when the upload throws.
        vek::ScopedContextUser user(renderContext->getDeviceContext());
        const auto texture =
            renderContext->getVekRenderContext()->GetResources()->Get2DTextures().FindOrCreate(m_texture);
        texture->Load(*source, false);
    } else {
        m_texture = vek::Texture2DReferenceBase<true>(source, false);
    }
    // Set last, so that an upload that throws leaves the texture stale and the next call tries
    // again.
    m_textureUpToDate = true;
}

} // namespace View3d
} // namespace ViewPanes
