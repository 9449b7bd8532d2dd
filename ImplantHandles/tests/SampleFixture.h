#pragma once

#include "ToolFixture.h"

#include "Core/Progress.h"
#include "Loading/Loading.h"
#include "Model/Dom/Scan.h"
#include "vek/imaging/ImageBlockSampler.h"

#include "testsupport/shell/PlannedImplants.h"

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <vector>

namespace ImplantHandlesTest {

// A copy of the small generated sample loaded into the document, with its first implant (by name) and its scan,
// and an axial view at 10 pixels per millimetre centred on that implant's platform at the pixel (200, 200).
class SampleFixture : public ToolFixture
{
protected:
    void SetUp() override
    {
        ToolFixture::SetUp();
        const std::filesystem::path copy = m_copyFolder.file("planning.vantorel");
        std::filesystem::copy_file(SAMPLE_PLANNING_SMALL, copy);
        document().setClosing();
        document().setClosed();
        ASSERT_TRUE(
            Loading::load(QString::fromStdString(copy.string()), document(), std::make_shared<Core::Progress>(true)));
        implant = TestSupport::firstImplantByName(document());
        for (const auto& item : document().getIndex()) {
            if (auto found = std::dynamic_pointer_cast<Model::Dom::Scan>(item))
                scan = found;
        }
        ASSERT_TRUE(implant);
        ASSERT_TRUE(scan && scan->getImageBlock());
        scene().setViewTransformProvider(viewAlong(Vector(0, 0, -1), implant->getPlatformPoint()));
    }

    // The slice at a depth (in view units, 10 a millimetre) behind the view's plane through the platform, its
    // values stretched over the grey levels.
    QImage slice(int width = 400, int height = 400, double depth = 30)
    {
        const Matrix viewToModel = scene().getViewTransformProvider().getTransform(Point(0, 0, 0)).GetInverse();
        const vek::ImageBlockSampler sampler(*scan->getImageBlock());
        const Vector shift = scan->getPhysicalOrigin() - Point(0, 0, 0);
        std::vector<double> values;
        double low = std::numeric_limits<double>::infinity();
        double high = -low;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                values.push_back(sampler(viewToModel * Point(x, y, depth) - shift));
                if (!std::isnan(values.back())) {
                    low = std::min(low, values.back());
                    high = std::max(high, values.back());
                }
            }
        }
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const double value = values[static_cast<std::size_t>(y * width + x)];
                const int grey = std::isnan(value) || !(high > low)
                                     ? 0
                                     : static_cast<int>(std::lround((value - low) * 255.0 / (high - low)));
                image.setPixel(x, y, qRgb(grey, grey, grey));
            }
        }
        return image;
    }
    TestSupport::TempDir m_copyFolder{"implant-handles-sample"};
    std::shared_ptr<Model::Dom::Implant> implant;
    std::shared_ptr<Model::Dom::Scan> scan;
};

} // namespace ImplantHandlesTest
