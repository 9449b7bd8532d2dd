#pragma once

#include "AccountsExport.h"

#include "Core/CommandLineOptionDescriptor.h"
#include "Core/Module.h"

#include <memory>

namespace Accounts {

// "-u"/"--username" and "-p"/"--password": the account to sign in with when flavour loading completes. Registered
// while an accounts module object exists; the password's value is masked in every argument list that is shown.
ACCOUNTS_EXPORT extern const std::shared_ptr<const Core::CommandLineOptionDescriptor> username_option_descriptor;
ACCOUNTS_EXPORT extern const std::shared_ptr<const Core::CommandLineOptionDescriptor> password_option_descriptor;

} // namespace Accounts

// The module of the accounts library, added after the network and actions modules. Starting it publishes the
// authentication controller ("Accounts::AuthenticationController", unless the pool already holds one) and the
// authorization controller ("Accounts::AuthorizationController"); each completed flavour loading then signs in
// with the command line's user name and password, the sample account with its own password. A restart drops the
// sample account's credentials; stopping takes both controllers out again.
//
// Threads: GUI thread only, like every module.
class ACCOUNTS_EXPORT AccountsModule : public Core::Module
{
    Q_OBJECT

public:
    AccountsModule();
    ~AccountsModule() override;

    void onStart(Core::FinishedFunction finished) override;
    void onFlavourLoadingCompleted();
    void onRestart(Core::FinishedFunction finished) override;
    void onStop() override;
};
