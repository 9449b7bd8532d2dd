#pragma once

#include "Saving/Writers/Writer.h"
#include "SavingExport.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace Model {
class Document;
class Item;
} // namespace Model

namespace Saving {
namespace Writers {

// The root of one save's writers. initialize() creates a writer for the planning and for every object of the
// document whose exact class has a writer (other objects keep their stored fragments); write() runs last and
// stores the compatibility information and the case, adding this program to the case's modification history
// when the last record there is not this program's.
//
// Threads: the saving thread; the children's write() runs on the save's worker thread.
class SAVING_EXPORT DocumentWriter : public Writer
{
public:
    static std::shared_ptr<DocumentWriter> create(Model::Document& document, const QString& targetPath,
                                                  std::shared_ptr<Context> context);

    // An empty target path is a broken invariant: the process aborts.
    DocumentWriter(Model::Document& document, const QString& targetPath, std::shared_ptr<Context> context);
    ~DocumentWriter() override;

    bool write() override;
    bool initialize() override;

private:
    using Factory = std::function<bool(const std::shared_ptr<Model::Item>&)>;

    template <class ObjectType, class WriterType> void registerWriterFactory();
    template <class ObjectType, class WriterType> bool createWriter(std::shared_ptr<ObjectType> object);

    Model::Document& m_savedDocument;
    QString m_targetPath;
    // By the class name of the object's meta-object: only the exact class matches.
    std::map<std::string, Factory> m_factories;
};

} // namespace Writers
} // namespace Saving
