#pragma once

// The program's identity, one constant each, shared by the diary, the preset writer and the
// about panel. The version and the web page come from the build.
namespace zorvel
{
inline constexpr const char* kProductName = "ZORVEL JQ-04";
inline constexpr const char* kVersion = JQ04_VERSION;
inline constexpr const char* kBuildLabel = "jq04-build-16";
inline constexpr const char* kCommitId = "9624851";
inline constexpr const char* kProductWebPage = JQ04_PRODUCT_WEB_PAGE; // full https address
} // namespace zorvel
