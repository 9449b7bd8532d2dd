/*
 * Turns a plug-in's name into a loaded library, and finds which plug-ins in the application
 * directory export a given function. Loading checks the name, then that the file exists, then
 * loads it; a failure at each step goes through one helper that hands out the reason and gives
 * null. The search goes the other way, from files to names, and reads the ELF tables through a
 * memory map instead of asking the dynamic loader. Both sides use isPluginName, so a name that the
 * search lists is one that loading accepts.
 */
#include "Core/internal/PluginFile.h"

#include "Core/PathProvider.h"

#include "Logger/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <cstring>

#include <elf.h>

namespace Core::Internal {

namespace {

// Whether the ELF file's dynamic symbol table defines the function under its plain name. Every offset and size
// is checked against the file: a damaged or foreign file answers false.
bool definesDynamicFunction(const QString& path, const char* function)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const quint64 size = static_cast<quint64>(file.size());
    if (size < sizeof(Elf64_Ehdr))
        return false;
    const uchar* data = file.map(0, file.size());
    if (!data)
        return false;
    // Compares the length with what is left after the offset, since offset + length could wrap
    // round in 64 bits. In a file of 100 bytes, offset 90 with length 20 fails because only 10
    // bytes are left.
    auto within = [size](quint64 offset, quint64 length) { return offset <= size && length <= size - offset; };

    Elf64_Ehdr header{};
    // Headers and symbols are copied out, as an offset taken from the file need not be aligned for
    // the struct.
    std::memcpy(&header, data, sizeof(header));
    const unsigned char nativeData = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? ELFDATA2LSB : ELFDATA2MSB;
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_ident[EI_DATA] != nativeData || header.e_shentsize != sizeof(Elf64_Shdr) ||
        !within(header.e_shoff, quint64(header.e_shnum) * sizeof(Elf64_Shdr)))
        return false;
    auto section = [&](quint64 index) {
        Elf64_Shdr entry{};
        std::memcpy(&entry, data + header.e_shoff + index * sizeof(Elf64_Shdr), sizeof(entry));
        return entry;
    };
    const std::size_t nameLength = std::strlen(function);
    for (quint64 index = 0; index < header.e_shnum; ++index) {
        const Elf64_Shdr symbols = section(index);
        // For a symbol table, sh_link is the index of the section that holds its names; it must be
        // in range before section() reads it.
        if (symbols.sh_type != SHT_DYNSYM || symbols.sh_entsize != sizeof(Elf64_Sym) ||
            symbols.sh_link >= header.e_shnum || !within(symbols.sh_offset, symbols.sh_size))
            continue;
        const Elf64_Shdr names = section(symbols.sh_link);
        if (!within(names.sh_offset, names.sh_size))
            continue;
        for (quint64 offset = 0; offset + sizeof(Elf64_Sym) <= symbols.sh_size; offset += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol{};
            std::memcpy(&symbol, data + symbols.sh_offset + offset, sizeof(symbol));
            const unsigned char binding = ELF64_ST_BIND(symbol.st_info);
            // Imported symbols have no section (SHN_UNDEF) and do not count as exports. The last
            // two tests leave room in the name table for the function's name and its closing zero,
            // so the comparison below stays inside the table.
            if (symbol.st_shndx == SHN_UNDEF || ELF64_ST_TYPE(symbol.st_info) != STT_FUNC ||
                (binding != STB_GLOBAL && binding != STB_WEAK) || symbol.st_name >= names.sh_size ||
                names.sh_size - symbol.st_name < nameLength + 1)
                continue;
            const char* name = reinterpret_cast<const char*>(data + names.sh_offset + symbol.st_name);
            // The closing zero is compared too: "createFlavour" does not match a symbol that
            // merely begins with it.
            if (std::memcmp(name, function, nameLength + 1) == 0)
                return true;
        }
    }
    return false;
}

} // namespace

bool isPluginName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    return true;
}

QString pluginPath(const QString& name)
{
    return PathProvider::getApplicationDirectoryPath() + QStringLiteral("/lib") + name + QStringLiteral(".so");
}

std::unique_ptr<QLibrary> loadPlugin(const char* logPrefix, const QString& name, QString* o_error)
{
    auto fail = [o_error](const QString& error) {
        if (o_error)
            *o_error = error;
        return nullptr;
    };
    if (!isPluginName(name)) {
        LOGGER_ERROR(logPrefix, "refused plug-in name \"" << name.left(64) << "\": letters only.");
        return fail(QStringLiteral("the name \"%1\" is refused (letters only)").arg(name.left(64)));
    }
    const QString path = pluginPath(name);
    // Tested apart from load(), so that a name without a file is reported as not known, not as a
    // loading error.
    if (!QFileInfo(path).isFile()) {
        LOGGER_ERROR(logPrefix, "plug-in not found: " << path);
        return fail(QStringLiteral("\"%1\" is not known").arg(name));
    }
    auto library = std::make_unique<QLibrary>(path);
    if (!library->load()) {
        LOGGER_ERROR(logPrefix, "cannot load plug-in " << path << ": " << library->errorString());
        return fail(QStringLiteral("\"%1\" cannot be loaded: %2").arg(name, library->errorString()));
    }
    return library;
}

QStringList pluginsExporting(const char* function)
{
    QStringList names;
    const QDir folder(PathProvider::getApplicationDirectoryPath());
    for (const QString& file : folder.entryList({QStringLiteral("lib*.so")}, QDir::Files, QDir::Name)) {
        // Cuts "lib" and ".so", six characters in all: "libCore.so" has ten, so the four from
        // index 3 give "Core".
        const QString name = file.mid(3, file.size() - 6);
        if (isPluginName(name) && definesDynamicFunction(folder.filePath(file), function))
            names.append(name);
    }
    return names;
}

} // namespace Core::Internal
