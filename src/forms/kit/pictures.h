#pragma once

// The two pictures of the splash and about windows, built into the program.
namespace Pictures {
inline constexpr auto kTitle = ":/pictures/title.jpg";
inline constexpr auto kReference = ":/pictures/reference.jpg";
// Registers them; start-up does it once, before any window exists.
void init();
}
