/*
 * Keeps one project file in a temporary folder: the constructor creates it there, and open() runs
 * the internal opening step over it and hands back the filled context.
 */
#include "ProjectFixture.h"

#include "Loading/internal/ProjectOpening.h"

#include "Core/Progress.h"

namespace LoadingTest {

// m_writer's initializer uses m_folder, so the folder must stay declared before it.
ProjectFixture::ProjectFixture(const std::string& fileName)
    : m_folder("vek-loading"), m_fileName(fileName),
      m_writer(TestSupport::ProjectFileWriter::createFile(m_folder.file(fileName)))
{
}

QString ProjectFixture::path() const
{
    return QString::fromStdString(m_folder.file(m_fileName).string());
}

std::shared_ptr<Loading::Context> ProjectFixture::open() const
{
    auto context = std::make_shared<Loading::Context>();
    context->progress = std::make_shared<Core::Progress>(true);
    Loading::internal::Opening opening;
    Loading::internal::openProject(path(), *context, Loading::internal::OpeningOptions(), opening);
    return context;
}

} // namespace LoadingTest
