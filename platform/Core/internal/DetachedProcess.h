#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace Core::Internal {

// Starts the program detached from this process (its own session, never this process's child to reap), in the
// current folder, with the arguments and exactly the environment given. Of this process's descriptors the started
// program inherits the standard streams and i_inherited (when not -1) only, whoever opened the others; i_inherited
// stays closed on exec here, so that a program that another thread starts meanwhile does not get it. True when the
// program was executed.
bool spawnDetached(const QString& i_program, const QStringList& i_arguments, const QProcessEnvironment& i_environment,
                   int i_inherited);

} // namespace Core::Internal
