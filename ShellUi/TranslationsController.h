#pragma once

#include "ShellUiExport.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace Core {
class Translations;
}

namespace ShellUi {

class TranslationsMenu;

// Fills the language menu with the six languages, marks the one in effect and applies a new choice only after
// the user agreed to restart (TM-1); a choice the translation service refuses is reported (TE-1). Either way
// back, the menu returns to the language in effect. The restart itself follows the service's change signal.
// Owns the menu. Threads: GUI thread.
class SHELLUI_EXPORT TranslationsController : public QObject
{
    Q_OBJECT

public:
    struct TranslationInfo
    {
        QString name;
        // Empty for the built-in language.
        QString fileName;
    };

    // A null menu is a broken invariant: fatal log and abort.
    explicit TranslationsController(TranslationsMenu* menu, QObject* parent = nullptr);
    ~TranslationsController() override;

    void onTranslationChanged(const TranslationInfo& info);

private:
    QPointer<TranslationsMenu> m_menu;
    Core::Translations& m_translations;
};

} // namespace ShellUi
