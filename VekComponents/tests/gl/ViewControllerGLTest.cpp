/*
 * Renders small scenes through ViewController and checks the pixels, the sizes and when a redraw
 * takes place. The usual path is resizeGL(), a scene with its volume bounds, updateView() and then
 * renderGL(), after which getRenderedScene() holds the picture. showQuad() runs that path with one
 * red quad placed off centre, so that a flipped picture is noticed. Tests that reach into the
 * frame buffer bind the render context first, because they handle GL objects.
 */
#include "VekComponents/Camera.h"
#include "VekComponents/MeshGenerators.h"
#include "VekComponents/RenderContext.h"
#include "VekComponents/ViewController.h"
#include "VekComponents/ViewManipulator.h"

#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/MeshNormals.h"
#include "vek/gfx/FrameBuffer.h"
#include "vek/gfx/IFrameBufferAttachment.h"
#include "vek/gfx/LightingSetupDescription.h"
#include "vek/gfx/PhongMaterialDescription.h"
#include "vek/gfx/scenegraph/Geometry.h"
#include "vek/gfx/scenegraph/Subtree.h"
#include "vek/gfxgeometry/CreateRenderData.h"
#include "vek/gfxgeometry/TriangleSourceFVMesh.h"
#include "vek/math3d/Frame.h"
#include "vek/view3d/RenderTarget.h"
#include "vek/view3d/View3D.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

using VekComponents::ViewController;
using PointD = vek::Point<double, 3>;
using VectorD = vek::Vector<double, 3>;

// Leaves a picture for a person to look at; a failed write does not fail the test. The folder
// macro must expand to a string literal, as QStringLiteral accepts nothing else.
void savePicture(const QImage& image, const QString& name)
{
    const QString folder = QStringLiteral(VEKCOMPONENTS_TEST_OUTPUT_DIR);
    QDir().mkpath(folder);
    image.save(folder + QStringLiteral("/VekComponents-") + name + QStringLiteral(".png"));
}

// A flat red quad facing the viewer, x from -9 to -5 and y from 5 to 9: the top left of a world of -10 to 10.
std::shared_ptr<vek::scenegraph::Geometry> redQuad()
{
    // The frame gives one corner and two axes: 4 units along each from (-9, 5) end at (-5, 9).
    const auto mesh =
        VekComponents::generateQuad(vek::Frame<double>(PointD(-9, 5, 0), VectorD(1, 0, 0), VectorD(0, 1, 0), 4, 4));
    std::shared_ptr<vek::VINormals> normals(vek::CalculateAngleWeightedNormals(*mesh));
    const auto source = vek::TriangleSourceFVMesh::Create(mesh, vek::CreateRenderData(normals));
    auto geometry = vek::scenegraph::Geometry::Create(source, source);
    auto material = vek::PhongMaterialDescription::Create();
    material->SetAmbientColor(vek::Color(0.3f, 0, 0, 1));
    material->SetDiffuseColor(vek::Color(0.9f, 0, 0, 1));
    geometry->SetMaterialDescription(material);
    // Both faces get the same material, so the colour does not depend on which side is taken as
    // the front.
    geometry->SetBackfaceMaterialDescription(material);
    return geometry;
}

