/*
 * Checks the objects that have a surface: implants, screws, abutments, tubes, guides and bone
 * grafts. The tests keep a pointer to the stored data and wrap it in a model object, then change
 * the object and look at the data, the signals and the linked objects. Two subjects run through
 * them: transforms, which linked children follow and which are written to the data, and meshes,
 * whose stored records, normals, bounds and geometry sources have to agree with them. The helpers
 * build small meshes whose properties can be worked out by hand.
 */
#include "Model/Dom/Abutment.h"
#include "Model/Dom/BoneGraft.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "Model/Dom/RestorativeSpace.h"
#include "Model/Dom/SurfaceDataProvider.h"
#include "Model/Dom/Tube.h"
#include "Model/Dom/VantorelGuide.h"

#include "VekMesh3D/MeshNormals.h"
#include "VekMesh3D/TIndexedLayer.h"
#include "testsupport/TestMeshes.h"
#include "testsupport/gl/GeometryLoadDriver.h"
#include "vek/gfxgeometry/TriangleSourceFVMesh.h"

#include <gmock/gmock.h>

#include <algorithm>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using Matrix = vek::Matrix<double>;
using Point = vek::Point<double, 3>;
using Vector = vek::Vector<double, 3>;

constexpr double surfacePi = 3.14159265358979323846;

// Products of rotations carry rounding errors, so chained transforms are compared entry by entry
// with a tolerance of 1e-9. Each entry is reported with its place, and a mismatch does not stop
// the loop.
void expectNear(const Matrix& actual, const Matrix& expected)
{
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(actual(row, column), expected(row, column), 1e-9) << "at " << row << ", " << column;
    }
}

// A closed mesh: each of the six edges belongs to two triangles that run along it in opposite
// directions. The extents 1, 2 and 3 differ, so mixed up axes show in the bounds.
std::shared_ptr<vek::FaceVertexMesh> makeTetrahedron()
{
    auto mesh = std::make_shared<vek::FaceVertexMesh>();
    mesh->AddPoint(vek::Point<float, 3>(0.0f, 0.0f, 0.0f));
    mesh->AddPoint(vek::Point<float, 3>(1.0f, 0.0f, 0.0f));
    mesh->AddPoint(vek::Point<float, 3>(0.0f, 2.0f, 0.0f));
    mesh->AddPoint(vek::Point<float, 3>(0.0f, 0.0f, 3.0f));
    mesh->AddTriangle(0, 2, 1);
    mesh->AddTriangle(0, 1, 3);
    mesh->AddTriangle(1, 2, 3);
    mesh->AddTriangle(2, 0, 3);
    return mesh;
}

// An open mesh, as each edge belongs to one triangle only. It spans offset to offset + 1 in x, 0
// to 1 in y and -1 to 0 in z.
std::shared_ptr<vek::FaceVertexMesh> makeTriangle(float offset)
{
    auto mesh = std::make_shared<vek::FaceVertexMesh>();
    mesh->AddPoint(vek::Point<float, 3>(offset, 0.0f, 0.0f));
    mesh->AddPoint(vek::Point<float, 3>(offset + 1.0f, 0.0f, 0.0f));
    mesh->AddPoint(vek::Point<float, 3>(offset, 1.0f, -1.0f));
    mesh->AddTriangle(0, 1, 2);
    return mesh;
}

TEST(Surface, SetTransformWritesThroughAndAnnouncesNewThenOld)
{
    auto data = std::make_shared<vantorel::Implant>();
    const Matrix initial = Matrix::Translate(1.0, 2.0, 3.0);
    // Written into the data before the object is made, so the object starts with it and it must
    // arrive as the old value in the signal.
    data->Transform = initial;
    const auto implant = std::make_shared<Model::Dom::Implant>(data);

    std::vector<std::pair<Matrix, Matrix>> changes;
    QObject::connect(implant.get(), &Model::Dom::Surface::transformChanged,
                     [&changes](const Matrix& newTransform, const Matrix& oldTransform) {
                         changes.emplace_back(newTransform, oldTransform);
                     });

    const Matrix moved = Matrix::Rotate(Vector(0.0, 0.0, 1.0), 0.5) * initial;
    implant->setTransform(moved);

    // The new transform has to be the same in the stored data, through the data provider and from
    // the object itself.
    EXPECT_EQ(data->Transform, moved);
    EXPECT_EQ(implant->getSurfaceData()->getTransform(), moved);
    EXPECT_EQ(implant->getTransform(), moved);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].first, moved);
    EXPECT_EQ(changes[0].second, initial);
    EXPECT_TRUE(implant->isModified());

    // Setting an equal transform is no change and sends no second signal.
    implant->setTransform(moved);
    EXPECT_EQ(changes.size(), 1u);
}

