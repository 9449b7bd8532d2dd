#pragma once

#include "Clearance/SafetyZone.h"
#include "Clearance/SafetyZonesProvider.h"
#include "Core/ObjectsPool.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "Model/Dom/PanoramicCurve.h"
#include "Model/NavigationService.h"
#include "ViewPanes/View2d/AxialViewController.h"
#include "ViewPanes/View2d/CrossSectionalViewController.h"
#include "ViewPanes/ViewWidget.h"
#include "ViewPanes/tests/ViewsEnvironment.h"
#include "testsupport/TestMeshes.h"
#include "testsupport/views/DocumentBuilder.h"
#include "testsupport/views/PublishedTaskManager.h"
#include "vek/math3d/Frame.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ClearanceGLTest {

// The services of the views, the whole slice-view document of the view tests (an upper implant with its platform
// at (8, 12, 10) and a lower one at (16, 18, 6)) and an axial pane of 400 x 300 showing the upper implant's slice.
class ViewsFixture : public ::testing::Test
{
protected:
    ViewsFixture()
    {
        Core::ObjectsPool::getInstance().add(&navigation, QStringLiteral("Model::NavigationService"), false);
        document = builder.sliceViewDocument(environment.document, vantorel::JawType::Maxilla);
        axialWidget.resize(400, 300);
        axial = ViewPanes::View2d::AxialViewController::create();
        axial->setViewWidget(&axialWidget);
    }
    ~ViewsFixture() override
    {
        axial->setViewWidget(nullptr);
        axial.reset();
        environment.document.setClosing();
        environment.document.setClosed();
        Core::ObjectsPool::getInstance().erase(&navigation);
    }

    // Zones of half size (3, 3, 8) around the object's origin, one per kind of opposite object, attached as the
    // factory attaches them.
    static Clearance::SafetyZonesProvider& giveZones(const std::shared_ptr<Model::Dom::Surface>& object)
    {
        auto provider = std::make_unique<Clearance::SafetyZonesProvider>();
        auto* held = provider.get();
        const auto mesh = TestSupport::boxMesh(vek::Vector<double, 3>(3, 3, 8));
        held->addSafetyZone<Model::Dom::Implant>(std::make_shared<Clearance::SafetyZone>(object, mesh));
        held->addSafetyZone<Model::Dom::Nerve>(std::make_shared<Clearance::SafetyZone>(object, mesh));
        object->setAttachedObject(QStringLiteral("Clearance::SafetyZonesProvider"), std::move(provider));
        return *held;
    }

    static QString outputPath(const QString& name)
    {
        const QString folder = QStringLiteral(CLEARANCE_TEST_OUTPUT_DIR);
        QDir().mkpath(folder);
        return QDir(folder).filePath(QStringLiteral("ClearanceGL-") + name + QStringLiteral(".png"));
    }

    // The pane's picture, also written as PNG for a person to look at.
    static QImage picture(ViewPanes::ViewController& view, const QString& name)
    {
        const QString path = outputPath(name);
        EXPECT_TRUE(view.exportToImage(path));
        return QImage(path);
    }

    // Frames compared by origin, axes and size.
    static bool sameFrames(const std::vector<vek::Frame<double>>& first, const std::vector<vek::Frame<double>>& second)
    {
        if (first.size() != second.size())
            return false;
        for (std::size_t i = 0; i < first.size(); ++i)
            if (first[i].GetOrigin() != second[i].GetOrigin() || first[i].GetRight() != second[i].GetRight() ||
                first[i].GetUp() != second[i].GetUp() || first[i].GetWidth() != second[i].GetWidth() ||
                first[i].GetHeight() != second[i].GetHeight())
                return false;
        return true;
    }

    // Pixels of the axial pane for world x and y: the 24 mm square slice fills the height from x = 50.
    static QPoint axialPixel(double x, double y) { return QPoint(qRound(50 + 12.5 * x), qRound(12.5 * (24 - y))); }

    TestSupport::PublishedTaskManager tasks;
    ViewPanesTests::ViewsEnvironment environment;
    Model::NavigationService navigation;
    TestViews::DocumentBuilder builder;
    TestViews::DocumentBuilder::SliceViewDocument document;
    ViewPanes::ViewWidget axialWidget;
    std::unique_ptr<ViewPanes::View2d::AxialViewController> axial;
};

} // namespace ClearanceGLTest
