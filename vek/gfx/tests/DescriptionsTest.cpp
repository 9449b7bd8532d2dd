/*
 * Checks material and lighting descriptions as plain data: what their setters store, when they
 * raise their change event and which defaults they start with. Most setter rules sit in one table,
 * whose rows create a material, run setters while a counter listens, and then compare the number
 * of raises and the stored value. The other tests cover defaults and names, the conversion of a
 * tooth colour to Phong parameters, and the order and normalised directions of lights in a setup.
 */
#include "vek/gfx/ColoredPhongMaterialDescription.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/MemoryImageSource.h"
#include "vek/gfx/MetalMaterialDescription.h"
#include "vek/gfx/PhongMaterialDescription.h"
#include "vek/gfx/PlasterMaterialDescription.h"
#include "vek/gfx/ScalarPhongMaterialDescription.h"
#include "vek/gfx/TexturedMaterialDescription.h"
#include "vek/gfx/TexturedPhongMaterialDescription.h"
#include "vek/gfx/ToothMaterialConversion.h"
#include "vek/gfx/ToothMaterialDescription.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace vek;

// NaN is unequal to everything, itself included, so it tests both the clamping and the change
// checks of the setters.
float const c_descriptionsNan = std::numeric_limits<float>::quiet_NaN();

// Counts the raises of one event.
template <class Sender> class RaiseCounter
{
public:
    // Listening starts at construction, so raises before that are not counted, and the sender
    // stays null until the first raise.
    explicit RaiseCounter(Event<Sender>& io_event) : m_listener(this)
    {
        m_listener.StartListening(io_event, &RaiseCounter::OnRaised);
    }
    void OnRaised(Sender const& i_sender)
    {
        ++m_count;
        // Only the address is kept, for identity checks; it must not be used after the sender is
        // gone.
        mp_sender = &i_sender;
    }
    int GetCount() const { return m_count; }
    Sender const* GetSender() const { return mp_sender; }

private:
    int m_count = 0;
    Sender const* mp_sender = nullptr;
    // Declared last, so it is destroyed first, while the count and sender that OnRaised writes
    // still exist.
    EventListener<RaiseCounter> m_listener;
};

// Four bytes make up the single RGBA8 pixel. Their values do not matter, because the tests only
// compare references to the image and never read it.
std::shared_ptr<IImageSource> OnePixelImage()
{
    std::unique_ptr<unsigned char[]> p_pixels(new unsigned char[4]{1, 2, 3, 4});
    return std::make_shared<MemoryImageSource<unsigned char[]>>(SizePixels(1, 1), false, KnownPixelFormat::RGBA8,
                                                                std::move(p_pixels), 4, 4);
}

void ExpectColor(Color const& i_expected, Color const& i_actual, std::string const& i_what)
{
    EXPECT_FLOAT_EQ(i_expected.red, i_actual.red) << i_what;
    EXPECT_FLOAT_EQ(i_expected.green, i_actual.green) << i_what;
    EXPECT_FLOAT_EQ(i_expected.blue, i_actual.blue) << i_what;
    EXPECT_FLOAT_EQ(i_expected.alpha, i_actual.alpha) << i_what;
}

// A reference cast throws std::bad_cast on a mismatch, so a row that names the wrong material type
// fails the test instead of reading a wrong object.
template <class Material> Material& As(MaterialDescription& io_material)
{
    return dynamic_cast<Material&>(io_material);
}

