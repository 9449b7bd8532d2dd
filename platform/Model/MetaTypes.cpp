/*
 * Makes Qt's meta-type system know the shared pointers and the matrix under their fully qualified
 * names, registering them once per process however many callers ask.
 */
#include "Model/MetaTypes.h"

#include "Model/Dom/Object.h"
#include "Model/Item.h"
#include "vek/math3d/Matrix.h"

#include <mutex>

namespace Model {

void registerMetaTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        qRegisterMetaType<std::shared_ptr<Model::Item>>("std::shared_ptr<Model::Item>");
        qRegisterMetaType<std::shared_ptr<Model::Dom::Object>>("std::shared_ptr<Model::Dom::Object>");
        qRegisterMetaType<vek::Matrix<double>>("vek::Matrix<double>");
    });
}

} // namespace Model