TEST(Surface, ChildrenFollowTheirParentUntilUnlinked)
{
    const auto implant = std::make_shared<Model::Dom::Implant>(nullptr);
    implant->setTransform(Matrix::Translate(10.0, 0.0, 5.0));
    const auto space = std::make_shared<Model::Dom::RestorativeSpace>(nullptr);
    const Matrix turned = Matrix::Rotate(Vector(1.0, 0.0, 0.0), surfacePi);
    // The space starts a half turn away from its implant and the abutment exactly on it, so one
    // child shows that an offset is kept and the other the plain case.
    space->setTransform(implant->getTransform() * turned);
    const auto abutment = std::make_shared<Model::Dom::Abutment>(nullptr);
    abutment->setTransform(implant->getTransform());

    space->setScrew(implant);
    abutment->setImplant(implant);

    const Matrix moved = Matrix::Translate(0.0, 4.0, 0.0) * Matrix::Rotate(Vector(0.0, 1.0, 0.0), 0.3);
    implant->setTransform(moved);
    // With T as the old transform of the implant, the space stood at T * turned. Replacing T by
    // moved gives moved * turned, so the offset survives on the right side of the product.
    expectNear(space->getTransform(), moved * turned);
    expectNear(abutment->getTransform(), moved);
    // The children were moved without a call of their own, but their stored transforms changed, so
    // they need saving as well.
    EXPECT_TRUE(space->isModified());
    EXPECT_TRUE(abutment->isModified());

    space->setScrew(nullptr);
    abutment->setImplant(nullptr);
    // Moves the implant to the identity after unlinking. The children have to stay at their last
    // place and not jump back to an earlier one.
    implant->setTransform(Matrix());
    expectNear(space->getTransform(), moved * turned);
    expectNear(abutment->getTransform(), moved);
    // Unlinking is done from the child, and the implant has to forget the child too.
    EXPECT_EQ(implant->getRestorativeSpace(), nullptr);
    EXPECT_EQ(implant->getAbutment(), nullptr);
}

TEST(Surface, LinksAreRecordedInTheStoredObjects)
{
    auto implantData = std::make_shared<vantorel::Implant>();
    const auto implant = std::make_shared<Model::Dom::Implant>(implantData);
    const auto space = std::make_shared<Model::Dom::RestorativeSpace>(nullptr);
    const auto abutment = std::make_shared<Model::Dom::Abutment>(nullptr);

    space->setScrew(implant);
    abutment->setImplant(implant);

    // The link is set on the child but stored with the implant, whose record holds the ids of its
    // space and its abutment.
    EXPECT_EQ(implantData->RestorativeSpaceId, space->getId());
    ASSERT_TRUE(implantData->AbutmentId.has_value());
    EXPECT_EQ(*implantData->AbutmentId, abutment->getId());
    EXPECT_EQ(implant->getRestorativeSpace(), space);
    EXPECT_EQ(space->getScrew(), implant);
    EXPECT_EQ(implant->getAbutment(), abutment);
    EXPECT_EQ(abutment->getImplant(), implant);

    abutment->setImplant(nullptr);
    // The abutment id is optional, so taking the link away leaves it without a value.
    EXPECT_FALSE(implantData->AbutmentId.has_value());

    auto fixationData = std::make_shared<vantorel::Fixation>();
    const auto fixation = std::make_shared<Model::Dom::FixationScrew>(fixationData);
    // The space goes to another screw without being unlinked first. The new screw gets the id and
    // the implant must let go by itself, or two screws would claim one space.
    space->setScrew(fixation);
    EXPECT_EQ(fixationData->RestorativeSpaceId, space->getId());
    EXPECT_EQ(implant->getRestorativeSpace(), nullptr);
    EXPECT_EQ(fixation->getRestorativeSpace(), space);

    auto tubeData = std::make_shared<vantorel::Tube>();
    const auto tube = std::make_shared<Model::Dom::Tube>(tubeData);
    tube->setScrew(fixation);
    // For a tube it is the other way round: the tube's own record holds the id of the screw.
    EXPECT_EQ(tubeData->ScrewId, fixation->getId());
}