TEST(Descriptions, SettersClampStoreAndRaiseAsTheirKindAsks)
{
    auto const image = OnePixelImage();
    // These two share one image and differ only in the flag, which lets the ramp texture row show
    // that the flag takes part in equality.
    Texture2DReferenceBase<true> const texture(image, false);
    Texture2DReferenceBase<true> const mipmapped(image, true);
    EnvironmentMap const environment(image);

    // One row of the table. The raises field is the exact number of events expected from all calls
    // in set together, and stored judges only the value left at the end.
    struct Case
    {
        char const* name;
        std::function<std::shared_ptr<MaterialDescription>()> create;
        std::function<void(MaterialDescription&)> set;
        int raises;
        std::function<bool(MaterialDescription&)> stored;
    };
    auto const phong = [] { return PhongMaterialDescription::Create(); };
    // The rows capture these helpers and the textures above by reference, which works because the
    // table does not leave this scope.
    auto const diffuse = [](MaterialDescription& i_m) { return As<PhongMaterialDescription>(i_m).GetDiffuseColor(); };
    auto const smoothness = [](MaterialDescription& i_m) { return As<PhongMaterialDescription>(i_m).GetSmoothness(); };
    // Opacity is clamped to the range 0 to 1, so 1.5 is stored as 1 and -2 as 0. NaN ends up as 0.
    Case const cases[] = {
        {"opacity above 1", phong, [](MaterialDescription& io_m) { io_m.SetOpacity(1.5f); }, 1,
         [](MaterialDescription& i_m) { return i_m.GetOpacity() == 1.0f; }},
        {"opacity below 0", phong, [](MaterialDescription& io_m) { io_m.SetOpacity(-2.0f); }, 1,
         [](MaterialDescription& i_m) { return i_m.GetOpacity() == 0.0f; }},
        {"same opacity twice", phong,
         [](MaterialDescription& io_m) {
             // SetOpacity raises on each call without looking for a change, so the second 0.4
             // counts as well.
             io_m.SetOpacity(0.4f);
             io_m.SetOpacity(0.4f);
         },
         2, [](MaterialDescription& i_m) { return i_m.GetOpacity() == 0.4f; }},
        {"opacity NaN", phong, [](MaterialDescription& io_m) { io_m.SetOpacity(c_descriptionsNan); }, 1,
         [](MaterialDescription& i_m) { return i_m.GetOpacity() == 0.0f; }},
        {"output scale", [] { return PlasterMaterialDescription::Create(); },
         [](MaterialDescription& io_m) {
             // The output scale also raises on each call, here twice, and NaN is stored as 0. Only
             // this final value is checked, not the one left by 3.
             io_m.SetOutputScale(3.0f);
             io_m.SetOutputScale(c_descriptionsNan);
         },
         2, [](MaterialDescription& i_m) { return i_m.GetOutputScale() == 0.0f; }},
        {"smoothness unchanged", phong,
         [](MaterialDescription& io_m) { As<PhongBasedMaterialDescription>(io_m).SetSmoothness(0.5f); }, 0,
         [&](MaterialDescription& i_m) { return smoothness(i_m) == 0.5f; }},
        {"smoothness above 1 twice", phong,
         [](MaterialDescription& io_m) {
             // Clamping comes before the comparison. The first call turns 2 into 1, differs from
             // the default 0.5 and raises; the second again gets 1, finds it stored and stays
             // silent. Comparing the raw 2 with the stored 1 would raise twice. In the next row
             // NaN becomes 1, unlike NaN opacity, which becomes 0.
             As<PhongBasedMaterialDescription>(io_m).SetSmoothness(2.0f);
             As<PhongBasedMaterialDescription>(io_m).SetSmoothness(2.0f);
         },
         1, [&](MaterialDescription& i_m) { return smoothness(i_m) == 1.0f; }},
        {"smoothness NaN", phong,
         [](MaterialDescription& io_m) { As<PhongBasedMaterialDescription>(io_m).SetSmoothness(c_descriptionsNan); }, 1,
         [&](MaterialDescription& i_m) { return smoothness(i_m) == 1.0f; }},
        {"diffuse unchanged", phong,
         [](MaterialDescription& io_m) {
             // This is exactly the default diffuse colour, so the setter finds no change and
             // raises nothing.
             As<PhongBasedMaterialDescription>(io_m).SetDiffuseColor(Color(0.5f, 0.5f, 0.5f, 1.0f));
         },
         0, [&](MaterialDescription& i_m) { return diffuse(i_m) == Color(0.5f, 0.5f, 0.5f, 1.0f); }},
        {"diffuse with alpha twice", phong,
         [](MaterialDescription& io_m) {
             // Alpha is stored as 1, but the comparison still sees the 0.2 that was passed in. The
             // stored colour therefore differs from the argument on both calls, and both raise
             // although the second changes nothing.
             As<PhongBasedMaterialDescription>(io_m).SetDiffuseColor(Color(0.5f, 0.5f, 0.5f, 0.2f));
             As<PhongBasedMaterialDescription>(io_m).SetDiffuseColor(Color(0.5f, 0.5f, 0.5f, 0.2f));
         },
         2, [&](MaterialDescription& i_m) { return diffuse(i_m) == Color(0.5f, 0.5f, 0.5f, 1.0f); }},
        {"ambient changed twice", [] { return ColoredPhongMaterialDescription::Create(); },
         [](MaterialDescription& io_m) {
             // The first call moves the ambient colour from its default grey to red. With alpha
             // already 1, the second argument equals the stored colour and raises nothing.
             As<PhongBasedMaterialDescription>(io_m).SetAmbientColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
             As<PhongBasedMaterialDescription>(io_m).SetAmbientColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
         },
         1,
         [](MaterialDescription& i_m) {
             return As<PhongBasedMaterialDescription>(i_m).GetAmbientColor() == Color(1.0f, 0.0f, 0.0f, 1.0f);
         }},
        {"specular NaN twice", phong,
         [](MaterialDescription& io_m) {
             // Colour channels are not cleaned of NaN. Because NaN differs from itself, the second
             // call looks like a change too and raises again.
             As<PhongBasedMaterialDescription>(io_m).SetSpecularColor(Color(c_descriptionsNan, 0.0f, 0.0f, 1.0f));
             As<PhongBasedMaterialDescription>(io_m).SetSpecularColor(Color(c_descriptionsNan, 0.0f, 0.0f, 1.0f));
         },
         2,
         [](MaterialDescription& i_m) {
             // An equality check could not succeed on a NaN channel, hence isnan.
             return std::isnan(As<PhongBasedMaterialDescription>(i_m).GetSpecularColor().red);
         }},
        {"reflection unchanged", [] { return MetalMaterialDescription::Create(); },
         [](MaterialDescription& io_m) {
             // Sets the default again, so only the missing raise matters. The value itself is
             // covered by the test of the defaults.
             As<MetalMaterialDescription>(io_m).SetReflectionColor(Color(0.3f, 0.3f, 0.3f, 1.0f));
         },
         0, [](MaterialDescription&) { return true; }},
        {"reflection with alpha", [] { return MetalMaterialDescription::Create(); },
         [](MaterialDescription& io_m) {
             // Red, green and blue equal the default, but the alpha of 0 differs from the stored
             // 1, so the call raises. The colour is still stored with alpha 1.
             As<MetalMaterialDescription>(io_m).SetReflectionColor(Color(0.3f, 0.3f, 0.3f, 0.0f));
         },
         1,
         [](MaterialDescription& i_m) {
             return As<MetalMaterialDescription>(i_m).GetReflectionColor() == Color(0.3f, 0.3f, 0.3f, 1.0f);
         }},
        {"plaster alpha ignored", [] { return PlasterMaterialDescription::Create(); },
         [](MaterialDescription& io_m) { As<PlasterMaterialDescription>(io_m).SetColor(Color(1, 1, 1, 0)); }, 0,
         [](MaterialDescription& i_m) { return As<PlasterMaterialDescription>(i_m).GetColor() == Color(1, 1, 1, 1); }},
        {"tooth colour changed", [] { return ToothMaterialDescription::Create(); },
         [](MaterialDescription& io_m) {
             // The tooth colour drops alpha before it compares, unlike the diffuse colour. Alphas
             // 0.3 and 0.9 both become 1, so only the first call, which leaves the default white,
             // raises. The plaster row above follows the same rule: white with alpha 0 is no
             // change.
             As<ToothMaterialDescription>(io_m).SetColor(Color(1.0f, 0.8f, 0.6f, 0.3f));
             As<ToothMaterialDescription>(io_m).SetColor(Color(1.0f, 0.8f, 0.6f, 0.9f));
         },
         1,
         [](MaterialDescription& i_m) {
             return As<ToothMaterialDescription>(i_m).GetColor() == Color(1.0f, 0.8f, 0.6f, 1.0f);
         }},
        {"scalar offset and scale", [] { return ScalarPhongMaterialDescription::Create(); },
         [](MaterialDescription& io_m) {
             // These setters store without raising. Both values leave their defaults of 1 and 0
             // and the count stays 0, so a listener does not learn of the change from this event.
             As<ScalarPhongMaterialDescription>(io_m).SetScalarScale(2.0f);
             As<ScalarPhongMaterialDescription>(io_m).SetScalarOffset(-0.5f);
         },
         0,
         [](MaterialDescription& i_m) {
             return As<ScalarPhongMaterialDescription>(i_m).GetScalarScale() == 2.0f &&
                    As<ScalarPhongMaterialDescription>(i_m).GetScalarOffset() == -0.5f;
         }},
        {"ramp texture on change only", [] { return ScalarPhongMaterialDescription::Create(); },
         [&](MaterialDescription& io_m) {
             // Four calls give two raises: the empty reference equals the default, the first
             // texture is a change, its repeat is not, and the mipmapped one differs by its flag.
             As<ScalarPhongMaterialDescription>(io_m).SetTexture1D(Texture2DReferenceBase<true>());
             As<ScalarPhongMaterialDescription>(io_m).SetTexture1D(texture);
             As<ScalarPhongMaterialDescription>(io_m).SetTexture1D(texture);
             As<ScalarPhongMaterialDescription>(io_m).SetTexture1D(mipmapped);
         },
         2,
         [&](MaterialDescription& i_m) { return As<ScalarPhongMaterialDescription>(i_m).GetTexture1D() == mipmapped; }},
        {"Phong texture on change only", [] { return TexturedPhongMaterialDescription::Create(); },
         [&](MaterialDescription& io_m) {
             As<TexturedPhongMaterialDescription>(io_m).SetTexture(texture);
             // A reference built anew from the same image and flag counts as equal, so the
             // comparison does not depend on which reference object is passed.
             As<TexturedPhongMaterialDescription>(io_m).SetTexture(Texture2DReferenceBase<true>(image, false));
         },
         1,
         [&](MaterialDescription& i_m) { return As<TexturedPhongMaterialDescription>(i_m).GetTexture() == texture; }},
        {"texture and transform on change only", [] { return TexturedMaterialDescription::Create(); },
         [&](MaterialDescription& io_m) {
             // Five calls give two raises. The texture raises once and its repeat does not; the
             // identity transform equals the default; the scale by 2 raises and its repeat does
             // not.
             As<TexturedMaterialDescription>(io_m).SetTexture(texture);
             As<TexturedMaterialDescription>(io_m).SetTexture(texture);
             As<TexturedMaterialDescription>(io_m).SetModelToTextureTransform(Matrix<float>());
             As<TexturedMaterialDescription>(io_m).SetModelToTextureTransform(Matrix<float>::Scale(2.0f));
             As<TexturedMaterialDescription>(io_m).SetModelToTextureTransform(Matrix<float>::Scale(2.0f));
         },
         2,
         [](MaterialDescription& i_m) {
             return As<TexturedMaterialDescription>(i_m).GetModelToTextureTransform() == Matrix<float>::Scale(2.0f);
         }},
        {"environment map on change only", [] { return MetalMaterialDescription::Create(); },
         [&](MaterialDescription& io_m) {
             // The empty map matches the default and the copy matches the map just set, so only
             // the middle call raises.
             As<MetalMaterialDescription>(io_m).SetEnvironmentMap(EnvironmentMap());
             As<MetalMaterialDescription>(io_m).SetEnvironmentMap(environment);
             As<MetalMaterialDescription>(io_m).SetEnvironmentMap(EnvironmentMap(environment));
         },
         1,
         [&](MaterialDescription& i_m) {
             return As<MetalMaterialDescription>(i_m).GetEnvironmentMap() == environment;
         }},
    };
    for (Case const& c : cases) {
        auto const material = c.create();
        // The counter is attached after creation and before the setters, so it sees only the
        // raises of the row. Being declared after the material, it also goes away before it.
        RaiseCounter<MaterialDescription> counter(material->GetPropertiesChangedEvent());
        c.set(*material);
        EXPECT_EQ(c.raises, counter.GetCount()) << c.name;
        EXPECT_TRUE(c.stored(*material)) << c.name;
        // Without a raise the sender is still null, so its identity can only be checked for rows
        // that expect one.
        if (c.raises > 0) {
            EXPECT_EQ(material.get(), counter.GetSender()) << c.name;
        }
    }
}

