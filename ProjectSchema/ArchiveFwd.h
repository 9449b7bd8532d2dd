#pragma once

namespace vantorel {
namespace io {
class Deserializer;
class Serializer;
} // namespace io
} // namespace vantorel