TEST(Surface, GuideListsItsTubesInStoredOrderAndTheirScrews)
{
    auto guideData = std::make_shared<vantorel::VantorelGuide>();
    std::vector<std::shared_ptr<Model::Dom::Tube>> tubes;
    for (int index = 0; index < 3; ++index) {
        tubes.push_back(std::make_shared<Model::Dom::Tube>(nullptr));
        // The guide data lists the tubes as 0, 1, 2, and this list decides the order checked
        // below.
        guideData->TubeIds.push_back(tubes.back()->getId());
    }
    const auto guide = std::make_shared<Model::Dom::VantorelGuide>(guideData);
    const auto screw = std::make_shared<Model::Dom::Implant>(nullptr);
    // Only the middle tube gets a screw, so the guide must list one screw for its three tubes,
    // with no empty entries for the others.
    tubes[1]->setScrew(screw);

    // The tubes join in the order 2, 0, 1, and the last of them twice. The guide still has to list
    // each one once, in the stored order.
    tubes[2]->setVantorelGuide(guide);
    tubes[0]->setVantorelGuide(guide);
    tubes[1]->setVantorelGuide(guide);
    tubes[1]->setVantorelGuide(guide);

    const auto listed = guide->getTubes();
    ASSERT_EQ(listed.size(), 3u);
    for (std::size_t index = 0; index < 3; ++index)
        EXPECT_EQ(listed[index].lock(), tubes[index]);
    const auto screws = guide->getScrews();
    ASSERT_EQ(screws.size(), 1u);
    EXPECT_EQ(screws[0].lock(), screw);
    EXPECT_EQ(tubes[0]->getVantorelGuide(), guide);
}

TEST(Surface, LoadedMeshesKeepTheirRecordsAndNewGeometryGetsNewOnes)
{
    auto data = std::make_shared<vantorel::Implant>();
    // Fills in the record as a saved implant would have it; the counts of 4 and 4 are those of the
    // tetrahedron loaded below.
    data->Mesh.VerticesId = vantorel::Uuid::Generate();
    data->Mesh.TrianglesId = vantorel::Uuid::Generate();
    data->Mesh.VerticesCount = 4;
    data->Mesh.TrianglesCount = 4;
    data->Mesh.HasSharedVertices = true;
    // A copy, since the record inside the data is rewritten by the second setMeshes.
    const vantorel::Mesh stored = data->Mesh;
    const auto implant = std::make_shared<Model::Dom::Implant>(data);

    // With false as the last argument the meshes count as loaded: the ids stay, so the record
    // still refers to the saved geometry, and the implant does not become modified.
    EXPECT_TRUE(implant->setMeshes({makeTetrahedron()}, false, {}, false));
    EXPECT_EQ(data->Mesh.VerticesId, stored.VerticesId);
    EXPECT_EQ(data->Mesh.TrianglesId, stored.TrianglesId);
    EXPECT_FALSE(implant->isModified());
    // No normals were passed, and the list still gets one entry per mesh, here a null one.
    ASSERT_EQ(implant->getNormalLayers().size(), 1u);
    EXPECT_EQ(implant->getNormalLayers()[0], nullptr);

    const auto triangle = makeTriangle(0.0f);
    // With true as the last argument the geometry is new. It needs new ids for vertices and
    // triangles, different from each other, and counts of 3 and 1, and the implant has to be
    // saved. The second argument comes back from hasBadEdges.
    EXPECT_TRUE(implant->setMeshes({triangle}, true, {nullptr}, true));
    EXPECT_TRUE(data->Mesh.VerticesId.IsValid());
    EXPECT_NE(data->Mesh.VerticesId, stored.VerticesId);
    EXPECT_NE(data->Mesh.TrianglesId, stored.TrianglesId);
    EXPECT_NE(data->Mesh.VerticesId, data->Mesh.TrianglesId);
    EXPECT_EQ(data->Mesh.VerticesCount, 3u);
    EXPECT_EQ(data->Mesh.TrianglesCount, 1u);
    EXPECT_TRUE(data->Mesh.HasSharedVertices);
    EXPECT_TRUE(implant->isModified());
    EXPECT_TRUE(implant->hasBadEdges());
    EXPECT_EQ(implant->getMeshes(), Model::Dom::Surface::Meshes({triangle}));
}

