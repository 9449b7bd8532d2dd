/*
 * Builds the model objects, safety zones and open document that the clearance tests work on. The
 * make functions fill a schema record and wrap it in its model object, with the id and the name
 * both derived from one number. The fixture creates the document and its services, registers them
 * in the process-wide objects pool before each test and takes them out afterwards, so that no test
 * sees the services of another.
 */
#include "Clearance/tests/ClearanceFixture.h"

#include "Clearance/Collision.h"
#include "Clearance/SafetyZone.h"
#include "Clearance/SafetyZonesProvider.h"
#include "Core/ObjectsPool.h"
#include "Model/Dom/Planning.h"
#include "ProjectSchema/Fixation.h"
#include "ProjectSchema/Implant.h"
#include "ProjectSchema/Nerve.h"
#include "ProjectSchema/Planning.h"
#include "testsupport/TestMeshes.h"

#include <cstdio>

namespace ClearanceTest {

Part part(double apical, double occlusal, double length)
{
    Part result;
    result.ApicalDiameter = apical;
    result.OcclusalDiameter = occlusal;
    result.Length = length;
    return result;
}

const Parts kCylinder = {part(4, 4, 10)};

Clearance::SafetyZonesProvider* providerOf(const Model::Item& item)
{
    return item.getAttachedObject<Clearance::SafetyZonesProvider>("Clearance::SafetyZonesProvider");
}

std::shared_ptr<Clearance::SafetyZone> boxZone(const std::shared_ptr<Model::Dom::Surface>& object)
{
    // The zone is returned without being registered anywhere, so the caller has to hold it for as
    // long as it is needed.
    return std::make_shared<Clearance::SafetyZone>(object, TestSupport::boxMesh(vek::Vector<double, 3>(1, 1, 1)));
}

CollidingPair collidingPair(std::shared_ptr<Model::Dom::Surface> first, std::shared_ptr<Model::Dom::Surface> second)
{
    CollidingPair pair;
    pair.first = std::move(first);
    pair.second = std::move(second);
    // Made from the pair's members because the parameters have been moved from by now. The objects
    // and zones stay in the pair, since the collision refers to its zones only weakly.
    pair.firstZone = boxZone(pair.first);
    pair.secondZone = boxZone(pair.second);
    pair.collision =
        std::make_shared<Clearance::Collision>(Clearance::Collision::Zones(pair.firstZone, pair.secondZone));
    return pair;
}

vantorel::Uuid idOf(int number)
{
    char text[40];
    // Zero padding to 12 digits makes text order follow number order: 2 ends in 000000000002 and
    // 10 in 000000000010. The text is 36 characters long, which with its terminator fits the
    // buffer.
    std::snprintf(text, sizeof(text), "00000000-0000-4000-8000-%012d", number);
    return vantorel::Uuid(text);
}

// Shared by implants and fixation screws, whose records have these members in common. The name is
// the kind and the number, such as "Implant 1", so tests can predict the labels built from it.
template <class Data>
void fillScrew(Data& data, int id, const Parts& parts, double totalLength, const vek::Matrix<double>& transform,
               const char* kind)
{
    data.Id = idOf(id);
    data.Displayable.Name = std::string(kind) + " " + std::to_string(id);
    data.Transform = transform;
    data.ScrewParametricModel.Parts = parts;
    data.ScrewParametricModel.TotalLength = totalLength;
}

std::shared_ptr<Model::Dom::Implant> makeImplant(int id, const Parts& parts, double totalLength,
                                                 const vek::Matrix<double>& transform)
{
    auto data = std::make_shared<vantorel::Implant>();
    fillScrew(*data, id, parts, totalLength, transform, "Implant");
    return std::make_shared<Model::Dom::Implant>(data);
}

std::shared_ptr<Model::Dom::FixationScrew> makeFixationScrew(int id, const Parts& parts, double totalLength,
                                                             const vek::Matrix<double>& transform)
{
    auto data = std::make_shared<vantorel::Fixation>();
    fillScrew(*data, id, parts, totalLength, transform, "Fixation screw");
    return std::make_shared<Model::Dom::FixationScrew>(data);
}

std::shared_ptr<Model::Dom::Nerve> makeNerve(int id, const std::vector<vek::Point<double, 3>>& points, double radius,
                                             const vek::Matrix<double>& transform)
{
    auto data = std::make_shared<vantorel::Nerve>();
    data->Id = idOf(id);
    data->Displayable.Name = "Nerve " + std::to_string(id);
    data->Transform = transform;
    data->Points = points;
    data->Radius = radius;
    return std::make_shared<Model::Dom::Nerve>(data);
}

void DocumentFixture::SetUp()
{
    m_document = std::make_unique<Model::Document>();
    // The order of creation follows the dependencies: the object index is built on the document's
    // index, and the selection service on the object index.
    m_objectIndex = std::make_unique<Model::ObjectIndex>(m_document->getIndex());
    m_selection = std::make_unique<Model::Selection::SelectionService>(*m_objectIndex);
    m_navigation = std::make_unique<Model::NavigationService>();
    auto& pool = Core::ObjectsPool::getInstance();
    // Each object is registered under its class name, while the fixture's unique pointers go on
    // holding it.
    pool.add(m_document.get(), QString::fromLatin1(Model::Document::staticMetaObject.className()), false);
    pool.add(m_objectIndex.get(), QString::fromLatin1(Model::ObjectIndex::staticMetaObject.className()), false);
    pool.add(m_selection.get(), QString::fromLatin1(Model::Selection::SelectionService::staticMetaObject.className()),
             false);
    pool.add(m_navigation.get(), QString::fromLatin1(Model::NavigationService::staticMetaObject.className()), false);
    m_document->setOpening();
    // The planning is made from a default-constructed record, so tests add the objects they need
    // themselves.
    m_document->setPlanning(std::make_shared<Model::Dom::Planning>(std::make_shared<vantorel::Planning>()));
    m_document->setOpened(true);
}

void DocumentFixture::TearDown()
{
    // The objects are unregistered before any of them is destroyed, so the pool does not keep a
    // dangling pointer. Both passes run in reverse order of creation, so the selection service
    // goes before the index it was built on.
    auto& pool = Core::ObjectsPool::getInstance();
    pool.erase(m_navigation.get());
    pool.erase(m_selection.get());
    pool.erase(m_objectIndex.get());
    pool.erase(m_document.get());
    m_navigation.reset();
    m_selection.reset();
    m_objectIndex.reset();
    m_document.reset();
}

} // namespace ClearanceTest
