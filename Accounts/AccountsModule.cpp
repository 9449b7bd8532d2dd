/*
 * Ties the sign-in controllers to the life of the module. onStart puts both into the shared
 * objects pool and connects to the flavour loader; onStop disconnects and takes them out. Each
 * loadingCompleted signal goes through onFlavourLoadingCompleted to signInFromCommandLine, which
 * reads the two options declared at the top and hands them to the authorization controller in the
 * pool. onRestart uses that controller too, so onStart has to come first.
 */
#include "Accounts/AccountsModule.h"

#include "Accounts/AuthenticationController.h"
#include "Accounts/AuthorizationController.h"
#include "Accounts/Settings.h"

#include "Core/CommandLineParser.h"
#include "Core/FlavourLoader.h"
#include "Core/Initializer.h"
#include "Core/ObjectsPool.h"
#include "Logger/Log.h"
#include "Network/Configuration.h"

#include <QNetworkAccessManager>

#include <exception>

namespace Accounts {

const std::shared_ptr<const Core::CommandLineOptionDescriptor> username_option_descriptor =
    Core::CommandLineParser::declareOption(Core::getInitializer<AccountsModule>(), {"u", "username"}, {"USERNAME", ""},
                                           {"Set user name.", "Format: --username <USERNAME>"}, true);

const std::shared_ptr<const Core::CommandLineOptionDescriptor> password_option_descriptor =
    Core::CommandLineParser::declareOption(Core::getInitializer<AccountsModule>(), {"p", "password"}, {"PASSWORD", ""},
                                           {"Set user password.", "Format: --password <PASSWORD>"}, true);

namespace {

// Has to stand below password_option_descriptor: objects of one source file are initialised in the
// order of their definitions, so the descriptor exists when it is declared secret.
[[maybe_unused]] const bool password_is_secret = Core::CommandLineParser::declareSecret(password_option_descriptor);

const char* const ClassName = "AccountsModule";

// Sets the command line's account on the authorization controller and signs in when it has both a
// name and a password. With a name alone, the name is set and no token is requested.
void signInFromCommandLine()
{
    Core::ObjectsPool& pool = Core::ObjectsPool::getInstance();
    const auto* parser = pool.find<Core::CommandLineParser>(true);
    const Core::CommandLineOption username = parser->getOption(username_option_descriptor);
    const Core::CommandLineOption password = parser->getOption(password_option_descriptor);
    if (!username.given)
        return;

    auto* controller = pool.find<AuthorizationController>(true);
    const Network::Credentials held = controller->getCredentials();
    // The sample account's own password wins over --password; for other names a missing option
    // means an empty password.
    const QString passwordToUse = isDemoUsername(username.value) ? getDemoPassword()
                                  : password.given               ? password.value
                                                                 : QString();
    // Loading can complete more than once: an account already held keeps its token and password.
    // Held "Ann" and given "ann" return here, as does an empty --username while no name is held.
    if (held.getUsername().compare(username.value, Qt::CaseInsensitive) == 0)
        return;
    // false locks the user name in the sign-in form.
    controller->setCredentials(Network::Credentials(username.value, passwordToUse), false);
    // With a part missing, authorize would turn to the user at once instead of requesting a token.
    if (!controller->getCredentials().isEmpty())
        controller->authorize(AuthorizationController::TokenCallback(), AuthorizationController::ErrorCallback());
}

} // namespace

} // namespace Accounts

AccountsModule::AccountsModule()
{
    Core::getInitializer<AccountsModule>().initialize(true);
}

AccountsModule::~AccountsModule()
{
    Core::getInitializer<AccountsModule>().uninitialize();
}

void AccountsModule::onStart(Core::FinishedFunction finished)
{
    using namespace Accounts;
    LOGGER_INFO(ClassName, "starting.");
    Core::ObjectsPool& pool = Core::ObjectsPool::getInstance();
    auto* loader = pool.find<Core::FlavourLoader>(true);
    // A second onStart without an onStop adds no second connection, so one loading still signs in
    // once.
    connect(loader, &Core::FlavourLoader::loadingCompleted, this, &AccountsModule::onFlavourLoadingCompleted,
            Qt::UniqueConnection);
    auto* manager = pool.find<QNetworkAccessManager>(true);
    // Creates each controller only when the pool holds none yet.
    pool.create<AuthenticationController>(manager, true);
    const auto* configuration = pool.find<Network::Configuration>(true);
    // The controller stays connected to the configuration's changed signal, so it needs the pool's
    // object itself.
    pool.create<AuthorizationController>(manager, *configuration, true);
    LOGGER_INFO(ClassName, "started.");
    finished(true);
}

void AccountsModule::onFlavourLoadingCompleted()
{
    using namespace Accounts;
    LOGGER_INFO(ClassName, "analysing command line options.");
    // Runs inside the flavour loader's signal: nothing may leave it.
    try {
        signInFromCommandLine();
    } catch (const std::exception& error) {
        LOGGER_ERROR(ClassName, "command-line sign-in failed: " << error.what());
    } catch (...) {
        LOGGER_ERROR(ClassName, "command-line sign-in failed.");
    }
}

void AccountsModule::onRestart(Core::FinishedFunction finished)
{
    using namespace Accounts;
    LOGGER_INFO(ClassName, "restarting.");
    // After a sample flavour the next user must not find the sample account signed in.
    auto* controller = Core::ObjectsPool::getInstance().find<AuthorizationController>(true);
    // Other users stay signed in over a restart. Empty credentials differ from the sample name, so
    // setCredentials drops the token and the account's names as well.
    if (isDemoUsername(controller->getCredentials().getUsername()))
        controller->setCredentials(Network::Credentials(), false);
    LOGGER_INFO(ClassName, "restarted.");
    finished(true);
}

void AccountsModule::onStop()
{
    using namespace Accounts;
    LOGGER_INFO(ClassName, "stopping.");
    Core::ObjectsPool& pool = Core::ObjectsPool::getInstance();
    // Disconnected before the controllers go: a loading that completes later would otherwise look
    // for a controller that has left the pool.
    if (auto* loader = pool.find<Core::FlavourLoader>(false))
        disconnect(loader, &Core::FlavourLoader::loadingCompleted, this, &AccountsModule::onFlavourLoadingCompleted);
    pool.erase(pool.find<AuthorizationController>(false));
    pool.erase(pool.find<AuthenticationController>(false));
    LOGGER_INFO(ClassName, "stopped.");
}