// The corners each loaded triangle arrives with, sorted: positions and normals.
std::vector<TestGL::LoadedTriangle> loadedFrom(const vek::FaceVertexMesh& mesh, const vek::ILayer3Vector3f& normals)
{
    std::vector<TestGL::LoadedTriangle> triangles;
    for (std::size_t triangle = 0; triangle < mesh.GetNumTriangles(); ++triangle) {
        TestGL::LoadedTriangle corners{};
        for (std::size_t corner = 0; corner < 3; ++corner)
            for (std::size_t axis = 0; axis < 3; ++axis) {
                // Each corner takes six values, position first and normal after it. For corner 1
                // and axis 2 the position goes to 8 and the normal to 11.
                corners[6 * corner + axis] = mesh.GetPoint(mesh.GetTriangle(triangle).GetVertexIndex(corner))[axis];
                corners[6 * corner + 3 + axis] = normals.GetValueAt(triangle)[corner][axis];
            }
        triangles.push_back(corners);
    }
    // Sorting makes the comparison independent of the order in which the triangles are loaded.
    std::sort(triangles.begin(), triangles.end());
    return triangles;
}

TEST(Surface, GeometrySourcesOnePerMeshWithTheSurfaceNormals)
{
    Model::Dom::Implant implant(std::make_shared<vantorel::Implant>());
    const auto tetrahedron = makeTetrahedron();
    const auto sphere = TestSupport::icosphere(2.0, 2);
    const auto triangle = makeTriangle(1.0f);
    // Given normals are drawn as they are; a missing layer, or one of another mesh, gets loading's 30° normals.
    auto given = std::make_shared<vek::TIndexedLayer<std::array<vek::Vector<float, 3>, 3>>>(
        4, std::array<vek::Vector<float, 3>, 3>{vek::Vector<float, 3>(1, 0, 0), vek::Vector<float, 3>(0, 1, 0),
                                                vek::Vector<float, 3>(0, 0, 1)});
    // The given layer has four entries, one for each triangle of the tetrahedron. The last mesh
    // has a single triangle, so the same layer does not belong to it and must be passed over, as
    // the missing one is for the sphere.
    ASSERT_TRUE(implant.setMeshes({tetrahedron, sphere, triangle}, false, {given, nullptr, given}, false));
    const auto render = implant.getRenderGeometrySources();
    const auto sliced = implant.getGeometrySources();
    ASSERT_EQ(3u, render.size());
    // Compares pointers: rendering and slicing have to share the same sources, not equal copies.
    EXPECT_EQ(render, sliced);
    const vek::FaceVertexMesh* const meshes[] = {tetrahedron.get(), sphere.get(), triangle.get()};
    for (std::size_t index = 0; index < 3; ++index) {
        const auto* source = dynamic_cast<const vek::TriangleSourceFVMesh*>(render[index].get());
        ASSERT_NE(nullptr, source);
        EXPECT_EQ(meshes[index], source->GetMesh().get());
        const TestGL::LoadResult loaded = TestGL::LoadTriangles(*source, TestGL::LoadLimits{7, 40, true});
        EXPECT_EQ("", loaded.breach);
        std::vector<TestGL::LoadedTriangle> triangles = loaded.triangles;
        std::sort(triangles.begin(), triangles.end());
        // Only the first mesh is expected with the given normals. The others are compared with
        // normals calculated here for an angle of 0.5235988 radians, which is 30 degrees.
        const auto normals =
            index == 0
                ? std::shared_ptr<vek::ILayer3Vector3f>(given)
                : std::shared_ptr<vek::ILayer3Vector3f>(vek::CalculateHeuristicSharpEdges(*meshes[index], 0.5235988f));
        EXPECT_EQ(loadedFrom(*meshes[index], *normals), triangles) << "mesh " << index;
    }

    ASSERT_TRUE(implant.setMeshes({triangle}, false, {}, false));
    const auto replaced = implant.getRenderGeometrySources();
    ASSERT_EQ(1u, replaced.size());
    // Both sources stand for the same triangle mesh, yet the new call to setMeshes has to make a
    // new source. The old list is still held here, so the addresses cannot coincide by reuse.
    EXPECT_NE(render[2], replaced[0]);
    EXPECT_EQ(replaced, implant.getGeometrySources());
    EXPECT_EQ(1u, replaced[0]->GetPrimitiveCount());
}

