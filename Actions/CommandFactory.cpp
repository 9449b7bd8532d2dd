/*
 * Keeps one creator per pair of command kind and model class, and serves the header's templates,
 * which cast the stored creator back to its command type. That cast holds because the kind is part
 * of the key and each kind is stored with its own creator type.
 */
#include "Actions/CommandFactory.h"

#include "Logger/Log.h"

#include <cstdint>

namespace Actions {

bool CommandFactory::KeyLess::operator()(const Key& left, const Key& right) const
{
    if (left.first != right.first)
        return left.first < right.first;
    // Compared as integers, since < on pointers into unrelated objects has no specified order. Two
    // equal names at different addresses are different keys.
    return reinterpret_cast<std::uintptr_t>(left.second) < reinterpret_cast<std::uintptr_t>(right.second);
}

CommandFactory::CommandFactory(QObject* parent) : QObject(parent) {}

CommandFactory::~CommandFactory() = default;

bool CommandFactory::store(const QString& kind, const char* className, std::unique_ptr<Factory> factory)
{
    LOGGER_INFO("CommandFactory", "registering command \"" << kind << "\" for objects \"" << className << "\"");
    const Key key(kind, className);
    // Registering the same pair again destroys the earlier creator, so a pointer returned by
    // find() must not be kept across a registration.
    m_factories[key] = std::move(factory);
    return m_factories.count(key) != 0;
}

const CommandFactory::Factory* CommandFactory::find(const QString& kind, const char* className) const
{
    const auto found = m_factories.find(Key(kind, className));
    return found == m_factories.end() ? nullptr : found->second.get();
}

void CommandFactory::warnEmptyFunction(const QString& kind)
{
    LOGGER_WARN("CommandFactory", "cannot register command \"" << kind << "\" without function!");
}

void CommandFactory::warnNullObject(const QString& kind)
{
    LOGGER_WARN("CommandFactory", "cannot create command \"" << kind << "\" for null object!");
}

void CommandFactory::abortMissingFactory(const QString& kind, const char* className)
{
    LOGGER_FATAL_ABORT("CommandFactory", "cannot find factory for command \"" << kind << "\" and object \""
                                                                              << (className ? className : "") << "\"");
}

} // namespace Actions
