#pragma once

#include "ProjectSchemaExport.h"

#include <array>
#include <cstdint>

namespace vantorel {

using ProjectSchemaEncryptionKey = std::array<unsigned char, 32>;

// What the store key is derived from. Every deliverable that opens project stores must use the same
// material: a project written with one key cannot be opened with another.
struct ProjectSchemaKeyMaterial
{
    std::uint32_t Seed;
    std::array<unsigned char, 32> Table;
};

// The built-in material, the default of the setting that the application passes to
// InitializeProjectSchemaEncryptionKey at start-up.
PROJECTSCHEMA_EXPORT ProjectSchemaKeyMaterial GetDefaultProjectSchemaKeyMaterial();

// Replaces the material the key is derived from. Call it at start-up, before any project store is opened;
// safe from any thread.
PROJECTSCHEMA_EXPORT void InitializeProjectSchemaEncryptionKey(ProjectSchemaKeyMaterial const& i_material);

// The 32-byte key of the project store, computed on every call: byte i is the low 8 bits of the i-th output
// of MT19937 seeded with the material's seed, XOR table byte i. The key is a secret: never log it.
PROJECTSCHEMA_EXPORT ProjectSchemaEncryptionKey GetProjectSchemaEncryptionKey();

} // namespace vantorel