TEST(Surface, RefusesANullMesh)
{
    Model::Dom::Implant implant(nullptr);
    implant.setMeshes({makeTetrahedron()}, false, {}, false);
    // One null mesh refuses the whole list, including the valid mesh before it. The earlier mesh
    // stays and the implant is not marked as modified, although the geometry was announced as new.
    EXPECT_FALSE(implant.setMeshes({makeTetrahedron(), nullptr}, false, {}, true));
    EXPECT_EQ(implant.getMeshes().size(), 1u);
    EXPECT_FALSE(implant.isModified());
}

TEST(Surface, BoundsAndClosednessFollowTheMeshes)
{
    Model::Dom::Implant implant(nullptr);
    // Without meshes the bounds are empty, and the surface does not count as closed.
    EXPECT_TRUE(implant.getBounds().IsEmpty());
    EXPECT_FALSE(implant.isClosed());

    implant.setMeshes({makeTetrahedron()}, false, {}, false);
    EXPECT_TRUE(implant.isClosed());
    const vek::Rect<float, 3> bounds = implant.getBounds();
    EXPECT_EQ(bounds.GetOrigin(), (vek::Point<float, 3>(0.0f, 0.0f, 0.0f)));
    EXPECT_EQ(bounds.GetExtent(), (vek::Vector<float, 3>(1.0f, 2.0f, 3.0f)));

    implant.setMeshes({makeTetrahedron(), makeTriangle(5.0f)}, false, {}, false);
    // One open mesh is enough to make the whole surface open.
    EXPECT_FALSE(implant.isClosed());
    // The triangle reaches from 5 to 6 in x and from -1 to 0 in z. Together with the tetrahedron
    // that gives 0 to 6, 0 to 2 and -1 to 3, so the extent is 6, 2, 4.
    EXPECT_EQ(implant.getBounds().GetExtent(), (vek::Vector<float, 3>(6.0f, 2.0f, 4.0f)));
}

TEST(Surface, BoneGraftStoresItsTwoMeshRecords)
{
    auto data = std::make_shared<vantorel::BoneGraft>();
    const auto graft = std::make_shared<Model::Dom::BoneGraft>(data);
    // The order of the list decides where a mesh is recorded: the first, with 4 vertices, goes to
    // the bottom and the second, with 3, to the top.
    graft->setMeshes({makeTetrahedron(), makeTriangle(0.0f)}, false, {}, true);

    EXPECT_EQ(data->BottomMesh.VerticesCount, 4u);
    EXPECT_EQ(data->TopMesh.VerticesCount, 3u);
    EXPECT_TRUE(data->TopMesh.TrianglesId.IsValid());
    EXPECT_NE(data->BottomMesh.VerticesId, data->TopMesh.VerticesId);
    // Callers that know of one mesh only get the bottom one; comparing addresses shows that it is
    // the record itself and no copy.
    EXPECT_EQ(&graft->getSurfaceData()->getMesh(), &data->BottomMesh);
}

TEST(SurfaceDataProvider, DescribesADefaultObjectForAnEmptyPointerAndSharesAGivenOne)
{
    // The pointer is empty but typed. The provider must answer every question with the defaults of
    // a new object and not follow the null pointer.
    const auto empty = Model::Dom::createSurfaceDataProvider(std::shared_ptr<vantorel::Nerve>());
    EXPECT_EQ(empty->getId().GetValue(), "");
    EXPECT_EQ(empty->getName(), "");
    EXPECT_TRUE(empty->getVisibility());
    EXPECT_EQ(empty->getColor(), vantorel::Color(128, 128, 128));
    EXPECT_EQ(empty->getOpacity(), 1.0);
    EXPECT_TRUE(empty->getTransform() == Matrix());
    EXPECT_EQ(empty->getMesh().VerticesCount, 0u);
    EXPECT_EQ(empty->getMesh().TrianglesCount, 0u);

    auto nerve = std::make_shared<vantorel::Nerve>();
    const auto first = Model::Dom::createSurfaceDataProvider(nerve);
    const auto second = Model::Dom::createSurfaceDataProvider(nerve);
    // Equal addresses show that both providers refer to the name inside the nerve. That is why the
    // name set afterwards is seen through a provider made earlier.
    EXPECT_EQ(&first->getName(), &second->getName());
    nerve->Displayable.Name = "Nervus alveolaris";
    EXPECT_EQ(first->getName(), "Nervus alveolaris");
}

