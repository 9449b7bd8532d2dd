/*
 * Guards the shared library's public surface: nm lists the dynamic symbols, c++filt demangles
 * them, and the test checks each resulting name against what may be visible. Names in vek must
 * belong to NurbsCurve, and the listed kernel routines must not appear.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>

namespace {

// The demangled names the shared library exports, one a line.
std::string ExportedSymbols()
{
    const std::string command = std::string("nm -D --defined-only '") + VEKNURBS_LIBRARY_PATH + "' | c++filt";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {};
    }
    std::string text;
    char buffer[4096];
    // A line longer than the buffer arrives in pieces that the append joins again.
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr) {
        text += buffer;
    }
    pclose(pipe);
    return text;
}

// The symbol's name without nm's address and type columns and without the prefix of type information.
std::string NameOf(const std::string& i_line)
{
    // The name starts after the second space. Where there is none, npos + 1 wraps to 0 and the
    // line is kept whole.
    std::string name = i_line.substr(std::min(i_line.size(), i_line.find(' ', i_line.find(' ') + 1) + 1));
    for (const char* prefix : {"typeinfo name for ", "typeinfo for ", "vtable for ", "guard variable for "}) {
        if (name.rfind(prefix, 0) == 0) {
            name = name.substr(std::string(prefix).size());
        }
    }
    return name;
}

TEST(Exports, OnlyTheCurveClassLeavesTheLibrary)
{
    const std::string symbols = ExportedSymbols();
    // These must hold first: an empty listing, as from a failed popen, would let the loop below
    // pass without checking a name.
    ASSERT_NE(std::string::npos, symbols.find("vek::NurbsCurve::EvaluatePosition(double) const")) << symbols;
    ASSERT_NE(std::string::npos, symbols.find("vek::NurbsCurve::SEGMENTS_PER_KNOT"));
    std::istringstream lines(symbols);
    std::string line;
    while (std::getline(lines, line)) {
        const std::string name = NameOf(line);
        if (name.rfind("vek::", 0) == 0) {
            EXPECT_EQ(0u, name.rfind("vek::NurbsCurve::", 0)) << line;
        }
        for (const char* routine : {"find_left", "bc_eval_b_code", "nurbs_curv_", "nurbs_surf_", "spd_", "bc_", "load_",
                                    "BINOMIAL", "NURBS_ERROR_HANDLING", "IParallel", "spdSparseLinearLsq",
                                    "number_different_knots", "get_multiplicity", "MakeP", "AddP", "SubP"}) {
            EXPECT_NE(0u, name.rfind(routine, 0)) << line;
        }
    }
}

} // namespace
