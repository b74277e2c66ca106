#pragma once

// What the operating system's settings ask of the look: a dark colour scheme, reduced animations.

// True when the system is set to a dark appearance.
bool systemPrefersDark();
// True when the system asks programs to leave out animations.
bool systemPrefersReducedMotion();
