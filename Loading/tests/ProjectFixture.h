#pragma once

#include "Loading/Context.h"

#include "testsupport/ProjectFileWriter.h"
#include "testsupport/TempDir.h"

#include <QString>

#include <memory>
#include <string>

namespace LoadingTest {

// A project file in a fresh folder, written by the fixture writer and opened the way a load opens it.
class ProjectFixture
{
public:
    explicit ProjectFixture(const std::string& fileName = "planning.vantorel");

    TestSupport::ProjectFileWriter& writer() { return m_writer; }
    QString path() const;
    const TestSupport::TempDir& folder() const { return m_folder; }

    // Commits what was written as the head revision.
    void commit() { m_writer.commit(); }
    // A context over the committed file, with a progress object.
    std::shared_ptr<Loading::Context> open() const;

private:
    TestSupport::TempDir m_folder;
    std::string m_fileName;
    TestSupport::ProjectFileWriter m_writer;
};

} // namespace LoadingTest
