#pragma once

#include "UiCommonsExport.h"

#include <QString>

#include <functional>

namespace UiCommons {

struct MessageDialogTemplate;

// Named functions that rewrite every message dialog template just before it is shown (a default title, a default
// parent window, web addresses). They run in ascending order of their names. Threads: the user-interface thread.
class UICOMMONS_EXPORT MessageDialogTemplatePreprocessors
{
public:
    using Preprocessor = std::function<void(MessageDialogTemplate&)>;

    MessageDialogTemplatePreprocessors() = delete;

    // False when the name is empty, the function is empty or the name is taken (the first function stays).
    static bool add(const QString& name, const Preprocessor& preprocessor);
    // False when no function has that name.
    static bool remove(const QString& name);
    static void apply(MessageDialogTemplate& dialogTemplate);
    static bool isEmpty();
};

} // namespace UiCommons
