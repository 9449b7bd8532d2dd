/*
 * Checks distance measurements between two points, on slices (2D) and on objects (3D). Most tests
 * make a measurement over stored data and keep their own pointer to that data, so they can see
 * that a change made through the measurement reaches what will be saved. The numbering test also
 * uses the process-wide objects pool, where it publishes a document and takes it out again.
 */
#include "Core/ObjectsPool.h"
#include "Model/Document.h"
#include "Model/Dom/DistanceMeasurement2D.h"
#include "Model/Dom/DistanceMeasurement3D.h"
#include "Model/Dom/Nerve.h"

#include <gmock/gmock.h>

#include <memory>
#include <vector>

namespace {

using Point = vek::Point<double, 3>;

TEST(DistanceMeasurement, ANewMeasurementIsReadyToBeStored)
{
    const auto measurement = std::make_shared<Model::Dom::DistanceMeasurement3D>(nullptr);
    EXPECT_TRUE(measurement->getId().IsValid());
    EXPECT_FALSE(measurement->getName().isEmpty());
    // The end points are stored with ids of their own, so a new measurement has to supply those as
    // well.
    for (const auto& point : measurement->getData().Points)
        EXPECT_TRUE(point.Id.IsValid());
    EXPECT_EQ(measurement->getPrecision(), 2);
}

TEST(DistanceMeasurement, NewMeasurementsAreNumberedAfterThoseOfTheDocument)
{
    Model::Document document;
    // The constructor of a measurement takes no document, so the document is published in the
    // pool, where the numbering can find it.
    ASSERT_TRUE(Core::ObjectsPool::getInstance().add(&document, "Model::Document", false));
    auto named = std::make_shared<vantorel::DistanceMeasurement2d>();
    // The document holds one measurement, but its name carries a 4, and the next is 5: the number
    // follows the highest name and not the count. A 2D name also counts for a new 3D measurement.
    named->Displayable.Name = "Measurement 4";
    document.getIndex().add(std::make_shared<Model::Dom::DistanceMeasurement2D>(named));

    const auto made = std::make_shared<Model::Dom::DistanceMeasurement3D>(nullptr);
    EXPECT_EQ(made->getName(), "Measurement 5");
    // The pool outlives this test while the document is a local variable, so the entry must go
    // before the document does.
    Core::ObjectsPool::getInstance().erase(&document);

    auto stored = std::make_shared<vantorel::DistanceMeasurement3d>();
    stored->Id = vantorel::Uuid::Generate();
    EXPECT_TRUE(Model::Dom::DistanceMeasurement3D(stored).getName().isEmpty()) << "stored names are kept";
}

TEST(DistanceMeasurement, TwoDimensionalPointsAreStoredAndAnnounced)
{
    auto data = std::make_shared<vantorel::DistanceMeasurement2d>();
    data->SliceSetType = vantorel::SliceSetType::CrossSectional;
    const auto measurement = std::make_shared<Model::Dom::DistanceMeasurement2D>(data);
    std::vector<int> changed;
    QObject::connect(measurement.get(), &Model::Dom::DistanceMeasurement::pointChanged,
                     [&changed](int index) { changed.push_back(index); });

    measurement->setPoint(0, Model::Dom::PointOnSlice{Point(1, 2, 3), 4.5});
    measurement->setPoint(1, Model::Dom::PointOnSlice{Point(4, 6, 3), 4.5});
    // Sets the same point again. It is not a change, so the list below holds 0 and 1, and not a
    // second 1.
    measurement->setPoint(1, Model::Dom::PointOnSlice{Point(4, 6, 3), 4.5});

    EXPECT_EQ(changed, std::vector<int>({0, 1}));
    // From (1, 2, 3) to (4, 6, 3) the differences are 3, 4 and 0, and the root of 9 + 16 is 5.
    EXPECT_DOUBLE_EQ(measurement->getValue(), 5.0);
    EXPECT_EQ(data->Points[1].SlicePosition, 4.5);
    EXPECT_EQ(measurement->getPoint(0), (Model::Dom::PointOnSlice{Point(1, 2, 3), 4.5}));
    EXPECT_EQ(measurement->getSliceSetType(), vantorel::SliceSetType::CrossSectional);
    EXPECT_TRUE(measurement->isModified());
}

TEST(DistanceMeasurement, ThreeDimensionalPointsReferToTheirSurface)
{
    auto data = std::make_shared<vantorel::DistanceMeasurement3d>();
    const auto measurement = std::make_shared<Model::Dom::DistanceMeasurement3D>(data);
    const auto nerve = std::make_shared<Model::Dom::Nerve>(nullptr);

    measurement->setPoint(0, Model::Dom::PointOnObject{Point(0, 0, 0), nerve});
    // The second end lies on no object, so only its position is stored.
    measurement->setPoint(1, Model::Dom::PointOnObject{Point(0, 3, 4), {}});

    ASSERT_TRUE(data->Points[0].ObjectReference.has_value());
    // The stored point refers to the object by id and type name, while the measurement hands out a
    // weak pointer that has to be locked.
    EXPECT_EQ(data->Points[0].ObjectReference->Id, nerve->getId());
    EXPECT_EQ(data->Points[0].ObjectReference->Type, "Nerve");
    EXPECT_FALSE(data->Points[1].ObjectReference.has_value());
    EXPECT_EQ(measurement->getPoint(0).object.lock(), nerve);
    EXPECT_DOUBLE_EQ(measurement->getValue(), 5.0);

    // Taking the object away clears the stored reference but leaves the position where it was.
    measurement->setPointObject(0, nullptr);
    EXPECT_FALSE(data->Points[0].ObjectReference.has_value());
    EXPECT_EQ(measurement->getPoint(0).position, Point(0, 0, 0));
}

TEST(DistanceMeasurementDeathTest, PointIndexOutsideTheTwoEndsIsABrokenPrecondition)
{
    const auto measurement = std::make_shared<Model::Dom::DistanceMeasurement2D>(nullptr);
    // Valid indexes are 0 and 1, so 2 is the first one outside. The call must end the process,
    // which EXPECT_DEATH runs as a child; the empty pattern accepts whatever message it prints.
    EXPECT_DEATH(measurement->getPoint(2), "");
}

} // namespace
