#pragma once

#include "CoreExport.h"

#include <QObject>
#include <QString>

#include <memory>

class QTranslator;

namespace Core {

// The user's interface language. A translation is the file name of a Qt translation (".qm") in the folder
// "translations" of the application directory, named after its locale ("de-de.qm"); the empty name is the built-in
// English. Qt's own catalogue of that language (the texts of its dialogs) is installed beside it from Qt's
// translations folder when there is one. The choice is kept in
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

    // Loads and installs the stored translation and Qt's catalogue of its language into the application, in place
    // of those installed before; the built-in language removes them. False when a stored translation cannot be
    // loaded; the built-in language stays then. A missing catalogue of Qt's is logged only.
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
    void installQtTranslation(const QString& fileName);

    std::unique_ptr<QTranslator> m_translator;
    std::unique_ptr<QTranslator> m_qtTranslator;
};

} // namespace Core
