/*
 * Builds the exception for a refused database or side file: the message is put together from path,
 * reason and context before the path is stored.
 */
#include "vek/revisions/SideFileRefusedException.h"

namespace vek {

namespace {

std::string DescribeRefusal(const std::string& i_path, SideFileRefusedException::Reason i_reason,
                            const std::string& i_context)
{
    const std::string text = (i_context.empty() ? std::string() : i_context + " ") + "Refused ";
    const std::string side = text + "the side file '" + i_path + "' of the database: ";
    switch (i_reason) {
    case SideFileRefusedException::Reason::Link:
        return side + "it is a link.";
    case SideFileRefusedException::Reason::Unusable:
        return side +
               "it is no journal the store can use (a folder, a pipe, or a write-ahead log, which the store does "
               "not read).";
    case SideFileRefusedException::Reason::Unfinished:
        return side + "it holds an unfinished write, which a read-only store does not roll back.";
    // The path is the database's own here, so this text starts from the part that does not speak
    // of a side file.
    case SideFileRefusedException::Reason::NotAFile:
        return text + "the database '" + i_path + "': it is no regular file.";
    }
    // Reached only by a value outside the enumeration, since each named reason returns above.
    return side;
}

} // namespace

// The base class is initialized before the members, so the message reads i_path before it is moved
// from.
SideFileRefusedException::SideFileRefusedException(std::string i_path, Reason i_reason, const std::string& i_context)
    : std::runtime_error(DescribeRefusal(i_path, i_reason, i_context)), m_path(std::move(i_path)), m_reason(i_reason)
{
}

} // namespace vek
