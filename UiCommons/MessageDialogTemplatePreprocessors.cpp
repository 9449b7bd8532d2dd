#include "UiCommons/MessageDialogTemplatePreprocessors.h"

#include <QMap>

namespace UiCommons {

namespace {

QMap<QString, MessageDialogTemplatePreprocessors::Preprocessor> preprocessors;

} // namespace

bool MessageDialogTemplatePreprocessors::add(const QString& name, const Preprocessor& preprocessor)
{
    if (name.isEmpty() || !preprocessor || preprocessors.contains(name))
        return false;
    preprocessors.insert(name, preprocessor);
    return true;
}

bool MessageDialogTemplatePreprocessors::remove(const QString& name)
{
    return preprocessors.remove(name) > 0;
}

void MessageDialogTemplatePreprocessors::apply(MessageDialogTemplate& dialogTemplate)
{
    // A copy, so a preprocessor that adds or removes preprocessors does not disturb the walk.
    const auto current = preprocessors;
    for (const Preprocessor& preprocessor : current)
        preprocessor(dialogTemplate);
}

bool MessageDialogTemplatePreprocessors::isEmpty()
{
    return preprocessors.isEmpty();
}

} // namespace UiCommons
