// Time from the program's start to both panes of the default sample drawn, beside the start of the plainest Qt
// window program, in one run: the runs alternate, each with folders of its own, and the medians and their ratio are
// printed. The program runs from a copy of its folder whose optional "Debug" module is the start probe (a plug-in
// that watches the panes' paint events and afterwards reports the resident memory once the slice tasks have run).
#include "testsupport/SmokeRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const int kRunLimitMs = 240000;

long long nowNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The program's folder as installed, with the probe as its "Debug" module and the default sample beside it.
class ProgramCopy
{
public:
    static ProgramCopy& get()
    {
        static ProgramCopy copy;
        return copy;
    }

    QString program() const { return m_folder.filePath(QStringLiteral("EditorApp")); }

private:
    ProgramCopy()
    {
        const QFileInfo original(QStringLiteral(EDITORAPP_PROGRAM));
        const QDir bin = original.absoluteDir();
        if (!m_folder.isValid() || !QFile::copy(original.absoluteFilePath(), program()))
            throw std::runtime_error("cannot copy the program");
        for (const QFileInfo& entry : bin.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (entry.fileName() == QStringLiteral("EditorApp") ||
                entry.fileName() == QStringLiteral("SamplePlanning.vantorel"))
                continue;
            QFile::link(entry.absoluteFilePath(), m_folder.filePath(entry.fileName()));
        }
        QFile::remove(m_folder.filePath(QStringLiteral("libDebug.so")));
        // The build tree's paths are relative to its root, where the benchmark runs; a link needs a whole path.
        if (!QFile::link(QFileInfo(QStringLiteral(START_PROBE_PLUGIN)).absoluteFilePath(),
                         m_folder.filePath(QStringLiteral("libDebug.so"))))
            throw std::runtime_error("cannot place the start probe");
        QProcess tool;
        tool.start(QStringLiteral(SAMPLE_PLANNING_TOOL),
                   {QStringLiteral("--size"), QStringLiteral("default"), QStringLiteral("--force"),
                    m_folder.filePath(QStringLiteral("SamplePlanning.vantorel"))});
        if (!tool.waitForFinished(600000) || tool.exitCode() != 0)
            throw std::runtime_error("cannot write the default sample");
    }

    QTemporaryDir m_folder{QDir::tempPath() + QStringLiteral("/vek-start-XXXXXX")};
};

struct StartFigures
{
    double viewsMs = 0.0;
    double settledMs = 0.0;
    double residentMiB = 0.0;
};

// One start with fresh folders: the probe's figures, relative to the moment before the process was started.
StartFigures startOnce(const QString& program, const QStringList& arguments)
{
    TestSupport::SmokeRun run(kRunLimitMs);
    const QString output = run.getWorkFolder() + QStringLiteral("/probe.txt");
    run.setEnvironment(QStringLiteral("VEK_START_PROBE_OUTPUT"), output);
    // The program runs in a work folder of its own.
    run.setEnvironment(QStringLiteral("LD_LIBRARY_PATH"), QDir(QStringLiteral(LIBRARY_DIRECTORY)).absolutePath());
    const long long start = nowNanoseconds();
    if (!run.start(program, arguments))
        throw std::runtime_error("cannot start " + program.toStdString());
    const TestSupport::SmokeRunExit exit = run.waitForExit();
    QFile file(output);
    if (exit.killed || !file.open(QIODevice::ReadOnly))
        throw std::runtime_error("no figures from " + program.toStdString() + ": " + run.getOutput().toStdString());
    StartFigures figures;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() >= 2 && words[0] == "views")
            figures.viewsMs = (words[1].toLongLong() - start) / 1e6;
        if (words.size() >= 4 && words[0] == "settled") {
            figures.settledMs = (words[1].toLongLong() - start) / 1e6;
            figures.residentMiB = words[3].toDouble() / 1024.0;
        }
    }
    if (figures.viewsMs <= 0.0)
        throw std::runtime_error("the probe saw no drawn views of " + program.toStdString());
    return figures;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

void StartToViewsBesidePlainWindow(benchmark::State& state)
{
    const int rounds = static_cast<int>(state.range(0));
    std::vector<double> plain, views, settled, resident;
    try {
        ProgramCopy& copy = ProgramCopy::get();
        for (auto _ : state) {
            for (int round = 0; round < rounds; ++round) {
                plain.push_back(startOnce(QStringLiteral(PLAIN_WINDOW_PROGRAM), {}).viewsMs);
                const StartFigures program = startOnce(copy.program(), {});
                views.push_back(program.viewsMs);
                settled.push_back(program.settledMs);
                resident.push_back(program.residentMiB);
            }
            state.SetIterationTime(median(views) / 1e3);
        }
    } catch (const std::exception& error) {
        state.SkipWithError(error.what());
        return;
    }
    state.counters["plain_window_ms"] = median(plain);
    state.counters["views_drawn_ms"] = median(views);
    state.counters["ratio"] = median(views) / median(plain);
    state.counters["tasks_done_ms"] = median(settled);
    state.counters["resident_MiB"] = median(resident);
}

BENCHMARK(StartToViewsBesidePlainWindow)->Arg(3)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
