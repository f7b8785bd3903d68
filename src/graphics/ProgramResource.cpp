/*
 * Finds an embedded resource by scanning the generated table; the first entry matching both name
 * and type wins, and the span views the table's data without copying it.
 */
#include "graphics/ProgramResource.h"

#include "platform/PathSplit.h"

std::span<const std::byte> FindProgramResource(std::string_view name, std::string_view type) {
    for (size_t i = 0; i < g_nProgramResources; ++i) {
        const ProgramResource& r = g_aProgramResources[i];
        if (platform::EqualsNoCaseAscii(name, r.name) && platform::EqualsNoCaseAscii(type, r.type))
            return std::as_bytes(std::span(r.data, r.size));
    }
    return {};
}
