/*
 * Follows a declared dialog template through its module's life: declareMessageDialog ties the
 * template to the initializer of DeclaringModule, whose constructor brings it into the registry
 * and whose destructor takes it out. The declared object can be shown without being registered.
 * Both tests share that one global template and the registry, so each must leave them as it found
 * them.
 */
#include "Core/Module.h"
#include "UiCommons/MessageDialogTemplate.h"
#include "testsupport/ModalDialogDriver.h"

#include <gtest/gtest.h>

namespace {

// A module as the system's modules are: its initializer is initialised by its constructor and uninitialised by
// its destructor.
class DeclaringModule : public Core::Module
{
public:
    DeclaringModule() { Core::getInitializer<DeclaringModule>().initialize(true); }
    ~DeclaringModule() override { Core::getInitializer<DeclaringModule>().uninitialize(); }

    void onStart(Core::FinishedFunction finished) override { finished(true); }
    void onRestart(Core::FinishedFunction finished) override { finished(true); }
    void onStop() override {}
};

// Built during static initialization, before a DeclaringModule exists, so nothing is registered
// yet.
UiCommons::MessageDialogTemplate Declared = UiCommons::declareMessageDialog(
    Core::getInitializer<DeclaringModule>(), {QStringLiteral("TE-1"),
                                              QMessageBox::Warning,
                                              QStringLiteral("Test"),
                                              QStringLiteral("Declared text"),
                                              {{{QStringLiteral("Close"), QMessageBox::RejectRole, true, true, {}}}},
                                              nullptr,
                                              {},
                                              {}});

bool isRegistered(const QString& id)
{
    return UiCommons::MessageDialogTemplate::getRegisteredTemplates().contains(id);
}

} // namespace

TEST(DeclareMessageDialog, RegistersWhileTheModuleObjectLives)
{
    EXPECT_FALSE(isRegistered(QStringLiteral("TE-1"))) << "declaring alone registers nothing";
    {
        // The driver has to exist before exec, which blocks in its modal loop until the button is
        // clicked.
        TestSupport::ModalDialogDriver driver(TestSupport::ModalDialogDriver::clickButton(QStringLiteral("Close")));
        EXPECT_EQ(Declared.exec(nullptr), QMessageBox::RejectRole) << "the declared template can be shown at once";
    }

    {
        DeclaringModule module;
        ASSERT_TRUE(isRegistered(QStringLiteral("TE-1")));
        EXPECT_EQ(UiCommons::MessageDialogTemplate::getRegisteredTemplates().value(QStringLiteral("TE-1")).text,
                  QStringLiteral("Declared text"));
    }
    EXPECT_FALSE(isRegistered(QStringLiteral("TE-1")));
}

TEST(DeclareMessageDialog, RegisteredCopyIsTakenAtDeclarationAndItsIdRemovedEvenWhenReplaced)
{
    const QString declaredText = Declared.text;
    // The registered text below is still the declared one, so the registry holds a copy and not a
    // reference to this global.
    Declared.text = QStringLiteral("changed afterwards");
    {
        DeclaringModule module;
        EXPECT_EQ(UiCommons::MessageDialogTemplate::getRegisteredTemplates().value(QStringLiteral("TE-1")).text,
                  declaredText);

        UiCommons::MessageDialogTemplate replacement;
        replacement.id = QStringLiteral("TE-1");
        replacement.text = QStringLiteral("replacement");
        // Takes the place of the declared entry under the same id; the module's destructor still
        // removes it, as removal goes by id.
        UiCommons::MessageDialogTemplate::registerTemplate(replacement);
    }
    EXPECT_FALSE(isRegistered(QStringLiteral("TE-1")));
    // Puts the shared global back for tests that run later.
    Declared.text = declaredText;
}
