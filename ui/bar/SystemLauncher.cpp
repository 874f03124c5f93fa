/*
 * Keeps one launcher, built on the first call and shared afterwards.
 */
#include "SystemLauncher.h"

namespace zorvel::bar
{
SystemLauncher& systemLauncher()
{
    static SystemLauncher launcher;
    return launcher;
}
} // namespace zorvel::bar
