#pragma once

#include "Model/Document.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "Model/NavigationService.h"
#include "Model/ObjectIndex.h"
#include "Model/Selection/SelectionService.h"
#include "ProjectSchema/ScrewParametricModel.h"
#include "vek/math3d/Matrix.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Clearance {
class Collision;
class SafetyZone;
class SafetyZonesProvider;
} // namespace Clearance

namespace ClearanceTest {

using Part = vantorel::ScrewParametricModel::Part;
using Parts = std::vector<Part>;

// A part as (apical diameter, occlusal diameter, length).
Part part(double apical, double occlusal, double length);

// One part of 4 mm over 10 mm.
extern const Parts kCylinder;

// The safety zones the factory attached to the item, or null.
Clearance::SafetyZonesProvider* providerOf(const Model::Item& item);

// The id whose text ends in the number, so that ids order as their numbers.
vantorel::Uuid idOf(int number);

std::shared_ptr<Model::Dom::Implant> makeImplant(int id, const Parts& parts, double totalLength,
                                                 const vek::Matrix<double>& transform = {});
std::shared_ptr<Model::Dom::FixationScrew> makeFixationScrew(int id, const Parts& parts, double totalLength,
                                                             const vek::Matrix<double>& transform = {});
std::shared_ptr<Model::Dom::Nerve> makeNerve(int id, const std::vector<vek::Point<double, 3>>& points, double radius,
                                             const vek::Matrix<double>& transform = {});

// Two objects whose zones (boxes of half size 1 around their origins) collide, in that zone order. The zones and
// the objects must outlive the collision's users.
struct CollidingPair
{
    std::shared_ptr<Model::Dom::Surface> first;
    std::shared_ptr<Model::Dom::Surface> second;
    std::shared_ptr<Clearance::SafetyZone> firstZone;
    std::shared_ptr<Clearance::SafetyZone> secondZone;
    std::shared_ptr<Clearance::Collision> collision;
};
CollidingPair collidingPair(std::shared_ptr<Model::Dom::Surface> first, std::shared_ptr<Model::Dom::Surface> second);
// A zone of the object (a box of half size 1 around its origin), not attached to it.
std::shared_ptr<Clearance::SafetyZone> boxZone(const std::shared_ptr<Model::Dom::Surface>& object);

// An implant class of its own, derived from the implant without being it.
class DerivedImplant : public Model::Dom::Implant
{
    Q_OBJECT

public:
    using Implant::Implant;
};

// An open document in the objects pool, with the object index and the selection and navigation services.
class DocumentFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    Model::Document& document() { return *m_document; }
    Model::Selection::SelectionService& selection() { return *m_selection; }
    Model::NavigationService& navigation() { return *m_navigation; }

private:
    std::unique_ptr<Model::Document> m_document;
    std::unique_ptr<Model::ObjectIndex> m_objectIndex;
    std::unique_ptr<Model::Selection::SelectionService> m_selection;
    std::unique_ptr<Model::NavigationService> m_navigation;
};

} // namespace ClearanceTest
