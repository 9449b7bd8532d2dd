#pragma once

namespace vek {

// Driver defects the engine works around.
enum class KnownDriverBug
{
    // Resizing a texture in place while frame buffers have it attached is not reliable.
    AttachedTextureResizeFails = 0,
};

} // namespace vek
