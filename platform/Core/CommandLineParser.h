#pragma once

#include "Core/CommandLineOptionDescriptor.h"
#include "CoreExport.h"

#include <QObject>
#include <QStringList>

#include <memory>
#include <utility>

namespace Core {

class Initializer;

// What the parser found of one option. Positions count tokens from the start of the argument list; [first, end)
// is the option token with its value token. When an option is given several times, the last one counts.
struct CommandLineOption
{
    bool given = false;
    int first = -1;
    int end = -1;
    QString value;
};

// Reads options from an argument list. Tokens are read from left to right; a token that names a declared option
// (registered: its library's module object exists) or the option asked about is that option, and an option that
// takes a value consumes the next token. Other tokens are skipped. Nothing of the arguments is ever logged: they
// may hold a password. A line that must show an argument list shows it through maskSecrets.
//
// The flavour loader keeps one parser over the arguments of the current flavour in the objects pool, as
// "Core::CommandLineParser".
//
// Threads: a parser belongs to one thread; declareOption may be called from any thread (static initialisation).
class CORE_EXPORT CommandLineParser : public QObject
{
    Q_OBJECT

public:
    // With withoutProgramPath false the first token is the program path and is not read.
    CommandLineParser(const QStringList& arguments, bool withoutProgramPath, QObject* parent = nullptr);
    ~CommandLineParser() override;

    // Declares an option on a library's initializer: it is registered while the initializer is initialized.
    // value is (value name, default value); takesValue tells whether the option has a value token.
    static std::shared_ptr<const CommandLineOptionDescriptor>
    declareOption(Initializer& initializer, const QStringList& names, const std::pair<QString, QString>& value,
                  const QStringList& description, bool takesValue);

    // Marks the option's value as secret for the rest of the process, whether or not the option is registered.
    // Returns true, so that a library can declare it beside the option at static initialisation.
    static bool declareSecret(const std::shared_ptr<const CommandLineOptionDescriptor>& descriptor);
    // The dashed names of the secret options.
    static QStringList getSecretNames();
    // The arguments with every token that follows a secret option's name replaced by the mask, wherever that name
    // stands, and the part after "=" of a "--name=value" token, which the parser does not read but a list that is
    // printed or forwarded may hold, and the token after an empty "--name=" too. Everything else is kept as it is.
    // This is the one rule of which tokens are secret. This hides more than the parser's values of
    // secret options: which token the parser reads as the value depends on the options registered when it reads
    // ("-u -p -p x" is user "-p" and password "x" with the user-name option registered, password "-p" without),
    // and a token typed after a secret option's name was meant as a secret either way.
    static QStringList maskSecrets(const QStringList& arguments, const QString& mask = QStringLiteral("***"));

    void setArguments(const QStringList& arguments, bool withoutProgramPath);
    const QStringList& getArguments() const { return m_arguments; }

    CommandLineOption getOption(const std::shared_ptr<const CommandLineOptionDescriptor>& descriptor) const;
    // The position of the last token when it names a known option (registered or secret) that takes a value but
    // has no value token, so that a token appended to the list would become its value; -1 otherwise.
    int findTrailingOptionWithoutValue() const;

private:
    QStringList m_arguments;
    bool m_withoutProgramPath;
};

} // namespace Core
