/*
 * Text helpers for the document tests: one edits a stored document, the other parses it and picks
 * out an element's text.
 */
#include "DocumentHelpers.h"

#include <gtest/gtest.h>

namespace vantorel {
namespace schema_test {

std::string Replace(std::string i_text, const std::string& i_from, const std::string& i_to)
{
    const std::size_t at = i_text.find(i_from);
    EXPECT_NE(std::string::npos, at) << "no '" << i_from << "' to replace";
    // The expectation above does not stop the function, and replacing at npos would throw, so the
    // text is returned unchanged.
    if (at != std::string::npos) {
        i_text.replace(at, i_from.size(), i_to);
    }
    return i_text;
}

std::string ElementText(const std::string& i_document, const std::string& i_path)
{
    pugi::xml_document document;
    EXPECT_TRUE(document.load_string(i_document.c_str()));
    const pugi::xml_node element = document.first_element_by_path(i_path.c_str(), '/');
    EXPECT_TRUE(element) << "no element " << i_path;
    // A missing element gives an empty string after the failure above.
    return element.child_value();
}

} // namespace schema_test
} // namespace vantorel
