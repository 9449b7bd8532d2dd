/*
 * Stores the number, then raises the modified flag even if the number is unchanged.
 */
#include "Model/Revision.h"

namespace Model {

void Revision::set(int value)
{
    m_value.store(value);
    m_modified.store(true);
}

} // namespace Model
