/*
 * Holds a content stream until it is handed to the bake or the discard callback, at most once. A
 * filled m_content is what marks the builder as open: Bake, Discard and a move out of it each
 * empty it. The destructor and move assignment go through Discard, so content that was never baked
 * reaches the discard callback, if there is one.
 */
#include "vek/revisions/FragmentBuilder.h"

#include <stdexcept>

namespace vek {
namespace {

const char* const NoLongerAcceptsContent = "Fragment builder (no longer) accepts content";

} // namespace

FragmentBuilder::FragmentBuilder(FragmentOutputStream i_contentStream, BakeFunction i_bake, DiscardFunction i_discard)
    : m_bake(std::move(i_bake)), m_discard(std::move(i_discard))
{
    // A throwing constructor runs no destructor, so i_discard is not called for rejected
    // arguments.
    if (i_contentStream.rdstate() != std::ios::goodbit) {
        throw std::invalid_argument("i_content_stream is no good");
    }
    if (!m_bake) {
        throw std::invalid_argument("i_bake cannot be empty");
    }
    m_content.emplace(std::move(i_contentStream));
}

FragmentBuilder::FragmentBuilder(FragmentBuilder&& io_other) noexcept
    : m_content(std::move(io_other.m_content)), m_bake(std::move(io_other.m_bake)),
      m_discard(std::move(io_other.m_discard))
{
    // A moved-from optional still holds a value; without the reset the old builder would stay open
    // and discard in its destructor.
    io_other.m_content.reset();
}

FragmentBuilder& FragmentBuilder::operator=(FragmentBuilder&& io_other) noexcept
{
    if (this != &io_other) {
        // Must come first, while m_discard still belongs to the content being replaced.
        Discard();
        m_content = std::move(io_other.m_content);
        io_other.m_content.reset();
        m_bake = std::move(io_other.m_bake);
        m_discard = std::move(io_other.m_discard);
    }
    return *this;
}

FragmentBuilder::~FragmentBuilder()
{
    Discard();
}

std::ostream& FragmentBuilder::GetOutputStream()
{
    if (!m_content) {
        throw std::domain_error(NoLongerAcceptsContent);
    }
    return *m_content;
}

Fragment FragmentBuilder::Bake()
{
    if (!m_content) {
        throw std::domain_error(NoLongerAcceptsContent);
    }
    FragmentOutputStream content = std::move(*m_content);
    // Emptied before the callback runs, so when m_bake throws, the destructor does not discard as
    // well.
    m_content.reset();
    return m_bake(std::move(content));
}

void FragmentBuilder::Discard() noexcept
{
    if (!m_content) {
        return;
    }
    FragmentOutputStream content = std::move(*m_content);
    m_content.reset();
    if (m_discard) {
        // A store that cannot remove its temporary file has nobody to tell from a destructor.
        try {
            m_discard(std::move(content));
        } catch (...) {
        }
    }
}

} // namespace vek
