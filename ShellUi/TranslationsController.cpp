/*
 * Connects the language menu with the translation service. A triggered entry passes through a
 * restart question and then the service's setTranslation; a no or a refusal puts the previous
 * entry back in the menu. In the other direction, the service's change signal passes its name on
 * to the menu. The menu is held through a guarded pointer, since its parent widget may delete it
 * first, hence the tests before its later uses.
 */
#include "ShellUi/TranslationsController.h"

#include "ShellUi/ShellUiModule.h"
#include "ShellUi/TranslationsMenu.h"

#include "UiCommons/MessageDialogTemplate.h"

#include "Core/Initializer.h"
#include "Core/Translations.h"
#include "Logger/Log.h"

#include <vector>

namespace {

const char* const translations_controller_class_name = "TranslationsController";

// The French name is split into two literals because a hex escape takes in every hex digit that
// follows: joined, \xa7 and the "a" of "ais" would be read as \xa7a. The Spanish name needs no
// split, as "o" is not a hex digit.
const std::vector<ShellUi::TranslationsController::TranslationInfo> translations_info = {
    {QStringLiteral("English (English)"), QString()},
    {QString::fromUtf8("Fran\xc3\xa7"
                       "ais (French)"),
     QStringLiteral("fr-fr.qm")},
    {QStringLiteral("Deutsch (German)"), QStringLiteral("de-de.qm")},
    {QStringLiteral("Italiano (Italian)"), QStringLiteral("it-it.qm")},
    {QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e (Japanese)"), QStringLiteral("ja-jp.qm")},
    {QString::fromUtf8("Espa\xc3\xb1ol (Spanish)"), QStringLiteral("es-es.qm")},
};

// A caller may list fewer than four buttons; the remaining array elements are then
// value-initialised.
UiCommons::MessageDialogTemplate translationMessage(const char* id, QMessageBox::Icon icon, const QString& text,
                                                    std::array<UiCommons::MessageDialogButtonTemplate, 4> buttons)
{
    UiCommons::MessageDialogTemplate dialogTemplate;
    dialogTemplate.id = QString::fromLatin1(id);
    dialogTemplate.icon = icon;
    dialogTemplate.text = text;
    dialogTemplate.buttons = std::move(buttons);
    return UiCommons::declareMessageDialog(Core::getInitializer<ShellUiModule>(), std::move(dialogTemplate));
}

const UiCommons::MessageDialogTemplate translation_restart_request_dialog_template = translationMessage(
    "TM-1", QMessageBox::Question,
    QObject::tr("You need to restart VANTOREL Editor before the language change will take effect.\n\nDo you want to "
                "restart now?"),
    {UiCommons::MessageDialogButtonTemplate{QObject::tr("Restart Now"), QMessageBox::AcceptRole, true, false, {}},
     UiCommons::MessageDialogButtonTemplate{QObject::tr("Cancel"), QMessageBox::RejectRole, false, true, {}}});

const UiCommons::MessageDialogTemplate translation_error_dialog_template = translationMessage(
    "TE-1", QMessageBox::Critical,
    QObject::tr("An Error has occurred during translation change.<br><br>Please <a "
                "href='%1'>contact&nbsp;our&nbsp;support&nbsp;team</a>.")
        .arg(QStringLiteral("{-SUPPORTURL-}")),
    {UiCommons::MessageDialogButtonTemplate{QObject::tr("Ok"), QMessageBox::AcceptRole, true, false, {}}});

} // namespace

namespace ShellUi {

TranslationsController::TranslationsController(TranslationsMenu* menu, QObject* parent)
    : QObject(parent), m_menu(menu), m_translations(Core::Translations::getInstance())
{
    if (!menu)
        LOGGER_FATAL_ABORT(translations_controller_class_name, "menu cannot be nullptr!");
    const QString current = m_translations.getTranslation();
    for (const TranslationInfo& info : translations_info) {
        // The entry in effect is found by file name: with "de-de.qm" current, only the German
        // entry starts checked.
        QAction* entry = menu->addTranslation(info.name, current == info.fileName);
        // info is captured by copy, so each entry's handler carries its own name and file name.
        connect(entry, &QAction::triggered, this, [this, info] { onTranslationChanged(info); });
    }
    connect(&m_translations, &Core::Translations::translationChanged, this, [this](const QString& name) {
        if (m_menu)
            m_menu->selectTranslation(name);
    });
}

TranslationsController::~TranslationsController()
{
    // Null when the parent widget has already deleted the menu; delete then does nothing.
    delete m_menu.data();
}

void TranslationsController::onTranslationChanged(const TranslationInfo& info)
{
    // Choosing the entry already checked still emits triggered, so it arrives here and ends
    // without a question.
    if (info.fileName == m_translations.getTranslation())
        return;
    // Asked before the service is touched, so a no leaves nothing to undo but the menu's check
    // mark.
    if (translation_restart_request_dialog_template.exec() != QMessageBox::AcceptRole) {
        if (m_menu)
            m_menu->cancelSelection();
        return;
    }
    if (m_translations.setTranslation(info.fileName))
        return;
    LOGGER_WARN(translations_controller_class_name, "translation change refused: " << info.fileName);
    translation_error_dialog_template.exec();
    if (m_menu)
        m_menu->cancelSelection();
}

} // namespace ShellUi
