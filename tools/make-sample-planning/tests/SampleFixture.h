#pragma once

#include "testsupport/TempDir.h"
#include "vek/revisions/FragmentIndex.h"
#include "vek/revisions/ProjectLog.h"

#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Model {
class Document;
class Item;
} // namespace Model

namespace SamplePlanningTest {

// The small sample that the build writes; tests work on copies.
std::string buildSamplePath();

// A copy of the build's small sample in a fresh folder.
class SampleCopy
{
public:
    SampleCopy();

    QString path() const { return QString::fromStdString(m_path); }
    const std::string& filePath() const { return m_path; }
    const TestSupport::TempDir& folder() const { return m_folder; }

private:
    TestSupport::TempDir m_folder;
    std::string m_path;
};

// The file's revision log, opened read-only with the project store key.
vek::ProjectLog openLog(const std::string& path);

// Loads the file into the document; the test fails when loading does.
void load(const QString& path, Model::Document& document);
// Saves the document into its own file with the application's saver; false when saving fails.
bool save(Model::Document& document);

std::map<std::string, std::shared_ptr<Model::Item>> itemsById(const Model::Document& document);

// Runs the sample tool with the arguments (each quoted for the shell); its exit code, and its standard output and
// error together in output.
int runTool(const std::vector<std::string>& arguments, std::string& output);
// Runs a shell command line; its exit code and output as above.
int runCommand(const std::string& command, std::string& output);

} // namespace SamplePlanningTest