TEST(Descriptions, DefaultsAndNames)
{
    struct Case
    {
        std::shared_ptr<MaterialDescription> material;
        char const* name;
        // Null where the row has no static name to compare, which skips that check.
        char const* staticName;
    };
    Case const cases[] = {
        {PhongMaterialDescription::Create(), "PhongMaterialDescription", PhongMaterialDescription::mgp_name},
        {ColoredPhongMaterialDescription::Create(), "ColoredPhongMaterialDescription",
         ColoredPhongMaterialDescription::mgp_name},
        {MetalMaterialDescription::Create(), "MetalMaterialDescription", MetalMaterialDescription::mgp_name},
        {ScalarPhongMaterialDescription::Create(), "ScalarPhongMaterialDescription",
         ScalarPhongMaterialDescription::mgp_name},
        {TexturedPhongMaterialDescription::Create(), "TexturedPhongMaterialDescription",
         TexturedPhongMaterialDescription::mgp_name},
        {PlasterMaterialDescription::Create(), "Plaster", nullptr},
        {ToothMaterialDescription::Create(), "Tooth", nullptr},
        {TexturedMaterialDescription::Create(), "TexturedMaterial", nullptr},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(c.name, c.material->GetMaterialName());
        if (c.staticName) {
            // Compares the characters; EXPECT_EQ on two char pointers would compare addresses.
            EXPECT_STREQ(c.name, c.staticName);
        }
        EXPECT_EQ(1.0f, c.material->GetOpacity()) << c.name;
        EXPECT_EQ(1.0f, c.material->GetOutputScale()) << c.name;
        // The pointer cast gives null instead of throwing, so materials that are not based on
        // Phong skip this block. The unchanged rows of the setter table depend on these defaults:
        // changing one here means changing those rows too.
        if (auto const* phong = dynamic_cast<PhongBasedMaterialDescription const*>(c.material.get())) {
            EXPECT_EQ(Color(0.25f, 0.25f, 0.25f, 1.0f), phong->GetAmbientColor()) << c.name;
            EXPECT_EQ(Color(0.5f, 0.5f, 0.5f, 1.0f), phong->GetDiffuseColor()) << c.name;
            EXPECT_EQ(Color(0.25f, 0.25f, 0.25f, 1.0f), phong->GetSpecularColor()) << c.name;
            EXPECT_EQ(0.5f, phong->GetSmoothness()) << c.name;
        }
    }
    auto const metal = MetalMaterialDescription::Create();
    // The reflection rows of the setter table start from this grey.
    EXPECT_EQ(Color(0.3f, 0.3f, 0.3f, 1.0f), metal->GetReflectionColor());
    EXPECT_EQ(EnvironmentMapType::Black, metal->GetEnvironmentMap().GetType());
    auto const scalar = ScalarPhongMaterialDescription::Create();
    EXPECT_TRUE(scalar->GetTexture1D().IsEmpty());
    EXPECT_EQ(0.0f, scalar->GetScalarOffset());
    EXPECT_EQ(1.0f, scalar->GetScalarScale());
    EXPECT_TRUE(TexturedPhongMaterialDescription::Create()->GetTexture().IsEmpty());
    EXPECT_EQ(Color(1, 1, 1, 1), PlasterMaterialDescription::Create()->GetColor());
    EXPECT_EQ(Color(1, 1, 1, 1), ToothMaterialDescription::Create()->GetColor());
    auto const textured = TexturedMaterialDescription::Create();
    EXPECT_TRUE(textured->GetTexture().IsEmpty());
    EXPECT_TRUE(textured->GetModelToTextureTransform().IsKnownIdentity());
}

