#pragma once

#include "ImplantCatalogExport.h"
#include "VekUtility/Optional.h"

#include <QObject>

#include <memory>

namespace Model {
class Document;
class Item;
} // namespace Model

namespace ImplantCatalog {
namespace Internal {

// Whether the surgical guide of the open planning was designed with safe sleeves only, kept in the planning's
// document cache under "GuideSafeCompatible" ("true" or "false") so that the answer outlives the guide, which an
// implant change deletes, and is saved with the planning. Each guide with tubes that enters the document's index
// writes the answer again; a guide without tubes writes nothing.
//
// Relies on the document keeping one index for every planning it opens. Threads: GUI thread; additions reported
// from other threads arrive queued.
class IMPLANTCATALOG_EXPORT VantorelGuideCache : public QObject
{
    Q_OBJECT

public:
    VantorelGuideCache(Model::Document* document, QObject* parent);
    ~VantorelGuideCache() override;

    // The recorded answer; absent when none is recorded. Any text but "true" reads as false.
    vek::optional<bool> isSafeCompatible() const;
    // True when the planning holds no guide but an answer is recorded.
    bool isRemoved() const;

public slots:
    void onItemAdded(std::shared_ptr<Model::Item> item);

private:
    Model::Document* m_document;
};

} // namespace Internal
} // namespace ImplantCatalog
