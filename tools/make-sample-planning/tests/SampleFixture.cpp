/*
 * Helpers that let tests work on a private copy of a ready-made sample, open it as a project log
 * or as a document, and run command-line programs. A typical path copies the sample, loads it,
 * saves it and compares the items by id or the revisions in the log.
 */
#include "SampleFixture.h"

#include "Core/Progress.h"
#include "Loading/Loading.h"
#include "Model/Document.h"
#include "ProjectSchema/ProjectSchemaEncryptionKey.h"
#include "Saving/Saver.h"
#include "vek/revisions/FragmentBasedProjectRevisionStore.h"
#include "vek/revisions/SQLite3FragmentStore.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

namespace SamplePlanningTest {

std::string buildSamplePath()
{
    return SAMPLE_PLANNING_SMALL;
}

// The copy lets a test change the file without affecting the sample other tests read. copy_file
// throws if the source is missing, which fails the test during construction.
SampleCopy::SampleCopy() : m_folder("sample-planning"), m_path(m_folder.file("planning.vantorel").string())
{
    std::filesystem::copy_file(buildSamplePath(), m_path);
}

vek::ProjectLog openLog(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string() + "/";
    auto store = std::make_shared<vek::SQLite3FragmentStore>(path, folder, vantorel::GetProjectSchemaEncryptionKey(),
                                                             vek::SQLite3FragmentStore::OpenMode::OpenExisting);
    return vek::ProjectLog::Open(vek::FragmentBasedProjectRevisionStore::Create(store));
}

void load(const QString& path, Model::Document& document)
{
    auto progress = std::make_shared<Core::Progress>(true);
    // A fatal assertion returns from this function alone, so a caller that depends on the document
    // has to check for the failure itself.
    ASSERT_TRUE(Loading::load(path, document, progress)) << "error code " << progress->getErrorCode();
    ASSERT_TRUE(document.isOpened());
}

bool save(Model::Document& document)
{
    Saving::Saver saver;
    return saver.save(document.getPath(), document, std::make_shared<Core::Progress>(false));
}

std::map<std::string, std::shared_ptr<Model::Item>> itemsById(const Model::Document& document)
{
    std::map<std::string, std::shared_ptr<Model::Item>> items;
    // If two items had the same id, the later one would replace the earlier, and the map would be
    // smaller than the index.
    for (const std::shared_ptr<Model::Item>& item : document.getIndex())
        items[item->getId().GetValue()] = item;
    return items;
}

int runCommand(const std::string& command, std::string& output)
{
    output.clear();
    // The shell merges stderr into stdout, so error messages reach output too.
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    const int status = ::pclose(pipe);
    // The status is that of the shell popen started. A result of -1 means it did not exit normally
    // or could not be started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int runTool(const std::vector<std::string>& arguments, std::string& output)
{
    // Single quotes keep spaces and $ from being interpreted by the shell; the arguments
    // themselves must not contain one.
    std::string command = "'" + std::string(SAMPLE_PLANNING_TOOL) + "'";
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    return runCommand(command, output);
}

} // namespace SamplePlanningTest