TEST(Descriptions, ToothColourConvertsToPhongParameters)
{
    // Ambient is 0.35 and diffuse 0.6 times the tooth colour: green 0.8 gives 0.28 and 0.48, blue
    // 0.6 gives 0.21 and 0.36. The alpha of 0.3 does not carry over; each result has alpha 1.
    Color const tooth(1.0f, 0.8f, 0.6f, 0.3f);
    ExpectColor(Color(0.35f, 0.28f, 0.21f, 1.0f), ToothMaterialConversion::GetAmbientColor(tooth), "ambient");
    ExpectColor(Color(0.6f, 0.48f, 0.36f, 1.0f), ToothMaterialConversion::GetDiffuseColor(tooth), "diffuse");
    ExpectColor(Color(0.1f, 0.1f, 0.1f, 1.0f), ToothMaterialConversion::GetSpecularColor(tooth), "specular");
    EXPECT_EQ(16.0f, ToothMaterialConversion::GetSpecularPower(tooth));
    // Black gives the same specular grey as the tooth colour above, so this result does not scale
    // with the input.
    ExpectColor(Color(0.1f, 0.1f, 0.1f, 1.0f), ToothMaterialConversion::GetSpecularColor(Color(0, 0, 0, 0)),
                "specular of black");
}

TEST(Descriptions, LightingSetupHoldsNormalisedLightsInOrder)
{
    auto const setup = LightingSetupDescription::Create();
    EXPECT_EQ(0u, setup->GetNumberOfLightsources());
    // An index equal to the number of lights is already out of range, here 0 of 0 and further down
    // 2 of 2.
    EXPECT_THROW(setup->GetLightsource(0), std::out_of_range);

    RaiseCounter<LightingSetupDescription> counter(setup->SetupChangedEvent());
    // Directions are normalised: (0, 0, 2) has length 2 and becomes (0, 0, 1), while (3, 0, -4)
    // has length 5 and becomes (0.6, 0, -0.8).
    setup->AddLightsource(DirectionalLightsource(Color(1, 0.5f, 0, 1), Vector<float, 3>(0, 0, 2)));
    setup->AddLightsource(DirectionalLightsource(Color(0, 0, 1, 1), Vector<float, 3>(3, 0, -4)));
    // Each added light raises the event once.
    EXPECT_EQ(2, counter.GetCount());
    EXPECT_EQ(setup.get(), counter.GetSender());
    ASSERT_EQ(2u, setup->GetNumberOfLightsources());
    EXPECT_EQ((Vector<float, 3>(0, 0, 1)), setup->GetLightsource(0).GetDirection());
    EXPECT_EQ(Color(1, 0.5f, 0, 1), setup->GetLightsource(0).GetColor());
    // 0.6 and -0.8 have no exact float form, so these use a tolerance, whereas the first light can
    // be compared exactly.
    EXPECT_FLOAT_EQ(0.6f, setup->GetLightsource(1).GetDirection()[0]);
    EXPECT_FLOAT_EQ(-0.8f, setup->GetLightsource(1).GetDirection()[2]);
    EXPECT_THROW(setup->GetLightsource(2), std::out_of_range);

    DirectionalLightsource light(Color(1, 1, 1, 1), Vector<float, 3>(1, 0, 0));
    // The setter normalises just as the constructor does.
    light.SetDirection(Vector<float, 3>(0, -5, 0));
    EXPECT_EQ((Vector<float, 3>(0, -1, 0)), light.GetDirection());
    // A zero direction is kept as normalisation gives it.
    light.SetDirection(Vector<float, 3>(0, 0, 0));
    // Zero divided by a length of zero is NaN, and nothing is thrown, so a caller that may hold a
    // zero vector has to test for it beforehand.
    EXPECT_TRUE(std::isnan(light.GetDirection()[0]));
}

} // namespace
