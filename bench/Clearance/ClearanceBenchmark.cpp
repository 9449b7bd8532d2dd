/*
 * Times four pieces of clearance work: testing two safety zones against each other, one drag step
 * through the collision detector, and building the zones of a nerve and of a screw. Small builders
 * make the screws and nerves from fixed numbers, so each run works on the same geometry. Inside
 * each loop the two versions run one after the other with their own clock readings, and the summed
 * seconds are reported after the loop. Zones are looked up by the class name of the object they
 * are to be tested against.
 */
#include "Clearance/CollisionsDetector.h"
#include "Clearance/CollisionsIndex.h"
#include "Clearance/SafetyZone.h"
#include "Clearance/SafetyZoneFactory.h"
#include "Clearance/SafetyZonesProvider.h"
#include "Clearance/internal/ScrewOutline.h"
#include "Core/ObjectsPool.h"
#include "Logger/Logger.h"
#include "Model/Document.h"
#include "Model/Dom/FixationScrew.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "ProjectSchema/Fixation.h"
#include "ProjectSchema/Implant.h"
#include "ProjectSchema/Nerve.h"
#include "VekMesh3D/FaceVertexMesh.h"
#include "VekMesh3D/MeshIntersection.h"
#include "VekMesh3D/SurfaceOfRevolution.h"
#include "VekMesh3D/SurfaceOfRevolutionMesh.h"
#include "vek/functions3d/FunctionPolylineCurveLength.h"
#include "vek/isosurfacing/ImplicitSurface.h"
#include "vek/isosurfacing/Isosurfacing.h"
#include "vek/math3d/GetNormalized.h"
#include "vek/math3d/PolylineCurveLength.h"

#include <benchmark/benchmark.h>
#include <log4cplus/logger.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