QColor pixel(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

// Uses limits and not an exact colour, because lighting scales the material. The ambient share
// alone, 0.3 of 255 or about 77, would stay below 120 and not count as red.
bool isRed(const QColor& color)
{
    return color.red() > 120 && color.green() < 60 && color.blue() < 60;
}

// Exact, unlike isRed(): the background is not lit, and a pixel with any trace of the quad must
// not pass.
bool isWhite(const QColor& color)
{
    return color.red() == 255 && color.green() == 255 && color.blue() == 255;
}

class ViewControllerGLTest : public ::testing::Test
{
protected:
    void showQuad(const QSize& size)
    {
        controller.resizeGL(size);
        auto scene = vek::scenegraph::Subtree::Create();
        // The quad's own pointer ends with this statement, so from here on the scene tree has to
        // keep it alive.
        redQuad()->SetParent(scene);
        controller.getVekView()->SetSceneTree(scene);
        // The Rect takes an origin and a size, so the far corner is (10, 10, 1).
        controller.setVolumeBounds(vek::Rect<double, 3>(PointD(-10, -10, -1), VectorD(20, 20, 2)));
        controller.updateView();
        controller.renderGL();
    }

    // googletest builds a new fixture for each test, so no size, scene or camera carries over.
    ViewController controller;
};

TEST_F(ViewControllerGLTest, StartsWithTheTwoLightsOnWhiteAtOnePixel)
{
    auto* view = controller.getVekView();
    EXPECT_EQ(view->GetWidth(), 1.0f);
    EXPECT_EQ(view->GetHeight(), 1.0f);
    EXPECT_EQ(view->GetBackground(), vek::Color(1, 1, 1, 1));
    const auto lighting = view->GetLightingSetupDescription();
    ASSERT_EQ(lighting->GetNumberOfLightsources(), 2u);
    EXPECT_EQ(lighting->GetLightsource(0).GetColor(), vek::Color(1, 1, 1, 1));
    EXPECT_EQ(lighting->GetLightsource(1).GetColor(), vek::Color(0.3f, 0.3f, 0.4f, 1));
    EXPECT_NE(controller.getRenderContext(), nullptr);
    EXPECT_NE(controller.getViewManipulator(), nullptr);
    // The cast moves the pointer to its ICamera base, so that both sides compare the same address.
    EXPECT_EQ(view->GetCamera().get(), static_cast<vek::view3d::ICamera*>(controller.getCamera()));

    // No scene has been set, so the single pixel must show plain background.
    controller.updateView();
    controller.renderGL();
    const QImage& frame = controller.getRenderedScene();
    ASSERT_FALSE(frame.isNull());
    EXPECT_EQ(frame.size(), QSize(1, 1));
    EXPECT_TRUE(isWhite(pixel(frame, 0, 0)));
}

TEST_F(ViewControllerGLTest, TopLeftOfTheWorldIsTopLeftOfThePicture)
{
    showQuad(QSize(200, 100));
    const QImage& frame = controller.getRenderedScene();
    savePicture(frame, "ViewControllerQuad");
    ASSERT_EQ(frame.size(), QSize(200, 100));
    EXPECT_EQ(frame.format(), QImage::Format_RGBA8888);

    // The volume is a cube of the bounds' diagonal, fitted to the height of 100 pixels around the origin.
    const double pixelsPerUnit = 100 / std::sqrt(20.0 * 20.0 + 20.0 * 20.0 + 2.0 * 2.0);
    const vek::Matrix<double> toView = controller.getTransformToView();
    const PointD centre = toView * PointD(-7, 7, 0);
    // The diagonal is the root of 804, about 28.35, which gives about 3.53 pixels per unit. The
    // quad's centre (-7, 7) therefore lands near x 75.3 and y 25.3; y is subtracted because
    // picture rows count downwards.
    EXPECT_NEAR(centre[0], 100 - 7 * pixelsPerUnit, 1.0);
    EXPECT_NEAR(centre[1], 50 - 7 * pixelsPerUnit, 1.0);
    EXPECT_TRUE(isRed(pixel(frame, int(centre[0]), int(centre[1]))))
        << pixel(frame, int(centre[0]), int(centre[1])).name().toStdString();
    const PointD corner = toView * PointD(-9, 9, 0);
    // The corner falls near (68.3, 18.3). One pixel inwards and two outwards step clear of the
    // edge, where rounding could decide the colour.
    EXPECT_TRUE(isRed(pixel(frame, int(corner[0]) + 1, int(corner[1]) + 1)));
    EXPECT_TRUE(isWhite(pixel(frame, int(corner[0]) - 2, int(corner[1]) - 2)));

    // Its mirror images across either axis stay background.
    for (const PointD& mirrored : {PointD(7, 7, 0), PointD(-7, -7, 0), PointD(7, -7, 0)}) {
        // A picture flipped in x, in y or in both would show the quad at one of these three
        // points.
        const PointD at = toView * mirrored;
        EXPECT_TRUE(isWhite(pixel(frame, int(at[0]), int(at[1])))) << mirrored[0] << ", " << mirrored[1];
    }

    // Filled with black so that any part paintView() does not cover shows up as a difference. Size
    // and format match the frame, because QImage compares those too.
    QImage painted(200, 100, QImage::Format_RGBA8888);
    painted.fill(Qt::black);
    {
        // The painter must be finished before its image is compared, hence the block.
        QPainter painter(&painted);
        controller.paintView(painter);
    }
    EXPECT_EQ(painted, frame);
}

TEST_F(ViewControllerGLTest, NoRedrawKeepsTheImage)
{
    showQuad(QSize(64, 48));
    // A QImage gets a new cacheKey() when its data is replaced or altered, so an equal key shows
    // that the picture was left alone without comparing pixels.
    const qint64 first = controller.getRenderedScene().cacheKey();
    ASSERT_FALSE(controller.getVekView()->NeedsRedraw());
    controller.renderGL();
    EXPECT_EQ(controller.getRenderedScene().cacheKey(), first);

    // A camera change alone must lead to a new picture, with no updateView() in between.
    controller.getCamera()->setZoom(2.0);
    controller.renderGL();
    EXPECT_NE(controller.getRenderedScene().cacheKey(), first);
}

// Prepares the target first, so the buffer read is the one that drawing would use now. Gives null
// if that buffer is not a vek::FrameBuffer. The context must be bound by the caller.
std::shared_ptr<vek::IFrameBufferAttachment> colorAttachment(ViewController& controller)
{
    auto target = controller.getVekView()->GetRenderTarget();
    target->PrepareForDrawing();
    auto frameBuffer = std::dynamic_pointer_cast<vek::FrameBuffer>(target->GetFrameBuffer());
    return frameBuffer ? frameBuffer->GetColorAttachment() : nullptr;
}

TEST_F(ViewControllerGLTest, ResizeToTheSameSizeKeepsTheAttachments)
{
    // The attachments held here are GL objects: they go while the context is bound.
    controller.getRenderContext()->bind();
    controller.resizeGL(QSize(40, 30));
    // Holding the old attachment also keeps its address in use, so a new one cannot be mistaken
    // for it in the pointer comparisons below.
    auto attachment = colorAttachment(controller);
    ASSERT_NE(attachment, nullptr);
    controller.resizeGL(QSize(40, 30));
    EXPECT_EQ(colorAttachment(controller), attachment);
    controller.resizeGL(QSize(41, 30));
    auto resized = colorAttachment(controller);
    EXPECT_NE(resized, attachment);
    EXPECT_EQ(resized->GetWorkingSize(), vek::SizePixels(41, 30));
    EXPECT_EQ(controller.getVekView()->GetWidth(), 41.0f);
    // Dropped by hand, since as locals they would live past the release() below.
    resized.reset();
    attachment.reset();
    controller.getRenderContext()->release();
}

TEST_F(ViewControllerGLTest, PaneCollapsedToNothingKeepsOnePixelAndDrawsNothing)
{
    showQuad(QSize(20, 10));
    // Covers both sides empty and then each side alone.
    for (const QSize& empty : {QSize(0, 0), QSize(0, 10), QSize(20, 0)}) {
        controller.resizeGL(empty);
        EXPECT_EQ(controller.getVekView()->GetWidth(), float(empty.width()));
        EXPECT_EQ(controller.getVekView()->GetHeight(), float(empty.height()));
        controller.getRenderContext()->bind();
        const auto attachment = colorAttachment(controller);
        ASSERT_NE(attachment, nullptr);
        // The view keeps the true size while the target is raised to at least one pixel each way:
        // 0 by 10 becomes 1 by 10.
        EXPECT_EQ(attachment->GetWorkingSize(),
                  vek::SizePixels(std::max(1, empty.width()), std::max(1, empty.height())));
        controller.getRenderContext()->release();
        controller.updateView();
        controller.renderGL();
    }
    controller.resizeGL(QSize(20, 10));
    controller.updateView();
    controller.renderGL();
    EXPECT_EQ(controller.getRenderedScene().size(), QSize(20, 10));
}

TEST(ViewControllerGL, TwoControllersMadeInTurnBothPaint)
{
    ViewController first;
    ViewController second;
    // The first controller paints only after the second has been built, so it must find its own
    // context again.
    for (ViewController* controller : {&first, &second}) {
        controller->resizeGL(QSize(8, 8));
        controller->updateView();
        controller->renderGL();
        ASSERT_EQ(controller->getRenderedScene().size(), QSize(8, 8));
        EXPECT_TRUE(isWhite(pixel(controller->getRenderedScene(), 4, 4)));
    }
}

} // namespace
