#pragma once

#include <string>

namespace jq04test
{
/** Points HOME (and the XDG folders that follow it) at a fresh temporary folder for the
    life of the process, so no test ever reads or writes the real user's files. */
class TemporaryHome
{
public:
    TemporaryHome();
    ~TemporaryHome();

    const std::string& path() const { return home; }

    TemporaryHome (const TemporaryHome&) = delete;
    TemporaryHome& operator= (const TemporaryHome&) = delete;

private:
    std::string home;
};
} // namespace jq04test
