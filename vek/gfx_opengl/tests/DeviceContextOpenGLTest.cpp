/*
 * Checks the back end without a platform context: what its function table holds, which version its
 * base reports, and which libraries the built binaries name as dependencies. The table tests
 * flatten the table into a list of names and addresses and compare that with the dynamic linker's
 * answers or with another table. The dependency test finds a loaded library's file through the
 * dynamic linker and reads the ELF sections from disk.
 */
#include "vek/gfx_opengl/DeviceContextOpenGL.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A back end that binds nothing: the table can be read without a platform context.
class UnboundContext : public vek::DeviceContextOpenGL
{
public:
    using vek::DeviceContextOpenGL::CreateGLFunctions_;
    using vek::DeviceContextOpenGL::DeviceContextOpenGL;

private:
    void BindContext_() override {}
    void ReleaseContext_() override {}
};

struct Slot
{
    std::string name;
    void const* address;
};

// Expands the same entry list that fills the table, so the slots come in the order of that list.
// An OpenGL ES slot is listed under its GL entry name, not the name of the table member.
std::vector<Slot> SlotsOf(vek::GLFunctions const& i_table)
{
    std::vector<Slot> slots;
#define VEK_GL_ENTRY(member, type) slots.push_back({#member, reinterpret_cast<void const*>(i_table.member)});
#define VEK_GL_ES_ENTRY(member, entry, type) slots.push_back({#entry, reinterpret_cast<void const*>(i_table.member)});
#include <vek/gfx/GetGLFunctionAddresses.h>
    return slots;
}

