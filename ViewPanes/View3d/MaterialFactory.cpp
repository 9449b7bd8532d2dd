/*
 * Builds the material descriptions of the 3D scene from a handful of fixed looks. Each public
 * method picks a Look and passes it with the colour and opacity to phong() or metal(), which make
 * a fresh description and let applyLook() fill in what both kinds have in common. The metal
 * surface look also takes an environment map from chromeImage(), the one place with state that
 * outlives a call.
 */
#include "ViewPanes/View3d/MaterialFactory.h"

#include "VekComponents/ImageSource.h"
#include "vek/gfx/EnvironmentMap.h"
#include "vek/gfx/MetalMaterialDescription.h"
#include "vek/gfx/PhongMaterialDescription.h"

#include <QColor>
#include <QImage>

namespace ViewPanes {
namespace View3d {

namespace {

// Decoded once and shared by every metal material while any of them holds it.
std::weak_ptr<vek::IImageSource> chrome_image_source;

// The numbers that set one surface kind apart. Looks are written as positional brace lists, so the
// field order matters: the two factors are neighbouring doubles, and swapping them would still
// compile.
struct Look
{
    float smoothness;
    double ambientFactor;
    double diffuseFactor;
    vek::Color specular;
};

void applyLook(vek::PhongBasedMaterialDescription& material, const Look& look, const QColor& color, double opacity)
{
    material.SetSmoothness(look.smoothness);
    material.SetOpacity(static_cast<float>(opacity));
    // Reads the opacity back from the material, so this must come after SetOpacity().
    material.SetOutputScale(material.GetOpacity());
    const double red = color.redF();
    const double green = color.greenF();
    const double blue = color.blueF();
    material.SetAmbientColor(vek::Color(float(red * look.ambientFactor), float(green * look.ambientFactor),
                                        float(blue * look.ambientFactor), 1.0f));
    material.SetDiffuseColor(vek::Color(float(red * look.diffuseFactor), float(green * look.diffuseFactor),
                                        float(blue * look.diffuseFactor), 1.0f));
    material.SetSpecularColor(look.specular);
}

std::shared_ptr<vek::PhongMaterialDescription> phong(const Look& look, const QColor& color, double opacity)
{
    auto material = vek::PhongMaterialDescription::Create();
    applyLook(*material, look, color, opacity);
    return material;
}

std::shared_ptr<vek::MetalMaterialDescription> metal(const Look& look, const vek::Color& reflection,
                                                     const QColor& color, double opacity)
{
    auto material = vek::MetalMaterialDescription::Create();
    applyLook(*material, look, color, opacity);
    material->SetReflectionColor(reflection);
    return material;
}

// Returns the shared image while some holder keeps it alive and decodes it again once the last one
// has let go. Null when the resource cannot be read.
std::shared_ptr<vek::IImageSource> chromeImage()
{
    if (auto shared = chrome_image_source.lock())
        return shared;
    const QImage image(QStringLiteral(":/Chrome.jpg"));
    // A failed read is not remembered, so the next metal material tries again.
    if (image.isNull())
        return nullptr;
    // The local shared pointer keeps the source alive until the caller has it; the weak pointer
    // alone would expire at once.
    auto source = std::make_shared<VekComponents::ImageSource>(image);
    chrome_image_source = source;
    return source;
}

} // namespace

std::shared_ptr<vek::PhongMaterialDescription> MaterialFactory::createFrontfaceMaterial(const QColor& color,
                                                                                        double opacity)
{
    return phong({0.3f, 0.3, 0.7, vek::Color(0.08f, 0.08f, 0.08f, 1.0f)}, color, opacity);
}

std::shared_ptr<vek::PhongMaterialDescription> MaterialFactory::createBackfaceMaterial(const QColor& color,
                                                                                       double opacity)
{
    // Black specular: back faces get no highlight.
    return phong({1.0f, 0.2, 0.8, vek::Color(0.0f, 0.0f, 0.0f, 1.0f)}, color, opacity);
}

std::shared_ptr<vek::PhongMaterialDescription> MaterialFactory::createBoneMaterial(const QColor& color, double opacity)
{
    return phong({0.5f, 0.3, 0.7, vek::Color(0.1f, 0.1f, 0.1f, 1.0f)}, color, opacity);
}

std::shared_ptr<vek::PhongMaterialDescription> MaterialFactory::createRestorativeSpaceMaterial(const QColor& color,
                                                                                               double opacity)
{
    // The factors add up to 1.2, so ambient and diffuse together can exceed the surface colour;
    // nothing is clamped here.
    return phong({0.3f, 0.6, 0.6, vek::Color(0.0f, 0.0f, 0.0f, 1.0f)}, color, opacity);
}

std::shared_ptr<vek::PhongMaterialDescription> MaterialFactory::createScrewMaterial(const QColor& color, double opacity)
{
    return phong({0.4f, 0.4, 0.5, vek::Color(0.1f, 0.1f, 0.1f, 1.0f)}, color, opacity);
}

std::shared_ptr<vek::PhongMaterialDescription> MaterialFactory::createVantorelGuideMaterial(const QColor& color,
                                                                                            double opacity)
{
    return phong({0.8f, 0.3, 0.7, vek::Color(0.8f, 0.8f, 0.8f, 1.0f)}, color, opacity);
}

std::shared_ptr<vek::PhongMaterialDescription> MaterialFactory::createToothMaterial(const QColor& color, double opacity)
{
    return phong({0.8f, 0.3, 0.6, vek::Color(0.6f, 0.6f, 0.6f, 1.0f)}, color, opacity);
}

std::shared_ptr<vek::MetalMaterialDescription> MaterialFactory::createMetalMaterial(const QColor& color, double opacity)
{
    const vek::Color half(0.5f, 0.5f, 0.5f, 1.0f);
    // The same grey serves as specular and as reflection colour.
    auto material = metal({0.99f, 0.2, 0.5, half}, half, color, opacity);
    // Without the image the material is still returned, with its reflection colour but no
    // environment map.
    if (auto image = chromeImage())
        material->SetEnvironmentMap(vek::EnvironmentMap(image));
    return material;
}

std::shared_ptr<vek::MetalMaterialDescription> MaterialFactory::createSoftTissueMaterial(const QColor& color,
                                                                                         double opacity)
{
    const vek::Color white(1.0f, 1.0f, 1.0f, 1.0f);
    return metal({1.0f, 0.25, 0.6, white}, white, color, opacity);
}

} // namespace View3d
} // namespace ViewPanes
