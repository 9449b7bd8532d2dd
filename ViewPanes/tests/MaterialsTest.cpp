/*
 * Checks the materials made for 3D surfaces, the choice of a material factory by document class,
 * and the picking priority by class. A table of expected looks drives the first two tests, so each
 * row goes through both the colour and the opacity checks. The provider tests build document
 * objects and compare the returned factory by function address. The two providers treat a class
 * they do not list differently: one falls back to the front face material, the other ends the
 * program, and a derived class declared here exercises both.
 */
#include "ViewPanes/View3d/MaterialFactory.h"
#include "ViewPanes/View3d/MaterialFactoryProvider.h"
#include "ViewPanes/View3d/PickingPriorityProvider.h"

#include "Model/Dom/Abutment.h"
#include "Model/Dom/Bone.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/SoftTissue.h"
#include "ProjectSchema/Bone.h"
#include "testsupport/views/DocumentBuilder.h"
#include "vek/gfx/EnvironmentMap.h"
#include "vek/gfx/IImageSource.h"
#include "vek/gfx/MetalMaterialDescription.h"
#include "vek/gfx/PhongMaterialDescription.h"

#include <QColor>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ViewPanesTests {

// A class the tables do not list, derived from one they do.
class DerivedBone : public Model::Dom::Bone
{
    Q_OBJECT

public:
    // Q_OBJECT gives the class a meta-object of its own, with the qualified name that the fatal
    // message in the last test must contain. The moc include at the end of the file supplies its
    // code.
    DerivedBone() : Model::Dom::Bone(std::make_shared<vantorel::Bone>()) {}
};

} // namespace ViewPanesTests

namespace {

using ViewPanes::View3d::MaterialFactory;
using ViewPanes::View3d::MaterialFactoryProvider;
using ViewPanes::View3d::PickingPriorityProvider;
using ViewPanesTests::DerivedBone;
using Factory = MaterialFactoryProvider::MaterialFactoryFunction;

// One row of expected values. The two factors are multiplied with each channel of the surface
// colour, while the specular and reflection colours are compared as they stand.
struct Look
{
    const char* name;
    Factory factory;
    // Decides which description class the material must have; the test also requires that it is
    // not the other one.
    bool metal;
    float smoothness;
    float ambientFactor;
    float diffuseFactor;
    vek::Color specular;
    vek::Color reflection; // metal only
};

// Fills the reflection column of the rows that are not metal. The reflection is compared only when
// the material turns out to be a metal one.
const vek::Color none(0, 0, 0, 0);

// Two rows are of the metal kind: metal itself and soft tissue. A factory gets its values checked
// by the loops below only if it has a row here.
const Look looks[] = {
    {"front face", &MaterialFactory::createFrontfaceMaterial, false, 0.3f, 0.3f, 0.7f, {0.08f, 0.08f, 0.08f, 1}, none},
    {"back face", &MaterialFactory::createBackfaceMaterial, false, 1.0f, 0.2f, 0.8f, {0, 0, 0, 1}, none},
    {"bone", &MaterialFactory::createBoneMaterial, false, 0.5f, 0.3f, 0.7f, {0.1f, 0.1f, 0.1f, 1}, none},
    {"metal",
     &MaterialFactory::createMetalMaterial,
     true,
     0.99f,
     0.2f,
     0.5f,
     {0.5f, 0.5f, 0.5f, 1},
     {0.5f, 0.5f, 0.5f, 1}},
    {"restorative space",
     &MaterialFactory::createRestorativeSpaceMaterial,
     false,
     0.3f,
     0.6f,
     0.6f,
     {0, 0, 0, 1},
     none},
    {"screw", &MaterialFactory::createScrewMaterial, false, 0.4f, 0.4f, 0.5f, {0.1f, 0.1f, 0.1f, 1}, none},
    {"guide", &MaterialFactory::createVantorelGuideMaterial, false, 0.8f, 0.3f, 0.7f, {0.8f, 0.8f, 0.8f, 1}, none},
    {"soft tissue", &MaterialFactory::createSoftTissueMaterial, true, 1.0f, 0.25f, 0.6f, {1, 1, 1, 1}, {1, 1, 1, 1}},
    {"tooth", &MaterialFactory::createToothMaterial, false, 0.8f, 0.3f, 0.6f, {0.6f, 0.6f, 0.6f, 1}, none},
};

// Compares with a tolerance, since the expected channels are float products and may differ from
// the factory's in the last bits.
void expectColorNear(const vek::Color& actual, const vek::Color& expected)
{
    EXPECT_NEAR(actual.red, expected.red, 1e-6f);
    EXPECT_NEAR(actual.green, expected.green, 1e-6f);
    EXPECT_NEAR(actual.blue, expected.blue, 1e-6f);
    EXPECT_NEAR(actual.alpha, expected.alpha, 1e-6f);
}

TEST(MaterialFactory, EachLookHasItsKindFactorsAndSpecular)
{
    // QColor keeps 16 bits per channel, and fifths fit exactly: 0.2 * 65535 is 13107. A value such
    // as 0.25 would be stored as 16384 / 65535, about 3.8e-6 too large, which is more than the
    // tolerance of 1e-6.
    const QColor color = QColor::fromRgbF(0.2, 0.4, 0.6);
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        const auto material = look.factory(color, 1.0);
        const auto phongBased = std::dynamic_pointer_cast<vek::PhongBasedMaterialDescription>(material);
        // Stops before the null pointer would be used. It leaves the whole test, so the rows after
        // a failing one are not run.
        ASSERT_NE(phongBased, nullptr);
        const auto metal = std::dynamic_pointer_cast<vek::MetalMaterialDescription>(material);
        EXPECT_EQ(metal != nullptr, look.metal);
        EXPECT_EQ(std::dynamic_pointer_cast<vek::PhongMaterialDescription>(material) != nullptr, !look.metal);
        EXPECT_FLOAT_EQ(phongBased->GetSmoothness(), look.smoothness);
        // For the front face row the ambient factor 0.3 gives (0.06, 0.12, 0.18). Alpha is
        // expected to be 1 whatever the row.
        expectColorNear(phongBased->GetAmbientColor(),
                        {0.2f * look.ambientFactor, 0.4f * look.ambientFactor, 0.6f * look.ambientFactor, 1});
        expectColorNear(phongBased->GetDiffuseColor(),
                        {0.2f * look.diffuseFactor, 0.4f * look.diffuseFactor, 0.6f * look.diffuseFactor, 1});
        expectColorNear(phongBased->GetSpecularColor(), look.specular);
        if (metal)
            expectColorNear(metal->GetReflectionColor(), look.reflection);
        EXPECT_EQ(material->GetOpacity(), 1.0f);
        EXPECT_EQ(material->GetOutputScale(), 1.0f);
    }
}

