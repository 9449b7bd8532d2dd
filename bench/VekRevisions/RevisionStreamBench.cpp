// Export and import of a 100-revision chain naming 1,000 fragments, in records per second.
#include "vek/revisions/FragmentBasedProjectRevisionStore.h"
#include "vek/revisions/MemoryFragmentStore.h"
#include "vek/revisions/NullRevisionId.h"
#include "vek/revisions/ProjectLog.h"
#include "vek/revisions/ProjectRevisionChain.h"
#include "vek/revisions/ProjectRevisionExporter.h"
#include "vek/revisions/ProjectRevisionImporter.h"

#include "VekUtility/NullOutputStream.h"

#include <benchmark/benchmark.h>

#include <sstream>

namespace {

// Times writing a chain of revisions to a stream and reading it back, with stores held in memory.
// One shared fixture bakes the fragments, commits the revisions and keeps the exported stream. The
// export benchmark walks that fixture's chain again from the null revision to the head, while the
// import benchmark feeds the kept stream to an importer over new stores. Both stop with an error
// on a non-zero result.
constexpr int RevisionCount = 100;
constexpr int FragmentsPerRevision = 10;
// One record per revision and one per fragment: 100 + 100 * 10 = 1100.
constexpr int RecordCount = RevisionCount + RevisionCount * FragmentsPerRevision;

struct Chain
{
    std::shared_ptr<vek::MemoryFragmentStore> fragments = vek::MemoryFragmentStore::Create();
    // Initialised from fragments, so it must stay declared after it.
    std::shared_ptr<vek::FragmentBasedProjectRevisionStore> revisions =
        vek::FragmentBasedProjectRevisionStore::Create(fragments);
    std::string stream;

    Chain()
    {
        vek::ProjectLog log = vek::ProjectLog::OpenOrCreate(revisions);
        // Kept across commits, so names accumulate: the first revision names 10 fragments, the
        // last 1000.
        vek::FragmentIndex index;
        for (int revision = 0; revision < RevisionCount; ++revision) {
            for (int fragment = 0; fragment < FragmentsPerRevision; ++fragment) {
                vek::FragmentBuilder builder = fragments->AddFragment("application/octet-stream");
                const std::string name = "Object" + std::to_string(revision * FragmentsPerRevision + fragment);
                // The filler is the same for all ten fragments of a revision; the name in front
                // makes each content different.
                builder.GetOutputStream() << name << std::string(2000, static_cast<char>(revision));
                index.SetNamedFragmentId(name, builder.Bake().GetId());
            }
            log.Commit(index);
        }
        stream = Export(log.GetHead());
    }

    std::string Export(const vek::ProjectRevision& i_head) const
    {
        vek::ProjectRevisionExporter exporter(fragments);
        exporter.AddRevisions(vek::ProjectRevisionChain(revisions->GetRevisionById(vek::NullRevisionId), i_head));
        std::ostringstream output;
        if (exporter.Export(output) != 0) {
            throw std::runtime_error("export failed");
        }
        return output.str();
    }
};

const Chain& SharedChain()
{
    // Built on the first call, which both benchmarks make before their timed loop, so the
    // fixture's cost stays out of the figures.
    static const Chain chain;
    return chain;
}

void ExportChain(benchmark::State& io_state)
{
    const Chain& chain = SharedChain();
    const vek::ProjectLog log = vek::ProjectLog::Open(chain.revisions);
    const vek::ProjectRevision empty = chain.revisions->GetRevisionById(vek::NullRevisionId);
    for (auto _ : io_state) {
        // Chains are walked each time, as a caller building a delta does; the bytes go nowhere.
        vek::ProjectRevisionExporter exporter(chain.fragments);
        exporter.AddRevisions(vek::ProjectRevisionChain(empty, log.GetHead()));
        vek::NullOutputStream output;
        if (exporter.Export(output) != 0) {
            io_state.SkipWithError("export failed");
            break;
        }
    }
    io_state.SetItemsProcessed(io_state.iterations() * RecordCount);
    io_state.SetBytesProcessed(static_cast<int64_t>(io_state.iterations() * chain.stream.size()));
}

void ImportChain(benchmark::State& io_state)
{
    const Chain& chain = SharedChain();
    for (auto _ : io_state) {
        // New stores in each iteration, so no import finds records left by the one before.
        // Creating them and copying the stream into the input are part of the timing.
        vek::ProjectRevisionImporter importer(
            vek::FragmentBasedProjectRevisionStore::Create(vek::MemoryFragmentStore::Create()));
        std::istringstream input(chain.stream);
        if (importer.Import(input) != 0) {
            io_state.SkipWithError("import failed");
            break;
        }
    }
    io_state.SetItemsProcessed(io_state.iterations() * RecordCount);
    io_state.SetBytesProcessed(static_cast<int64_t>(io_state.iterations() * chain.stream.size()));
}

} // namespace

BENCHMARK(ExportChain)->Unit(benchmark::kMillisecond);
BENCHMARK(ImportChain)->Unit(benchmark::kMillisecond);