TEST(Screw, PlacesItsPointsAlongItsOwnAxisAndCachesItsCurvePosition)
{
    auto data = std::make_shared<vantorel::Implant>();
    data->ScrewParametricModel.TotalLength = 11.5;
    data->ScrewParametricModel.OcclusalDiameter = 4.1;
    const auto implant = std::make_shared<Model::Dom::Implant>(data);
    // The half turn about x points the screw's own z axis downwards, while its origin lies at (1,
    // 2, 3).
    implant->setTransform(Matrix::Translate(1.0, 2.0, 3.0) * Matrix::Rotate(Vector(1.0, 0.0, 0.0), surfacePi));

    const Point platform = implant->getPlatformPoint();
    const Point apex = implant->getApicalPoint();
    EXPECT_NEAR(platform[2], 3.0, 1e-12);
    EXPECT_NEAR(apex[0], 1.0, 1e-12);
    // The platform lies at the origin of the screw and the apex 11.5 along its axis, so z is 3 -
    // 11.5 = -8.5. Pi is rounded, hence the tolerance.
    EXPECT_NEAR(apex[2], 3.0 - 11.5, 1e-12);
    EXPECT_EQ(implant->getOcclusalDiameter(), 4.1);

    // A negative value means that no position on the curve is known.
    EXPECT_LT(implant->getPositionOnCurve(), 0.0);
    implant->setTransform(Matrix::Translate(2.0, 0.0, 0.0), 17.25);
    EXPECT_EQ(implant->getPositionOnCurve(), 17.25);
    // The transform is the same as before, so the position given with it still holds and must be
    // kept.
    implant->setTransform(Matrix::Translate(2.0, 0.0, 0.0));
    EXPECT_EQ(implant->getPositionOnCurve(), 17.25);
    // A different transform without a position makes the remembered one out of date, so it has to
    // be dropped.
    implant->setTransform(Matrix::Translate(3.0, 0.0, 0.0));
    EXPECT_LT(implant->getPositionOnCurve(), 0.0);
}

TEST(Screw, ShowsItsCatalogueEntry)
{
    auto data = std::make_shared<vantorel::Implant>();
    data->ScrewParametricModel.TotalLength = 11.5;
    const auto unspecified = std::make_shared<Model::Dom::Implant>(data);
    EXPECT_FALSE(unspecified->isSpecified());
    // Without a library id the length shown is the one of the parametric model.
    EXPECT_EQ(unspecified->getDisplayLength(), 11.5);

    auto chosen = std::make_shared<vantorel::Implant>();
    // The id is what makes a screw specified; from then on the catalogue length of 10.0 is the one
    // shown.
    chosen->ImplantLibraryModel.Id = vantorel::Uuid::Generate();
    chosen->ImplantLibraryModel.CatalogLength = 10.0;
    chosen->ImplantLibraryModel.ProductLine = "Conical";
    const auto specified = std::make_shared<Model::Dom::Implant>(chosen);
    EXPECT_TRUE(specified->isSpecified());
    EXPECT_EQ(specified->getDisplayLength(), 10.0);
    EXPECT_EQ(specified->getProductLine(), "Conical");
    EXPECT_EQ(specified->getLibraryId(), chosen->ImplantLibraryModel.Id);
}

TEST(ObjectDeathTest, NullProviderIsABrokenInvariant)
{
    // Null data is allowed and stands for a new object, but a null provider is not: the
    // constructor has to end the process at once, before any later call could use it.
    EXPECT_DEATH(Model::Dom::Surface(std::shared_ptr<Model::Dom::ISurfaceDataProvider>()), "");
}

} // namespace
