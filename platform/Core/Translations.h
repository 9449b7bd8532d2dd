#pragma once

#include "CoreExport.h"

#include <QObject>
#include <QString>

#include <memory>

class QTranslator;

namespace Core {

// The user's interface language. A translation is the file name of a Qt translation (".qm") in the folder
// "translations" of the application directory; the empty name is the built-in English. The choice is kept in
// the settings store (group "Core", key "Translation") and takes effect at the next install(), that is at the
// next start of the program: texts are translated when the libraries load.
//
// getInstance() returns a reference; the instance is published in the objects pool as "Core::Translations".
// Threads: GUI thread only.
class CORE_EXPORT Translations : public QObject
{
    Q_OBJECT

public:
    static Translations& getInstance();
    ~Translations() override;

    // Loads and installs the stored translation into the application. False when a stored translation cannot
    // be loaded; the built-in language stays then.
    bool install();

    QString getTranslation() const;
    // Stores the choice. False, and nothing stored, when the name is not a plain ".qm" file name of the
    // translations folder or the file does not load. Emits translationChanged with the name when it changed.
    bool setTranslation(const QString& fileName);
    // Chooses the translation named after the system's locale ("de-de.qm" for German in Germany) when it is
    // usable, the built-in language otherwise.
    void setAutoDetectedTranslation();

    QString getTranslationsDirectoryPath() const;

signals:
    void translationChanged(const QString& fileName);

private:
    Translations();

    bool isUsable(const QString& fileName) const;

    std::unique_ptr<QTranslator> m_translator;
};

} // namespace Core
