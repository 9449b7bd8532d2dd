#pragma once

#include "ShellUiExport.h"

#include "Core/CommandLineOptionDescriptor.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

namespace ShellUi::Internal {

// The shell's options: "-o"/"--order" ORDERID, "-d"/"--document" FILENAME and "-l"/"--link" URL, registered while
// the shell module object exists.
SHELLUI_EXPORT extern const std::shared_ptr<const Core::CommandLineOptionDescriptor> order_id_option_descriptor;
SHELLUI_EXPORT extern const std::shared_ptr<const Core::CommandLineOptionDescriptor> document_file_option_descriptor;
SHELLUI_EXPORT extern const std::shared_ptr<const Core::CommandLineOptionDescriptor> link_option_descriptor;

// The token that names the option in an argument list: the first name its descriptor keeps.
SHELLUI_EXPORT QString optionToken(const std::shared_ptr<const Core::CommandLineOptionDescriptor>& descriptor);

// The one rule for an order id, whichever road it came by (the order option, a link, a second instance's
// arguments), applied to the decoded id: a single safe file-name component without "..", "/" or a backslash that cannot
// be read as an option ("-" first) when the list is parsed again.
SHELLUI_EXPORT bool isAcceptableOrderId(const QString& orderId);

// The arguments that a "myvantorel://" link stands for: the order (its last path segment), the flavour that its
// presence flags select, the user name and the service environment. Empty, with a warning, when the link names no
// acceptable order: none, or an id that the order-id rule refuses, also when the last path segment held a
// separator before decoding ("..%2F..%2Fetc%2Fpasswd" is refused, not read as the order "passwd"). A URL provider
// or environment that is not on its allow-list is dropped with a warning. The text form decodes percent escapes
// first.
SHELLUI_EXPORT QStringList processVantorelLink(const QString& linkText);
SHELLUI_EXPORT QStringList processVantorelLink(const QUrl& url);

// Removes the link option and its value from the arguments and returns the value; empty (and the arguments
// unchanged) when there is none.
SHELLUI_EXPORT QString extractVantorelLinkArgument(QStringList& arguments);

// The arguments with their link option replaced by the link's arguments (processVantorelLink); an option left at
// the end without its value is dropped first, with a warning, since the link's first token would become its value.
// A link option whose link names no order (refused, or empty) leaves the rest of the list as it is and sets
// refused.
SHELLUI_EXPORT QStringList resolveVantorelLinkArgument(QStringList arguments, bool& refused);

} // namespace ShellUi::Internal