TEST(DeviceContextOpenGL, TableHoldsEveryDesktopEntryPoint)
{
    std::vector<Slot> const slots = SlotsOf(UnboundContext(vek::GLVersion(3, 2, false)).CreateGLFunctions_());
    // Fatal, because the fixed indices 35 and 65 below are read without a range check.
    ASSERT_EQ(88u, slots.size());
    EXPECT_EQ("glActiveTexture", slots.front().name);
    EXPECT_EQ("glViewport", slots.back().name);
    EXPECT_EQ("glDiscardFramebufferEXT", slots[35].name);
    EXPECT_EQ("glResolveMultisampleFramebufferAPPLE", slots[65].name);
    // The order is by byte value, as strcmp compares; two equal neighbours would pass.
    EXPECT_TRUE(std::is_sorted(slots.begin(), slots.end(), [](Slot const& i_a, Slot const& i_b) {
        return std::strcmp(i_a.name.c_str(), i_b.name.c_str()) < 0;
    }));

    // RTLD_NOLOAD gives a handle only if the library is already in the process, so a null result
    // means that nothing linked it. The handle still counts as a reference, hence the dlclose at
    // the end.
    void* const p_library = dlopen("libOpenGL.so.0", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(nullptr, p_library);
    for (std::size_t slot = 0; slot < slots.size(); ++slot) {
        if (slot == 35 || slot == 65) {
            EXPECT_EQ(nullptr, slots[slot].address) << slots[slot].name;
        } else {
            EXPECT_NE(nullptr, slots[slot].address) << slots[slot].name;
            // Equal addresses show that the slot holds this library's own entry point and not one
            // of the same name from elsewhere.
            EXPECT_EQ(dlsym(p_library, slots[slot].name.c_str()), slots[slot].address) << slots[slot].name;
        }
    }
    dlclose(p_library);
}

// Compares a desktop 3.2 context with an ES 3.0 one, then reads the desktop table again to show
// that repeated calls agree.
TEST(DeviceContextOpenGL, TableDoesNotDependOnTheVersion)
{
    UnboundContext const desktop(vek::GLVersion(3, 2, false));
    UnboundContext const es(vek::GLVersion(3, 0, true));
    std::vector<Slot> const first = SlotsOf(desktop.CreateGLFunctions_());
    std::vector<Slot> const second = SlotsOf(es.CreateGLFunctions_());
    std::vector<Slot> const again = SlotsOf(desktop.CreateGLFunctions_());
    for (std::size_t slot = 0; slot < first.size(); ++slot) {
        EXPECT_EQ(first[slot].address, second[slot].address) << first[slot].name;
        EXPECT_EQ(first[slot].address, again[slot].address) << first[slot].name;
    }
}

// The base gets a fresh version of the same numbers, with the GLSL version the engine writes for it.
TEST(DeviceContextOpenGL, BaseReportsTheGivenVersion)
{
    UnboundContext const context(vek::GLVersion(3, 2, false, vek::GLSLVersion(1, 20, false)));
    EXPECT_EQ(3, context.GetVersion().GetMajorVersion());
    EXPECT_EQ(2, context.GetVersion().GetMinorVersion());
    EXPECT_FALSE(context.GetVersion().IsGLES());
    // The context was given GLSL 1.20, yet the expected string is that of a version built from 3,
    // 2 and false alone.
    EXPECT_EQ(vek::GLVersion(3, 2, false).GetGLSLVersion().GetVersionString(),
              context.GetVersion().GetGLSLVersion().GetVersionString());
    EXPECT_FALSE(context.IsCurrent());
}

// The names in the dynamic section of a shared library this program has loaded.
std::vector<std::string> NeededLibrariesOf(char const* ip_library)
{
    void* const p_handle = dlopen(ip_library, RTLD_LAZY | RTLD_NOLOAD);
    if (!p_handle)
        throw std::runtime_error(std::string("not loaded: ") + ip_library);
    link_map* p_map = nullptr;
    dlinfo(p_handle, RTLD_DI_LINKMAP, &p_map);
    // Copied before dlclose, since the link map belongs to the loaded library.
    std::string const path = p_map->l_name;
    dlclose(p_handle);

    std::ifstream file(path, std::ios::binary);
    std::vector<char> const bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A file that could not be opened leaves no bytes and ends here too. The size is tested first
    // so that memcmp and the header copy stay inside the buffer.
    if (bytes.size() < sizeof(Elf64_Ehdr) || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0)
        throw std::runtime_error("not an ELF file: " + path);
    Elf64_Ehdr header;
    // Structures are copied out of the byte buffer, which need not be aligned for them.
    std::memcpy(&header, bytes.data(), sizeof header);
    auto const sectionAt = [&](std::size_t i_index) {
        Elf64_Shdr section;
        // Section headers lie e_shentsize bytes apart from e_shoff on: index 2 starts at e_shoff +
        // 2 * e_shentsize.
        std::memcpy(&section, bytes.data() + header.e_shoff + i_index * header.e_shentsize, sizeof section);
        return section;
    };
    std::vector<std::string> needed;
    for (std::size_t index = 0; index < header.e_shnum; ++index) {
        Elf64_Shdr const dynamic = sectionAt(index);
        if (dynamic.sh_type != SHT_DYNAMIC)
            continue;
        // For a dynamic section, sh_link is the index of the string table that its names refer to.
        Elf64_Shdr const strings = sectionAt(dynamic.sh_link);
        for (std::size_t offset = 0; offset + sizeof(Elf64_Dyn) <= dynamic.sh_size; offset += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry;
            std::memcpy(&entry, bytes.data() + dynamic.sh_offset + offset, sizeof entry);
            // For this tag d_val is an offset into the string table, where a null-terminated name
            // starts.
            if (entry.d_tag == DT_NEEDED)
                needed.emplace_back(bytes.data() + strings.sh_offset + entry.d_un.d_val);
        }
    }
    return needed;
}

bool IsGLLibrary(std::string const& i_name)
{
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix:
    // "libGLX.so.0" matches, "myGL.so" does not.
    for (char const* prefix : {"libGL", "libOpenGL", "libEGL", "libGLX", "libGLES"})
        if (i_name.rfind(prefix, 0) == 0)
            return true;
    return false;
}

TEST(DeviceContextOpenGL, OnlyTheBackEndLinksOpenGL)
{
    std::vector<std::string> const engine = NeededLibrariesOf("libVekGfx.so");
    // Without this, an empty list would let the none_of check pass with nothing examined.
    ASSERT_FALSE(engine.empty());
    EXPECT_TRUE(std::none_of(engine.begin(), engine.end(), IsGLLibrary));

    std::vector<std::string> const backEnd = NeededLibrariesOf("libVekGfx_opengl.so");
    EXPECT_NE(backEnd.end(), std::find(backEnd.begin(), backEnd.end(), "libOpenGL.so.0"));
}

} // namespace
