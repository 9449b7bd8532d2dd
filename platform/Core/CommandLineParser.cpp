/*
 * Finds options in an argument list and masks secret values in lists meant for display. Two
 * process-wide tables, each under its own mutex, hold the registered options, which initializer
 * callbacks add and remove, and the secret ones, which are not removed. getOption and
 * findTrailingOptionWithoutValue copy what they need and share walkOptions, so they agree on how
 * values are consumed. maskSecrets does not use that walk; it matches names token by token.
 */
#include "Core/CommandLineParser.h"

#include "Core/Initializer.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace Core {

namespace {

struct Registry
{
    std::mutex mutex;
    std::vector<std::shared_ptr<const CommandLineOptionDescriptor>> options;
};

Registry& registry()
{
    // Never destroyed: libraries unregister their options during static destruction.
    static Registry* const instance = new Registry;
    return *instance;
}

// Masking needs just the names; findTrailingOptionWithoutValue needs the descriptors, to know
// whether an option takes a value.
struct Secrets
{
    std::mutex mutex;
    QStringList names; // dashed, as the descriptors keep them
    std::vector<std::shared_ptr<const CommandLineOptionDescriptor>> options;
};

Secrets& secrets()
{
    // Never destroyed, like the registry: a list may be masked during static destruction.
    static Secrets* const instance = new Secrets;
    return *instance;
}

// Returns a copy so that callers walk it without the lock; its shared pointers keep a descriptor
// alive if its library unregisters it meanwhile.
std::vector<std::shared_ptr<const CommandLineOptionDescriptor>> registeredOptions()
{
    std::lock_guard<std::mutex> lock(registry().mutex);
    return registry().options;
}

// "o" becomes "-o", "order" becomes "--order", and "-order" stays as it is. An empty name would
// become "--", so the descriptor's constructor drops those first.
QString dashed(const QString& name)
{
    if (name.startsWith('-'))
        return name;
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

std::vector<std::shared_ptr<const CommandLineOptionDescriptor>> secretOptions()
{
    std::lock_guard<std::mutex> lock(secrets().mutex);
    return secrets().options;
}

// The option a token names among the known ones, or null.
const CommandLineOptionDescriptor*
optionNamed(const QString& token, const std::vector<std::shared_ptr<const CommandLineOptionDescriptor>>& known)
{
    // The first match wins, so the order of the list decides between options that share a name.
    // The pointer is borrowed from the list.
    for (const auto& option : known)
        if (option->hasName(token))
            return option.get();
    return nullptr;
}

// The parser's one reading of a list: from the start position, each token that names a known option is that option
// and, when the option takes a value, the next token is its value whatever it is. Calls
// visit(position, option, hasValueToken) for each option token.
template <class Visit>
void walkOptions(const QStringList& arguments, int start,
                 const std::vector<std::shared_ptr<const CommandLineOptionDescriptor>>& known, Visit visit)
{
    for (int index = start; index < arguments.size(); ++index) {
        const CommandLineOptionDescriptor* option = optionNamed(arguments[index], known);
        if (!option)
            continue;
        const bool hasValueToken = option->takesValue() && index + 1 < arguments.size();
        visit(index, *option, hasValueToken);
        // Steps over the value so that it is not read as an option. With "-o" taking a value, "-o
        // -o x" is one visit at 0 with the second "-o" as value, and "x" is skipped.
        if (hasValueToken)
            ++index;
    }
}

} // namespace

CommandLineOptionDescriptor::CommandLineOptionDescriptor(const QStringList& names,
                                                         const std::pair<QString, QString>& value,
                                                         const QStringList& description, bool takesValue)
    : m_valueName(value.first), m_defaultValue(value.second), m_description(description), m_takesValue(takesValue)
{
    for (const QString& name : names)
        if (!name.isEmpty())
            m_names.append(dashed(name));
}

CommandLineParser::CommandLineParser(const QStringList& arguments, bool withoutProgramPath, QObject* parent)
    : QObject(parent), m_arguments(arguments), m_withoutProgramPath(withoutProgramPath)
{
}

CommandLineParser::~CommandLineParser() = default;

std::shared_ptr<const CommandLineOptionDescriptor>
CommandLineParser::declareOption(Initializer& initializer, const QStringList& names,
                                 const std::pair<QString, QString>& value, const QStringList& description,
                                 bool takesValue)
{
    auto descriptor = std::make_shared<const CommandLineOptionDescriptor>(names, value, description, takesValue);
    // The callbacks do not keep the option alive; until registration the returned pointer does. If
    // the caller drops it before then, the first callback returns false and nothing is registered.
    std::weak_ptr<const CommandLineOptionDescriptor> weak = descriptor;
    initializer.add(
        [weak] {
            auto option = weak.lock();
            if (!option)
                return false;
            std::lock_guard<std::mutex> lock(registry().mutex);
            registry().options.push_back(option);
            return true;
        },
        [weak] {
            // While the option is registered, the registry's own reference keeps it alive, so the
            // lock succeeds. Entries are compared by pointer, so a separate option with the same
            // names stays.
            auto option = weak.lock();
            std::lock_guard<std::mutex> lock(registry().mutex);
            auto& options = registry().options;
            options.erase(std::remove_if(options.begin(), options.end(),
                                         [&option](const auto& entry) { return !option || entry == option; }),
                          options.end());
        });
    return descriptor;
}

bool CommandLineParser::declareSecret(const std::shared_ptr<const CommandLineOptionDescriptor>& descriptor)
{
    if (!descriptor)
        return true;
    std::lock_guard<std::mutex> lock(secrets().mutex);
    for (const QString& name : descriptor->getNames())
        if (!secrets().names.contains(name))
            secrets().names.append(name);
    secrets().options.push_back(descriptor);
    return true;
}

QStringList CommandLineParser::getSecretNames()
{
    std::lock_guard<std::mutex> lock(secrets().mutex);
    return secrets().names;
}

QStringList CommandLineParser::maskSecrets(const QStringList& arguments, const QString& mask)
{
    const QStringList names = getSecretNames();
    QStringList masked = arguments;
    // Tests the original tokens and writes to the copy, so a token already masked still counts as
    // a name: with "-p" secret, "-p -p x" becomes "-p *** ***".
    for (int index = 0; index < arguments.size(); ++index) {
        const QString& token = arguments[index];
        if (names.contains(token)) {
            // No skip past the value: a name read as another option's value still protects the token after it.
            if (index + 1 < masked.size())
                masked[index + 1] = mask;
            continue;
        }
        const int equals = token.indexOf(QLatin1Char('='));
        // Skips tokens without "=" or with nothing before it. The first "=" splits, so
        // "--password=a=b" becomes "--password=***".
        if (equals <= 0 || !names.contains(token.left(equals)))
            continue;
        // After a secret name this token is already masked whole, and rewriting it would bring its
        // own name back.
        if (index == 0 || !names.contains(arguments[index - 1]))
            masked[index] = token.left(equals + 1) + mask;
        // "--password= secret": the value was meant to follow the "=".
        if (equals == token.size() - 1 && index + 1 < masked.size())
            masked[index + 1] = mask;
    }
    return masked;
}

void CommandLineParser::setArguments(const QStringList& arguments, bool withoutProgramPath)
{
    m_arguments = arguments;
    m_withoutProgramPath = withoutProgramPath;
}

CommandLineOption
CommandLineParser::getOption(const std::shared_ptr<const CommandLineOptionDescriptor>& descriptor) const
{
    CommandLineOption result;
    if (!descriptor)
        return result;
    result.value = descriptor->getDefaultValue();

    auto known = registeredOptions();
    // Added so that an option can be asked about before it is registered. Being last, it loses to
    // a registered option with the same name.
    known.push_back(descriptor);
    walkOptions(m_arguments, m_withoutProgramPath ? 0 : 1, known,
                [&](int index, const CommandLineOptionDescriptor& option, bool hasValueToken) {
                    // The walk may therefore report a registered twin instead of the descriptor
                    // asked about; an equal list of names counts as the same option.
                    if (&option != descriptor.get() && option.getNames() != descriptor->getNames())
                        return;
                    // Each later occurrence overwrites the earlier one: "prog -o a -o b" gives
                    // first 3, end 5 and value "b". With "prog -o a -o" the end is 4 and the value
                    // is the default, not "a".
                    result.given = true;
                    result.first = index;
                    result.end = index + (hasValueToken ? 2 : 1);
                    result.value = hasValueToken ? m_arguments[index + 1] : descriptor->getDefaultValue();
                });
    return result;
}

int CommandLineParser::findTrailingOptionWithoutValue() const
{
    auto known = registeredOptions();
    // Included so that a secret option at the end is noticed even while its library has not
    // registered it.
    const auto secret = secretOptions();
    known.insert(known.end(), secret.begin(), secret.end());
    int found = -1;
    walkOptions(m_arguments, m_withoutProgramPath ? 0 : 1, known,
                [&](int index, const CommandLineOptionDescriptor& option, bool hasValueToken) {
                    // True just for the last token. In "prog -o -p", with both taking values, "-p"
                    // is consumed as the value of "-o" and the result is -1.
                    if (option.takesValue() && !hasValueToken)
                        found = index;
                });
    return found;
}

} // namespace Core
