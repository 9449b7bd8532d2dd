#pragma once

#include "ProjectSchema/Mesh.h"
#include "ProjectSchema/ObjectReference.h"
#include "ProjectSchema/Uuid.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace vantorel {
namespace io {
namespace Internal {

// Checks, before a document is written, that the ids its reader requires are valid: a document holding
// an invalid one would be saved without complaint and could never be read back. Messages name the
// element's path, never its value.
class IdCheck
{
public:
    explicit IdCheck(std::string i_path) : m_path(std::move(i_path)) {}

    IdCheck Child(const std::string& i_name) const { return IdCheck(m_path + "/" + i_name); }

    void Require(const std::string& i_name, const Uuid& i_id) const
    {
        if (!i_id.IsValid()) {
            throw std::runtime_error("Cannot write invalid Uuid value, path: " + m_path + "/" + i_name);
        }
    }

    void RequireAll(const std::string& i_container_name, const std::string& i_item_name,
                    const std::vector<Uuid>& i_ids) const
    {
        const IdCheck container = Child(i_container_name);
        for (const Uuid& id : i_ids) {
            container.Require(i_item_name, id);
        }
    }

    void RequireMesh(const std::string& i_name, const Mesh& i_mesh) const
    {
        const IdCheck mesh = Child(i_name);
        mesh.Require("VerticesId", i_mesh.VerticesId);
        mesh.Require("TrianglesId", i_mesh.TrianglesId);
    }

    void RequireReference(const std::string& i_name, const ObjectReference& i_reference) const
    {
        Child(i_name).Require("Id", i_reference.Id);
    }

private:
    std::string m_path;
};

} // namespace Internal
} // namespace io
} // namespace vantorel
