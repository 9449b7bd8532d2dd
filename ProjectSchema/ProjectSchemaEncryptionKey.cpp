/*
 * Keeps one process-wide set of key material, starting with the built-in values, and derives the
 * store key from it on request. Replacing and copying the material share one mutex, so a key is
 * not derived from a half-replaced mixture. A key handed out earlier does not change when the
 * material is replaced later.
 */
#include "ProjectSchema/ProjectSchemaEncryptionKey.h"

#include <mutex>
#include <random>

namespace vantorel {

namespace {

// Existing project files and uploaded deltas are encrypted with the key derived from these values.
constexpr std::uint32_t kDefaultSeed = 0xA08F32D1u;
constexpr std::array<unsigned char, 32> kDefaultTable = {
    0xBB, 0x69, 0xA4, 0x7D, 0x0F, 0x1F, 0xB4, 0xDD, 0x3B, 0x0F, 0x69, 0x6A, 0x9B, 0x59, 0xBC, 0x36,
    0x17, 0xF7, 0x44, 0x32, 0x97, 0xEA, 0xF8, 0x03, 0x5C, 0x0F, 0x12, 0x5D, 0x75, 0x5B, 0xB4, 0x39,
};

struct KeyState
{
    std::mutex Mutex;
    ProjectSchemaKeyMaterial Material{kDefaultSeed, kDefaultTable};
};

KeyState& State()
{
    static KeyState state;
    return state;
}

} // namespace

ProjectSchemaKeyMaterial GetDefaultProjectSchemaKeyMaterial()
{
    return ProjectSchemaKeyMaterial{kDefaultSeed, kDefaultTable};
}

void InitializeProjectSchemaEncryptionKey(ProjectSchemaKeyMaterial const& i_material)
{
    KeyState& state = State();
    std::lock_guard<std::mutex> lock(state.Mutex);
    state.Material = i_material;
}

ProjectSchemaEncryptionKey GetProjectSchemaEncryptionKey()
{
    ProjectSchemaKeyMaterial material;
    {
        KeyState& state = State();
        std::lock_guard<std::mutex> lock(state.Mutex);
        material = state.Material;
    }
    // The C++ standard fixes the output sequence of mt19937, so equal material gives equal keys on
    // every platform.
    std::mt19937 generator(material.Seed);
    ProjectSchemaEncryptionKey key;
    // Each byte uses up one generator output, in order: an output ending in 0x78 and a table byte
    // of 0x01 give 0x79.
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<unsigned char>((generator() & 0xFFu) ^ material.Table[i]);
    return key;
}

} // namespace vantorel
