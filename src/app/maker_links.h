#pragma once

namespace pinewick {

// The maker's web addresses, in one place. Placeholders under a reserved
// example domain until the real site exists.
inline constexpr const char* kMakerHomePage = "https://www.quillmark.example/";
inline constexpr const char* kMakerProductPage = "https://www.quillmark.example/snowglobe/";
// Both pages are opened with this query.
inline constexpr const char* kMakerPageQuery = "?t=1";

}  // namespace pinewick
