/*
 * Measures how long it takes to delete a guide with its tubes and their measurements from a large
 * document and to bring them back. The planning is built once, and each iteration runs the command
 * and then a hand-written reference on the same document index. Both halves end on a step that
 * puts the items back, which lets the iterations share one planning. The two modules are started
 * before the document and the factory are looked up in the pool.
 */
#include "Actions/ActionsModule.h"
#include "Actions/CommandFactory.h"
#include "Actions/Commands/DeleteCommand.h"
#include "Core/ObjectsPool.h"
#include "Model/Document.h"
#include "Model/Dom/DistanceMeasurement3D.h"
#include "Model/Dom/Implant.h"
#include "Model/Dom/Nerve.h"
#include "Model/Dom/Tube.h"
#include "Model/Dom/VantorelGuide.h"
#include "Model/ModelModule.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

// With these values the document holds 1 guide, 50 implants, 50 tubes, 8899 nerves and 1000
// measurements. ItemCount must stay above 1 + 2 * TubeCount + MeasurementCount, or no nerves are
// made and the modulo by nerves.size() divides by zero.
constexpr int ItemCount = 10000;
constexpr int MeasurementCount = 1000;
constexpr int TubeCount = 50;

struct Planning
{
    std::shared_ptr<Model::Dom::VantorelGuide> guide;
    std::vector<std::shared_ptr<Model::Dom::Surface>> group; // the guide, then its tubes
};

// A document of ItemCount items: a guide with TubeCount tubes over as many implants, MeasurementCount 3D
// measurements (every tenth with an end point on a tube), and nerves for the rest.
Planning buildPlanning(Model::Document& document)
{
    Model::DocumentIndex& index = document.getIndex();
    Planning planning;
    planning.guide = std::make_shared<Model::Dom::VantorelGuide>(nullptr);
    index.add(planning.guide);
    planning.group.push_back(planning.guide);
    std::vector<std::shared_ptr<Model::Dom::Surface>> nerves;
    int items = 1;
    for (int i = 0; i < TubeCount; ++i, items += 2) {
        auto implant = std::make_shared<Model::Dom::Implant>(nullptr);
        auto tube = std::make_shared<Model::Dom::Tube>(nullptr);
        tube->setScrew(implant);
        tube->setVantorelGuide(planning.guide);
        index.add(implant);
        index.add(tube);
        planning.group.push_back(tube);
    }
    for (; items < ItemCount - MeasurementCount; ++items) {
        auto nerve = std::make_shared<Model::Dom::Nerve>(nullptr);
        index.add(nerve);
        nerves.push_back(nerve);
    }
    for (int i = 0; i < MeasurementCount; ++i) {
        auto measurement = std::make_shared<Model::Dom::DistanceMeasurement3D>(nullptr);
        // Slot 0 of the group is the guide, hence the 1 +. For example, i = 0 takes group[1], i =
        // 490 takes group[50] and i = 500 wraps round to group[1], so each tube gets two of the
        // 100 measurements.
        const auto& first = i % 10 == 0 ? planning.group[1 + (i / 10) % TubeCount] : nerves[i % nerves.size()];
        measurement->setPointObject(0, first);
        measurement->setPointObject(1, nerves[(i * 7) % nerves.size()]);
        index.add(measurement);
    }
    return planning;
}

// The same work without commands: find each group surface's measurements, take the group out and put it back.
void plainDeletion(Model::DocumentIndex& index, const Planning& planning)
{
    // Filled in full before anything is removed, since the scan walks the same index that remove
    // changes. It ends up with the 51 surfaces and the 100 measurements on tubes, none of them
    // twice, because a measurement's second point is on a nerve.
    std::vector<std::shared_ptr<Model::Item>> removed;
    for (const auto& surface : planning.group) {
        removed.push_back(surface);
        for (const auto& item : index) {
            // The exact class match is what makes the static_cast below valid.
            if (item->metaObject() != &Model::Dom::DistanceMeasurement3D::staticMetaObject)
                continue;
            const auto* measurement = static_cast<const Model::Dom::DistanceMeasurement3D*>(item.get());
            if (measurement->getPoint(0).object.lock() == surface || measurement->getPoint(1).object.lock() == surface)
                removed.push_back(item);
        }
    }
    for (const auto& item : removed)
        index.remove(item);
    // Goes backwards, so what was taken out last comes back first.
    for (auto it = removed.rbegin(); it != removed.rend(); ++it)
        index.add(*it);
    for (const auto& item : removed)
        index.remove(item);
    for (auto it = removed.rbegin(); it != removed.rend(); ++it)
        index.add(*it);
}

double seconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// Construction of the guide's deletion, then redo, undo, redo and undo, against the plain reference.
void GuideDeletion(benchmark::State& state)
{
    Model::ModelModule model;
    model.onStart([](bool) {});
    ActionsModule actions;
    actions.onStart([](bool) {});
    auto& document = *Core::ObjectsPool::getInstance().find<Model::Document>(true);
    auto& factory = *Core::ObjectsPool::getInstance().find<Actions::CommandFactory>(true);
    const Planning planning = buildPlanning(document);

    double commandTime = 0.0;
    double plainTime = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<Actions::Commands::DeleteCommand> command(
            factory.createCommand<Actions::Commands::DeleteCommand>(planning.guide, nullptr, true));
        command->redo();
        command->undo();
        command->redo();
        command->undo();
        const auto middle = std::chrono::steady_clock::now();
        plainDeletion(document.getIndex(), planning);
        const auto end = std::chrono::steady_clock::now();
        commandTime += seconds(middle - start);
        plainTime += seconds(end - middle);
        // Only the command's share counts as iteration time. The command is destroyed at the end
        // of the loop body, after the last clock reading, so its destruction is in neither figure.
        state.SetIterationTime(seconds(middle - start));
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["command_ms"] = commandTime / iterations * 1e3;
    state.counters["plain_ms"] = plainTime / iterations * 1e3;
    state.counters["ratio"] = plainTime > 0.0 ? commandTime / plainTime : 0.0;

    actions.onStop();
    model.onStop();
}

} // namespace

BENCHMARK(GuideDeletion)->UseManualTime()->Unit(benchmark::kMillisecond);
