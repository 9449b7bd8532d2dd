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

// The arguments that a "myvantorel://" link stands for: the order (its last path segment), the flavour that its
// presence flags select, the user name and the service environment. Empty when the link names no acceptable
// order: none, or one that is not a safe file-name component or begins with "-". A URL provider or environment
// that is not on its allow-list is dropped with a warning. The text form decodes percent escapes first.
SHELLUI_EXPORT QStringList processVantorelLink(const QString& linkText);
SHELLUI_EXPORT QStringList processVantorelLink(const QUrl& url);

// Removes the link option and its value from the arguments and returns the value; empty (and the arguments
// unchanged) when there is none.
SHELLUI_EXPORT QString extractVantorelLinkArgument(QStringList& arguments);

} // namespace ShellUi::Internal
