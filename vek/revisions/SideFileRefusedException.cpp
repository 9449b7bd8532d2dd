#include "vek/revisions/SideFileRefusedException.h"

namespace vek {

namespace {

std::string DescribeRefusal(const std::string& i_path, SideFileRefusedException::Reason i_reason,
                            const std::string& i_context)
{
    std::string text = i_context.empty() ? std::string() : i_context + " ";
    text += "Refused the side file '" + i_path + "' of the database: ";
    switch (i_reason) {
    case SideFileRefusedException::Reason::Link:
        text += "it is a link.";
        break;
    case SideFileRefusedException::Reason::Unusable:
        text += "it is no journal the store can use (a folder, or a write-ahead log, which the store does not read).";
        break;
    case SideFileRefusedException::Reason::Unfinished:
        text += "it holds an unfinished write, which a read-only store does not roll back.";
        break;
    }
    return text;
}

} // namespace

SideFileRefusedException::SideFileRefusedException(std::string i_path, Reason i_reason, const std::string& i_context)
    : std::runtime_error(DescribeRefusal(i_path, i_reason, i_context)), m_path(std::move(i_path)), m_reason(i_reason)
{
}

} // namespace vek