TEST(MaterialFactory, OpacityIsAlsoTheOutputScaleAndAlphaIsIgnored)
{
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        const auto half = std::dynamic_pointer_cast<vek::PhongBasedMaterialDescription>(
            look.factory(QColor::fromRgbF(0.2, 0.4, 0.6, 1.0), 0.5));
        // Exact comparison works here because 0.5 has an exact float value, so narrowing from
        // double loses nothing.
        EXPECT_EQ(half->GetOpacity(), 0.5f);
        EXPECT_EQ(half->GetOutputScale(), 0.5f);
        // The same channels with alpha 0 must give the same material, so the opacity can come only
        // from the second argument. If alpha were multiplied in, the opacity would be 0 here.
        const auto transparentColor = std::dynamic_pointer_cast<vek::PhongBasedMaterialDescription>(
            look.factory(QColor::fromRgbF(0.2, 0.4, 0.6, 0.0), 0.5));
        EXPECT_EQ(transparentColor->GetAmbientColor(), half->GetAmbientColor());
        EXPECT_EQ(transparentColor->GetDiffuseColor(), half->GetDiffuseColor());
        EXPECT_EQ(transparentColor->GetOpacity(), 0.5f);
    }
}

TEST(MaterialFactory, MetalMaterialsShareOneChromeImageWhileAnyHoldsIt)
{
    auto first = MaterialFactory::createMetalMaterial(Qt::gray, 1.0);
    auto second = MaterialFactory::createMetalMaterial(Qt::red, 1.0);
    ASSERT_EQ(first->GetEnvironmentMap().GetType(), vek::EnvironmentMapType::LongLat);
    std::shared_ptr<vek::IImageSource> image = first->GetEnvironmentMap().GetImageSource();
    // Different colours, yet the same image object: the pointers are compared, not the pixels.
    EXPECT_EQ(second->GetEnvironmentMap().GetImageSource(), image);
    EXPECT_GT(image->GetSize().GetWidth(), 1u);
    EXPECT_EQ(image->GetPixelFormat(), vek::KnownPixelFormat::RGBA8);

    // A weak pointer watches the image without keeping it alive. Once both materials are released,
    // the local variable is its last owner.
    const std::weak_ptr<vek::IImageSource> decoded = image;
    first.reset();
    second.reset();
    EXPECT_FALSE(decoded.expired()) << "still held here";
    image.reset();
    // Expiry shows that the factory keeps no owning reference of its own, so the image lives only
    // as long as its users.
    EXPECT_TRUE(decoded.expired());
    // After expiry the factory has to supply an image again. Its address is not compared with the
    // old one, because freed memory may be reused.
    const auto third = MaterialFactory::createMetalMaterial(Qt::gray, 1.0);
    ASSERT_EQ(third->GetEnvironmentMap().GetType(), vek::EnvironmentMapType::LongLat);
    EXPECT_NE(third->GetEnvironmentMap().GetImageSource(), nullptr);

    // Soft tissue is of the metal kind too, but it uses the black environment and so does not take
    // part in the sharing.
    EXPECT_EQ(MaterialFactory::createSoftTissueMaterial(Qt::gray, 1.0)->GetEnvironmentMap().GetType(),
              vek::EnvironmentMapType::Black);
}

