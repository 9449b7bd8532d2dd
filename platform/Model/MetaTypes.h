#pragma once

#include "ModelExport.h"
#include "vek/math3d/Matrix.h"

#include <QMetaType>

#include <memory>

namespace Model {
class Item;
namespace Dom {
class Object;
}

// Registers the types that the model's signals carry, so that they also reach receivers on other threads
// (loading adds objects from its pool threads). Called by the document and the model module; safe to call
// again from any thread.
MODEL_EXPORT void registerMetaTypes();

} // namespace Model

Q_DECLARE_METATYPE(std::shared_ptr<Model::Item>)
Q_DECLARE_METATYPE(std::shared_ptr<Model::Dom::Object>)
Q_DECLARE_METATYPE(vek::Matrix<double>)
