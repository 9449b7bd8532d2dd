/*
 * Compares modules by the text of their meta-object class names, so a subclass without Q_OBJECT
 * equals its base.
 */
#include "Core/Module.h"

#include <cstring>

namespace Core {

Module::Module(QObject* parent) : QObject(parent) {}

Module::~Module() = default;

bool Module::isEqual(const Module& other) const
{
    return std::strcmp(metaObject()->className(), other.metaObject()->className()) == 0;
}

} // namespace Core
