#pragma once

#include <filesystem>
#include <string>
#include <vector>

/*  Writes float arrays so that a C++ program links them as `extern const float name[size]` in a
    namespace, each with one address. Two forms: data files plus a small source that includes them
    with the assembler's .incbin (ELF targets; nothing multi-megabyte is compiled), or a source
    holding the values as initialisers, for every other compiler.
*/
namespace waveforms
{

struct EmbeddedArray
{
    std::string name;
    const std::vector<float>* values;
};

// Data files <blobFolder>/<name>.bin in the machine's byte order, and the source that links them.
void writeIncbinEmbedding (const std::filesystem::path& source, const std::filesystem::path& blobFolder,
                           const std::string& nameSpace, const std::string& header, const std::vector<EmbeddedArray>& arrays);

void writeInitialiserEmbedding (const std::filesystem::path& source, const std::string& nameSpace,
                                const std::string& header, const std::vector<EmbeddedArray>& arrays);

} // namespace waveforms
