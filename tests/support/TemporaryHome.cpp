/*
 * Makes a uniquely named folder, points HOME at it and clears the XDG overrides; destruction
 * deletes the folder.
 */
#include "TemporaryHome.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace jq04test
{
TemporaryHome::TemporaryHome()
{
    auto pattern = (std::filesystem::temp_directory_path() / "jq04-home-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable string.
    if (::mkdtemp (pattern.data()) == nullptr)
        throw std::runtime_error ("cannot create a temporary home folder");

    home = pattern;
    ::setenv ("HOME", home.c_str(), 1);
    ::unsetenv ("XDG_CONFIG_HOME");
    ::unsetenv ("XDG_DATA_HOME");
    ::unsetenv ("XDG_DOCUMENTS_DIR");
}

TemporaryHome::~TemporaryHome()
{
    std::error_code ignored;
    std::filesystem::remove_all (home, ignored);
}
} // namespace jq04test