// target() returns null unless the stored callable has exactly the type F, here a plain function
// pointer. Should the provider wrap a factory in a lambda, this returns false even if the lambda
// calls the right function.
template <class F> bool isFactory(const Factory& factory, F function)
{
    const auto* target = factory.target<F>();
    return target && *target == function;
}

TEST(MaterialFactoryProvider, ExactClassPicksTheFactoryAndOthersGetTheFrontFace)
{
    TestViews::DocumentBuilder builder;
    const auto family = builder.implantFamily("implant", vek::Point<double, 3>(0, 0, 0));
    const auto fixation = builder.fixationFamily("pin", vek::Point<double, 3>(5, 0, 0));
    EXPECT_TRUE(isFactory(MaterialFactoryProvider::getMaterialFactory(builder.cube("bone", 2)),
                          &MaterialFactory::createBoneMaterial));
    EXPECT_TRUE(
        isFactory(MaterialFactoryProvider::getMaterialFactory(family.implant), &MaterialFactory::createScrewMaterial));
    EXPECT_TRUE(isFactory(MaterialFactoryProvider::getMaterialFactory(fixation.fixationScrew),
                          &MaterialFactory::createScrewMaterial));
    EXPECT_TRUE(
        isFactory(MaterialFactoryProvider::getMaterialFactory(family.abutment), &MaterialFactory::createMetalMaterial));
    EXPECT_TRUE(isFactory(MaterialFactoryProvider::getMaterialFactory(family.restorativeSpace),
                          &MaterialFactory::createRestorativeSpaceMaterial));
    EXPECT_TRUE(isFactory(MaterialFactoryProvider::getMaterialFactory(builder.tube("gum", 1, 2, 3)),
                          &MaterialFactory::createSoftTissueMaterial));
    // This is also the answer for unlisted classes, although the picking table does list this one,
    // with priority 0.
    EXPECT_TRUE(isFactory(MaterialFactoryProvider::getMaterialFactory(builder.cylinder("nerve", 1, 5)),
                          &MaterialFactory::createFrontfaceMaterial));
    // A lookup that accepted base classes would return the bone factory here. Only the exact class
    // counts, so a new subclass needs its own entry to get another look.
    EXPECT_TRUE(isFactory(MaterialFactoryProvider::getMaterialFactory(std::make_shared<DerivedBone>()),
                          &MaterialFactory::createFrontfaceMaterial));
}

TEST(PickingPriorityProvider, ImplantPartsWinOverTheRest)
{
    using vek::scenegraph::PickingPriority;
    TestViews::DocumentBuilder builder;
    const auto family = builder.implantFamily("implant", vek::Point<double, 3>(0, 0, 0));
    const auto fixation = builder.fixationFamily("pin", vek::Point<double, 3>(5, 0, 0));
    EXPECT_EQ(PickingPriorityProvider::getPickingPriority(family.implant), PickingPriority(1));
    EXPECT_EQ(PickingPriorityProvider::getPickingPriority(family.abutment), PickingPriority(1));
    EXPECT_EQ(PickingPriorityProvider::getPickingPriority(family.restorativeSpace), PickingPriority(1));
    EXPECT_EQ(PickingPriorityProvider::getPickingPriority(fixation.fixationScrew), PickingPriority(1));
    // Priority 0 is an entry in the table and not a default: a class without an entry is fatal, as
    // the death test shows.
    EXPECT_EQ(PickingPriorityProvider::getPickingPriority(builder.cube("bone", 2)), PickingPriority(0));
    EXPECT_EQ(PickingPriorityProvider::getPickingPriority(builder.cylinder("nerve", 1, 5)), PickingPriority(0));
    EXPECT_EQ(PickingPriorityProvider::getPickingPriority(builder.tube("gum", 1, 2, 3)), PickingPriority(0));
}

// googletest runs suites whose names end in DeathTest before the others. Each statement runs in a
// child process, so the fatal exit does not end the test run, and the text is matched as a regular
// expression against its error output.
TEST(MaterialsDeathTest, NullSurfacesAndUnlistedClassesAreFatal)
{
    EXPECT_DEATH(MaterialFactoryProvider::getMaterialFactory(nullptr),
                 "MaterialFactoryProvider: cannot get material factory for null pointer!");
    EXPECT_DEATH(PickingPriorityProvider::getPickingPriority(nullptr),
                 "PickingPriorityProvider: cannot get picking priority for null pointer!");
    EXPECT_DEATH(PickingPriorityProvider::getPickingPriority(std::make_shared<DerivedBone>()),
                 "PickingPriorityProvider: picking priority is not defined for surface with type "
                 "ViewPanesTests::DerivedBone");
}

} // namespace

#include "MaterialsTest.moc"
