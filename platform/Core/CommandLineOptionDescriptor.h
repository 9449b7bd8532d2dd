#pragma once

#include "CoreExport.h"

#include <QString>
#include <QStringList>

#include <utility>

namespace Core {

// One command-line option, as declared with CommandLineParser::declareOption. The names are kept in the form
// the parser recognises: a one-letter name with one dash ("-o"), a longer one with two ("--order"); the first
// name is the token to use when building an argument list.
class CORE_EXPORT CommandLineOptionDescriptor
{
public:
    // Names may be given with or without their dashes.
    CommandLineOptionDescriptor(const QStringList& names, const std::pair<QString, QString>& value,
                                const QStringList& description, bool takesValue);

    const QStringList& getNames() const { return m_names; }
    bool hasName(const QString& token) const { return m_names.contains(token); }
    const QString& getValueName() const { return m_valueName; }
    // The value reported when the option is absent or its value token is missing.
    const QString& getDefaultValue() const { return m_defaultValue; }
    const QStringList& getDescription() const { return m_description; }
    // An option that takes a value takes the next token, whatever it is.
    bool takesValue() const { return m_takesValue; }

private:
    QStringList m_names;
    QString m_valueName;
    QString m_defaultValue;
    QStringList m_description;
    bool m_takesValue;
};

} // namespace Core