// Each benchmark times the clearance code and, in the same run on the same data, the plainest code that does the
// same work, and reports both figures and their ratio.
namespace {

using Clock = std::chrono::steady_clock;
using P3 = vek::Point<double, 3>;
using Part = vantorel::ScrewParametricModel::Part;

double Seconds(Clock::time_point i_start)
{
    return std::chrono::duration<double>(Clock::now() - i_start).count();
}

// Takes summed seconds and gives mean milliseconds per iteration: 0.5 s over 100 iterations
// becomes 5 ms. Call it after the loop, when iterations() holds the final count. The library's own
// time covers both versions together, so these counters are what tells them apart.
void Report(benchmark::State& io_state, double i_ours, double i_plain)
{
    const double runs = static_cast<double>(io_state.iterations());
    io_state.counters["ours_ms"] = 1e3 * i_ours / runs;
    io_state.counters["plain_ms"] = 1e3 * i_plain / runs;
    io_state.counters["ratio"] = i_ours / i_plain;
}

Part MakePart(double i_apical, double i_occlusal, double i_length)
{
    Part part;
    part.ApicalDiameter = i_apical;
    part.OcclusalDiameter = i_occlusal;
    part.Length = i_length;
    return part;
}

vantorel::Uuid IdOf(int i_number)
{
    // The 24 fixed characters, 12 digits and closing zero take 37 of the 40 places. Distinct
    // numbers give distinct ids; 31 ends in 000000000031.
    char text[40];
    std::snprintf(text, sizeof(text), "00000000-0000-4000-8000-%012d", i_number);
    return vantorel::Uuid(text);
}

std::shared_ptr<Model::Dom::Implant> Implant(int i_id, const vek::Matrix<double>& i_transform)
{
    auto data = std::make_shared<vantorel::Implant>();
    data->Id = IdOf(i_id);
    data->Transform = i_transform;
    // The part lengths 1 + 8 + 2 add up to the TotalLength of 11, which ScrewZones repeats as
    // 11.0f, so change them together.
    data->ScrewParametricModel.Parts = {MakePart(3.2, 4.1, 1.0), MakePart(3.0, 4.1, 8.0), MakePart(2.0, 3.0, 2.0)};
    data->ScrewParametricModel.TotalLength = 11.0;
    return std::make_shared<Model::Dom::Implant>(data);
}

std::shared_ptr<Model::Dom::FixationScrew> Fixation(int i_id, const vek::Matrix<double>& i_transform)
{
    auto data = std::make_shared<vantorel::Fixation>();
    data->Id = IdOf(i_id);
    data->Transform = i_transform;
    data->ScrewParametricModel.Parts = {MakePart(1.2, 1.5, 12.0)};
    data->ScrewParametricModel.TotalLength = 12.0;
    return std::make_shared<Model::Dom::FixationScrew>(data);
}

// A curved canal of about the given length in the plane z = 12, as a lower jaw's nerve runs.
std::vector<P3> NervePoints(double i_length, double i_x)
{
    std::vector<P3> points;
    const int count = static_cast<int>(i_length);
    // One point per unit of y, ends included: a length of 30 gives 31 points with y from -15 to
    // 15. x starts at i_x and sways by at most 3 to either side.
    for (int index = 0; index <= count; ++index) {
        const double t = double(index);
        points.emplace_back(i_x + 3.0 * std::sin(t / 15.0), t - i_length / 2.0, 12.0 + 2.0 * std::cos(t / 20.0));
    }
    return points;
}

std::shared_ptr<Model::Dom::Nerve> Nerve(int i_id, double i_length, double i_x)
{
    auto data = std::make_shared<vantorel::Nerve>();
    data->Id = IdOf(i_id);
    data->Points = NervePoints(i_length, i_x);
    data->Radius = 1.2;
    return std::make_shared<Model::Dom::Nerve>(data);
}

std::shared_ptr<Clearance::SafetyZone> ZoneOf(const Model::Item& i_item, const char* i_against)
{
    // The provider must already be attached when this runs. Intersects calls createSafetyZone
    // first; Collide asks only after the objects have joined the document while the detector is
    // alive, and it allows for a null zone.
    return i_item.getAttachedObject<Clearance::SafetyZonesProvider>("Clearance::SafetyZonesProvider")
        ->getSafetyZone(i_against);
}

// The all-pairs test of two placed meshes.
bool AllPairs(const vek::FaceVertexMesh& i_a, const vek::Matrix<double>& i_place_a, const vek::FaceVertexMesh& i_b,
              const vek::Matrix<double>& i_place_b)
{
    std::vector<P3> a(i_a.GetNumPoints()), b(i_b.GetNumPoints());
    for (std::size_t index = 0; index < a.size(); ++index)
        a[index] = i_place_a * P3(i_a.GetPoint(index));
    for (std::size_t index = 0; index < b.size(); ++index)
        b[index] = i_place_b * P3(i_b.GetPoint(index));
    for (std::size_t ta = 0; ta < i_a.GetNumTriangles(); ++ta) {
        const auto& at = i_a.GetTriangle(ta);
        for (std::size_t tb = 0; tb < i_b.GetNumTriangles(); ++tb) {
            const auto& bt = i_b.GetTriangle(tb);
            // The first hit ends the search, so meshes far apart cost the full product of the
            // triangle counts while overlapping ones can finish early. Only triangles are
            // compared: a mesh lying wholly inside the other without touching it gives false.
            if (vek::TrianglesIntersect(a[at.GetVertexIndex(0)], a[at.GetVertexIndex(1)], a[at.GetVertexIndex(2)],
                                        b[bt.GetVertexIndex(0)], b[bt.GetVertexIndex(1)], b[bt.GetVertexIndex(2)]))
                return true;
        }
    }
    return false;
}

// intersects of a screw's zone with another screw's (range 0 = 0) or a nerve's (1), far apart (range 1 = 0),
// touching (1) and overlapping (2), against the all-pairs triangle test of the same two placed meshes.
void Intersects(benchmark::State& io_state)
{
    const bool againstNerve = io_state.range(0) == 1;
    const double offsets[] = {40.0, againstNerve ? 4.6 : 7.4, againstNerve ? 3.0 : 5.0};
    const double offset = offsets[io_state.range(1)];
    const auto screw = Implant(1, vek::Matrix<double>::Translate(0, 0, 0));
    Clearance::SafetyZoneFactory::createSafetyZone(screw);
    std::shared_ptr<Clearance::SafetyZone> zone;
    std::shared_ptr<Clearance::SafetyZone> other;
    std::shared_ptr<Model::Dom::Surface> otherObject;
    if (againstNerve) {
        // The 3 taken off makes up for the sway in NervePoints, which adds up to 3 to x. With an
        // offset of 4.6 the nerve starts at x = 1.6, is near 4.1 where y = 0 and peaks at about
        // 4.6.
        otherObject = Nerve(2, 30.0, offset - 3.0);
        Clearance::SafetyZoneFactory::createSafetyZone(otherObject);
        zone = ZoneOf(*screw, Model::Dom::Nerve::staticMetaObject.className());
        other = ZoneOf(*otherObject, Model::Dom::Implant::staticMetaObject.className());
    } else {
        otherObject = Implant(2, vek::Matrix<double>::Translate(offset, 0, 0));
        Clearance::SafetyZoneFactory::createSafetyZone(otherObject);
        zone = ZoneOf(*screw, Model::Dom::Implant::staticMetaObject.className());
        other = ZoneOf(*otherObject, Model::Dom::Implant::staticMetaObject.className());
    }
    double ours = 0.0, plain = 0.0;
    bool agree = true;
    for (auto _ : io_state) {
        auto start = Clock::now();
        const bool meet = zone->intersects(*other);
        ours += Seconds(start);
        start = Clock::now();
        const bool plainMeet = AllPairs(*zone->getMeshes().front(), zone->getTransform(), *other->getMeshes().front(),
                                        other->getTransform());
        plain += Seconds(start);
        // One mismatch turns agree false for the rest of the run. The far case is left out of the
        // comparison, so there agree stays 1 whatever the two tests return.
        agree = agree && (meet == plainMeet || io_state.range(1) == 0);
    }
    Report(io_state, ours, plain);
    io_state.counters["meet"] = zone->intersects(*other);
    io_state.counters["agree"] = agree;
    io_state.counters["triangles"] = double(other->getMeshes().front()->GetNumTriangles());
}
BENCHMARK(Intersects)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->UseRealTime();

// One drag step: an implant moves in a planning of 10 implants, 4 fixation screws and 2 nerves and the detector
// tests it against the 15 others, against the same intersects calls made directly.
void Collide(benchmark::State& io_state)
{
    Logger::getRoot().setLogLevel(log4cplus::WARN_LOG_LEVEL);
    Model::Document document;
    auto& pool = Core::ObjectsPool::getInstance();
    pool.add(&document, QString::fromLatin1(Model::Document::staticMetaObject.className()), false);
    document.setOpening();
    const auto index = std::make_shared<Clearance::CollisionsIndex>();
    {
        // The inner scope ends the detector and the objects while the document is still alive and
        // in the pool. The pool entry points at a local, so it is erased just before the document
        // goes.
        Clearance::CollisionsDetector detector(index);
        std::vector<std::shared_ptr<Model::Dom::Surface>> objects;
        for (int number = 0; number < 10; ++number)
            objects.push_back(Implant(number + 1, vek::Matrix<double>::Translate(8.0 * number, 0, 0)));
        for (int number = 0; number < 4; ++number)
            objects.push_back(Fixation(20 + number, vek::Matrix<double>::Translate(20.0 * number, 15, 0)));
        objects.push_back(Nerve(30, 80.0, 0.0));
        objects.push_back(Nerve(31, 80.0, 72.0));
        for (const auto& object : objects)
            document.getIndex().add(object);
        // This implant stands at x = 32 with neighbours at 24 and 40. The second place brings it
        // to about 5.5 from the one at 40, closer than the 7.4 that Intersects uses for touching
        // screws.
        const auto moved = objects[4];
        const vek::Matrix<double> places[] = {vek::Matrix<double>::Translate(32, 0, 0),
                                              vek::Matrix<double>::Translate(34.5, 0.5, 0)};
        double ours = 0.0, plain = 0.0;
        int step = 0;
        for (auto _ : io_state) {
            // step is raised first, so the first pass takes places[1]; places[0] would only set
            // the transform the implant already has. From then on the two places alternate, and
            // each step is a real move.
            const vek::Matrix<double>& place = places[++step % 2];
            auto start = Clock::now();
            moved->setTransform(place);
            ours += Seconds(start);
            start = Clock::now();
            for (const auto& other : objects) {
                if (other == moved)
                    continue;
                // Each side's zone depends on the other's class, so both are looked up for each
                // pair, within the plain time. A pair lacking either zone is skipped.
                const auto zone = ZoneOf(*moved, other->metaObject()->className());
                const auto otherZone = ZoneOf(*other, moved->metaObject()->className());
                if (zone && otherZone)
                    benchmark::DoNotOptimize(zone->intersects(*otherZone));
            }
            plain += Seconds(start);
        }
        Report(io_state, ours, plain);
        // The count belongs to the place the last step left the implant in, so it can depend on
        // whether the number of iterations was odd or even.
        io_state.counters["collisions"] = double(index->size());
    }
    pool.erase(&document);
}
BENCHMARK(Collide)->Unit(benchmark::kMillisecond)->UseRealTime();

// A nerve's zone of 30 or 80 mm, built whole (field, walk, sharp edges, octree), against the single-shell walk alone
// on the same surface.
void NerveZone(benchmark::State& io_state)
{
    const double length = double(io_state.range(0));
    const auto nerve = Nerve(1, length, 0.0);
    vek::ImplicitSurface surface(std::make_shared<vek::FunctionPolylineCurveLength>(
        vek::PolylineCurveLength<double>(nerve->getData().Points, vek::CurveClosed::Open)));
    // 1.2 + 2.0 = 3.2 for these nerves. The surface is set up once, before the loop, so the plain
    // time leaves that work out.
    const double radius = nerve->getData().Radius + 2.0;
    surface.Offset(radius);
    const P3& first = nerve->getData().Points[0];
    const P3& second = nerve->getData().Points[1];
    // The walk starts from a point on the surface. Going from the first point straight away from
    // the second by the radius reaches the tip of the rounded end. This takes two distinct points,
    // which NervePoints gives for a length of 1 or more.
    const P3 seed = first + radius * vek::GetNormalized(first - second);
    double ours = 0.0, plain = 0.0;
    std::size_t triangles = 0;
    for (auto _ : io_state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(Clearance::SafetyZoneFactory::createSafetyZone(nerve));
        ours += Seconds(start);
        start = Clock::now();
        const vek::FaceVertexMesh mesh =
            vek::Isosurfacing::SingleShellMarchingCubes(surface, seed, 0.5, std::numeric_limits<double>::infinity());
        plain += Seconds(start);
        // Kept outside the loop because the mesh ends with each pass. The counter gives the size
        // of the plain mesh, not of the zone.
        triangles = mesh.GetNumTriangles();
    }
    Report(io_state, ours, plain);
    io_state.counters["triangles"] = double(triangles);
}
BENCHMARK(NerveZone)->Arg(30)->Arg(80)->Unit(benchmark::kMillisecond)->UseRealTime();

// A screw's two zones (revolution, sharp edges, octree, surface) against the two revolution meshes alone.
void ScrewZones(benchmark::State& io_state)
{
    const auto screw = Implant(1, vek::Matrix<double>());
    // Both outlines are worked out before the loop, so the plain figure covers the two meshes but
    // not the outlines.
    const auto outline = Clearance::Internal::screwOutline(screw->getScrewData().Parts, 11.0f);
    const auto widened = Clearance::Internal::widenedOutline(outline, 1.5f);
    double ours = 0.0, plain = 0.0;
    for (auto _ : io_state) {
        auto start = Clock::now();
        benchmark::DoNotOptimize(Clearance::SafetyZoneFactory::createSafetyZone(screw));
        ours += Seconds(start);
        start = Clock::now();
        for (const auto* points : {&outline, &widened}) {
            const vek::Polyline<float, 2> polyline(std::make_shared<const vek::PolylineData<float, 2>>(*points, false));
            const vek::SurfaceOfRevolution<float> surface(polyline, vek::Matrix<float>());
            benchmark::DoNotOptimize(vek::CreateSurfaceOfRevolutionMesh(surface, 40).GetNumTriangles());
        }
        plain += Seconds(start);
    }
    Report(io_state, ours, plain);
}
BENCHMARK(ScrewZones)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
