#pragma once

#include <string_view>

// The info page's addresses and notice, kept together so that a release changes them here only.
namespace InfoSettings {

inline constexpr std::string_view kSupportEmailAddress = "support@swarmlyte.example";
inline constexpr std::string_view kSocialProfileAddress
    = "https://social.swarmlyte.example/@swarmlyte";
inline constexpr std::string_view kNoticeLine = "Remote control for Transmission";
inline constexpr std::string_view kSupportForumAddress = "forum.swarmlyte.example";

} // namespace InfoSettings
