#pragma once

#include "Core/Module.h"
#include "ModelExport.h"

#include <QObject>

namespace Model {

// The module of the document model. Starting it publishes, in the objects pool under their class names, the
// document ("Model::Document"), the object index ("Model::ObjectIndex"), the selection and hovering services,
// the navigation service and the visibility service; stopping it takes them out again and destroys them. It
// starts before every module that looks them up.
//
// Threads: GUI thread only, like every module.
class MODEL_EXPORT ModelModule : public Core::Module
{
    Q_OBJECT

public:
    ModelModule();
    ~ModelModule() override;

    void onStart(Core::FinishedFunction finished) override;
    void onRestart(Core::FinishedFunction finished) override;
    void onStop() override;

private:
    QList<QObject*> m_published;
};

} // namespace Model
