#pragma once

#include "Actions/ActionsModule.h"
#include "Actions/UndoManager.h"
#include "Core/ObjectsPool.h"
#include "Model/Document.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/PanoramicCurve.h"
#include "Model/Dom/Planning.h"
#include "Model/Dom/Tube.h"
#include "Model/Dom/VantorelGuide.h"
#include "Model/ModelModule.h"
#include "vek/math3d/Matrix.h"
#include "vek/math3d/Point.h"

#include <gmock/gmock.h>

#include <QUndoStack>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <ostream>

namespace vek {
// Failures show the matrix row by row instead of its bytes.
inline void PrintTo(const Matrix<double>& matrix, std::ostream* out)
{
    for (int row = 0; row < 4; ++row) {
        *out << (row == 0 ? "[" : " ");
        for (int column = 0; column < 4; ++column)
            *out << (column == 0 ? "" : ", ") << matrix(row, column);
        *out << (row == 3 ? "]" : ";");
    }
}
} // namespace vek

namespace ImplantHandlesTest {

using Point = vek::Point<double, 3>;
using Vector = vek::Vector<double, 3>;
using Matrix = vek::Matrix<double>;

constexpr double kPi = 3.14159265358979323846;
constexpr double kArcRadius = 25.0;

// The running application as far as the handles need the document model: the model's and the actions'
// modules started, an opened document of a planning for the lower or upper jaw, and helpers that build the
// two synthetic curves (a straight one along x and a counter-clockwise arc of radius 25 mm about the origin, so
// that its normals point outward, buccally) and screws 10 mm long whose axis points down from the platform.
class ModelFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        bool started = false;
        m_model.onStart([&started](bool success) { started = success; });
        ASSERT_TRUE(started);
        started = false;
        m_actions.onStart([&started](bool success) { started = success; });
        ASSERT_TRUE(started);
        document().setOpening();
        document().setOpened(true);
        setJaw(vantorel::JawType::Mandible);
    }

    void TearDown() override
    {
        document().setClosing();
        document().setClosed();
        m_actions.onStop();
        m_model.onStop();
    }

public:
    static Model::Document& document() { return *Core::ObjectsPool::getInstance().find<Model::Document>(true); }
    static QUndoStack& undoStack() { return *Core::ObjectsPool::getInstance().find<Actions::UndoManager>(true); }

    static void setJaw(vantorel::JawType jaw)
    {
        auto data = std::make_shared<vantorel::Planning>();
        data->JawType = jaw;
        document().setPlanning(std::make_shared<Model::Dom::Planning>(data));
    }

    static std::shared_ptr<Model::Dom::PanoramicCurve> addCurve(const std::vector<Point>& points, bool visible = true)
    {
        auto data = std::make_shared<vantorel::PanoramicCurve>();
        data->Id = vantorel::Uuid::Generate();
        data->Displayable.Name = "Curve";
        data->ControlPoints = points;
        data->Points = points;
        auto curve = std::make_shared<Model::Dom::PanoramicCurve>(data);
        curve->setVisible(visible);
        document().getIndex().add(curve);
        return curve;
    }
    // 60 mm along x from the origin.
    static std::shared_ptr<Model::Dom::PanoramicCurve> addStraightCurve()
    {
        return addCurve({Point(0, 0, 0), Point(30, 0, 0), Point(60, 0, 0)});
    }
    // Half a circle from angle 0 to 180 degrees, one vertex per degree.
    static std::shared_ptr<Model::Dom::PanoramicCurve> addArcCurve()
    {
        std::vector<Point> points;
        for (int degree = 0; degree <= 180; ++degree) {
            const double angle = degree * kPi / 180.0;
            points.emplace_back(kArcRadius * std::cos(angle), kArcRadius * std::sin(angle), 0.0);
        }
        return addCurve(points);
    }

    // The screw's platform at the point, its local z axis (towards the apex) rotated from world -z by the tilt.
    static Matrix placement(const Point& platform, const Matrix& tilt = Matrix())
    {
        return Matrix::Translate(platform - Point(0, 0, 0)) * tilt * Matrix::Rotate(Vector(1, 0, 0), kPi);
    }

    template <class Dom, class Data>
    static std::shared_ptr<Dom> addScrew(const std::string& name, const Matrix& transform, bool inDocument = true)
    {
        auto data = std::make_shared<Data>();
        data->Id = vantorel::Uuid::Generate();
        data->Displayable.Name = name;
        data->Transform = transform;
        data->ScrewParametricModel.TotalLength = 10.0;
        auto screw = std::make_shared<Dom>(data);
        if (inDocument)
            document().getIndex().add(screw);
        return screw;
    }
    static std::shared_ptr<Model::Dom::Implant> addImplant(const Matrix& transform, const std::string& name = "I1")
    {
        return addScrew<Model::Dom::Implant, vantorel::Implant>(name, transform);
    }
    static std::shared_ptr<Model::Dom::FixationScrew> addFixationScrew(const Matrix& transform,
                                                                       const std::string& name = "F1")
    {
        return addScrew<Model::Dom::FixationScrew, vantorel::Fixation>(name, transform);
    }

    // A guide in the document holding the screw through one tube.
    static std::shared_ptr<Model::Dom::VantorelGuide> addGuide(const std::shared_ptr<Model::Dom::Screw>& screw)
    {
        auto guideData = std::make_shared<vantorel::VantorelGuide>();
        guideData->Id = vantorel::Uuid::Generate();
        guideData->Displayable.Name = "Guide";
        auto guide = std::make_shared<Model::Dom::VantorelGuide>(guideData);
        document().getIndex().add(guide);
        auto tubeData = std::make_shared<vantorel::Tube>();
        tubeData->Id = vantorel::Uuid::Generate();
        tubeData->Displayable.Name = "Tube";
        auto tube = std::make_shared<Model::Dom::Tube>(tubeData);
        document().getIndex().add(tube);
        tube->setScrew(screw);
        tube->setVantorelGuide(guide);
        return guide;
    }

    static bool inDocument(const std::shared_ptr<Model::Item>& item) { return document().getIndex().contains(item); }

private:
    Model::ModelModule m_model;
    ActionsModule m_actions;
};

inline ::testing::AssertionResult near(const Vector& actual, const Vector& expected, double tolerance = 1e-9)
{
    if (vek::GetLength(actual - expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual[0] << ", " << actual[1] << ", " << actual[2]
                                         << ") instead of (" << expected[0] << ", " << expected[1] << ", "
                                         << expected[2] << ")";
}

inline ::testing::AssertionResult near(const Point& actual, const Point& expected, double tolerance = 1e-9)
{
    return near(actual - Point(0, 0, 0), expected - Point(0, 0, 0), tolerance);
}

inline ::testing::AssertionResult near(const Matrix& actual, const Matrix& expected, double tolerance = 1e-9)
{
    for (int i = 0; i < 16; ++i) {
        if (!(std::abs(actual.GetAsPtr()[i] - expected.GetAsPtr()[i]) <= tolerance))
            return ::testing::AssertionFailure()
                   << "element " << i << ": " << actual.GetAsPtr()[i] << " instead of " << expected.GetAsPtr()[i];
    }
    return ::testing::AssertionSuccess();
}

} // namespace ImplantHandlesTest
