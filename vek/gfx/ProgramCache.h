#pragma once

#include "VekGfxExport.h"
#include "vek/gfx/DrawingProgram.h"

#include <map>
#include <memory>
#include <string>

namespace vek {

// The owning pointer type of a resource.
template <class Resource> struct ResPtrs
{
    using Strong = std::shared_ptr<Resource>;
};

// Drawing programs of fixed configurations, made on the first request and kept by signature for the cache's
// life. Render thread only.
class VEKGFX_EXPORT ProgramCache
{
public:
    // Throws std::invalid_argument for a null device.
    explicit ProgramCache(std::shared_ptr<Device> ip_device);
    ~ProgramCache();

    // Empty when nothing (or only a failed creation) is stored under the signature.
    std::shared_ptr<DrawingProgram> GetCachedProgramBySignature(std::string const& i_signature) const;

    // The program made by Program::Create(device); a throwing Create leaves the next request to try again.
    template <class Program> typename ResPtrs<Program>::Strong GetProgram()
    {
        static std::string const signature = Program::GetProgramSignature();
        return Fetch<Program>(signature, [this] { return Program::Create(mp_device); });
    }

    // The program made by Program::Create(device, argument), one per argument's signature.
    template <class Program, class Argument> typename ResPtrs<Program>::Strong GetProgram(Argument const& i_argument)
    {
        return Fetch<Program>(Program::GetProgramSignature(i_argument),
                              [this, &i_argument] { return Program::Create(mp_device, i_argument); });
    }

private:
    template <class Program, class Make>
    typename ResPtrs<Program>::Strong Fetch(std::string const& i_signature, Make&& i_make)
    {
        std::shared_ptr<DrawingProgram>& stored = m_programs[i_signature];
        if (stored)
            return std::static_pointer_cast<Program>(stored);
        typename ResPtrs<Program>::Strong program = i_make();
        stored = program;
        return program;
    }

    std::shared_ptr<Device> mp_device;
    std::map<std::string, std::shared_ptr<DrawingProgram>> m_programs;
};

} // namespace vek
